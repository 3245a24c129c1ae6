/*
 * Maps chart kinds to a statistics flow and runs the statistics and extraction flows for a chart
 * or for chosen series. Each flow asks the user once, for the first series, and reuses those
 * answers for the rest. Cancelling stops the batch; failures are reported and the batch goes on.
 */
#include "app/operation_manager.h"

#include "app/operation_handler.h"
#include "charts/signal_document.h"
#include "operations/operation_time_statistics.h"
#include "operations/series_chart.h"

namespace ws {

namespace {

// Said when a flow has nothing to work on, with what the user can do about it.
constexpr const char* kNoSignalsInChart = "The chart has no signals to compute statistics of.";
constexpr const char* kNoSignalsChosen = "No signal was chosen: check at least one signal of the project.";

void ShowError(IUserInterface& ui, const char* caption, const char* text) {
    ui.ShowMessage({caption, text, MessageType::Error});
}

// Runs the statistics of one series; false when the user cancelled (the rest of a batch is dropped).
bool RunTimeStatistics(IUserInterface& ui, const TStatisticsInput& statistics) {
    TOperationTimeStatisticsData input;
    input.Statistics = statistics;
    const TOperationOutcome outcome = ExecuteOperation(ui, TOperationTimeStatistics::Create, input);
    ReportOperationFailure(ui, "Time-Averaging Statistics", outcome);
    return outcome.Kind != TOperationOutcomeKind::Cancelled;
}

// The statistics dialog for the list, then the statistics of the chosen series and of `more`.
void StatisticsOfList(IUserInterface& ui, const IDataSeriesList& list, const std::vector<DataSeriesPtr>& more) {
    TStatisticsInput input;
    input.Series = list.GetItem(0);
    // The dialog starts on the list's first item; a refused dialog, or one that left no series,
    // runs nothing.
    if (!ui.RequestStatisticsInput(list, input) || !input.Series) return;
    if (!RunTimeStatistics(ui, input)) return;
    for (const DataSeriesPtr& s : more) {
        // Only Series is replaced, so each further series runs with the settings chosen in the
        // dialog.
        input.Series = s;
        if (!RunTimeStatistics(ui, input)) return;
    }
}

} // namespace

TStatisticsChartFlow tOperationManager::StatisticsChartFlow(TFileKind kind) {
    switch (kind) {
    case TFileKind::SDX:
    case TFileKind::STA:
    case TFileKind::STE:
    case TFileKind::STP:
    case TFileKind::STO:
    case TFileKind::FIT:
    case TFileKind::COR:
    case TFileKind::REA:
    case TFileKind::DAT: return TStatisticsChartFlow::PeriodicStatistics;
    case TFileKind::ODX: return TStatisticsChartFlow::OverlayStatistics;
    case TFileKind::ESX:
    case TFileKind::PSX:
    case TFileKind::MEX:
    case TFileKind::MPX: return TStatisticsChartFlow::EventStatistics;
    default: return TStatisticsChartFlow::None;
    }
}

bool tOperationManager::CreateStatisticsChart(IUserInterface& ui, TWavesifterResultData& document) {
    // false tells the caller this kind is not handled here; true means handled, even when only an
    // error was shown.
    if (StatisticsChartFlow(document.Kind()) != TStatisticsChartFlow::PeriodicStatistics) return false;
    const DataSeriesListPtr list = SeriesListOfDocument(document);
    if (!list || list->GetCount() == 0) {
        ShowError(ui, "Time-Averaging Statistics", kNoSignalsInChart);
        return true;
    }
    StatisticsOfList(ui, *list, {});
    return true;
}

void tOperationManager::PeriodicStatistics(IUserInterface& ui, const std::vector<DataSeriesPtr>& series) {
    if (series.empty() || !series.front()) {
        ShowError(ui, "Periodic Statistics", kNoSignalsChosen);
        return;
    }
    // The dialog sees only the first series; the others follow with its settings.
    const TDataSeriesList list({series.front()}, 0);
    StatisticsOfList(ui, list, std::vector<DataSeriesPtr>(series.begin() + 1, series.end()));
}

void tOperationManager::ExtractFromMultipleSources(IUserInterface& ui, const std::vector<DataSeriesPtr>& series) {
    if (series.empty() || !series.front()) {
        ShowError(ui, "Extract Signal", kNoSignalsChosen);
        return;
    }
    TDateTime from = 0, to = 0;
    {
        // The first series' temporary chart lives only in this block, so it is destroyed before
        // the others are built.
        const std::unique_ptr<TSignalDocument> first = SignalChartOfSeries(*series.front(), "Temporary Memory");
        first->SetFileName("Temporary Memory");
        // This extraction asks the user, and from and to receive the window that was chosen.
        const TOperationOutcome outcome = tOperationHandler::Extract(ui, *first, 0, from, to, true);
        if (outcome.Kind != TOperationOutcomeKind::Completed) return;
    }
    // A window left at 0 and 0 means none was chosen, so the other series are not extracted.
    if (from == 0 && to == 0) return;
    for (size_t i = 1; i < series.size(); ++i) {
        if (!series[i]) continue;
        const std::unique_ptr<TSignalDocument> source = SignalChartOfSeries(*series[i], "Temporary Memory");
        source->SetFileName("Temporary Memory");
        TDateTime f = from, t = to;
        // The others run without a dialog, each on its own copy of the first window. A failure is
        // reported and the loop goes on; only cancelling stops it.
        if (tOperationHandler::Extract(ui, *source, 0, f, t, false).Kind == TOperationOutcomeKind::Cancelled) return;
    }
}

} // namespace ws
