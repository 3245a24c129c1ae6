/*
 * Writes the history blocks of event, pattern and overlay statistics charts. Each function first
 * copies the source chart's whole history into the new chart, then appends its own lines marked
 * unsaved, framed by separator lines. Times use the source project's locale when there is one.
 */
#include "statistics/statistics_history.h"

#include "charts/wavesifter_result_data.h"
#include "core/regional_settings.h"
#include "model/signal_point.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/project_locale.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// Without a project the fixed "ddddd tt" pattern is used.
std::string FormatTime(const TWavesifterProject* project, double t) {
    if (project) return FormatProjectDateTime(t, project->Locale);
    return FormatDateTime("ddddd tt", t);
}

} // namespace

void AppendEventStatisticsHistory(TWavesifterResultData& chart, TWavesifterResultData& source,
                                  const TEventStatisticsHistory& what) {
    using namespace history;
    THistoryList& list = chart.OperationHistory();
    CopyHistory(list, source.OperationHistory());
    auto add = [&](const char* code, const std::string& text) { AppendHistory(list, UnSaved, code, text); };
    // Patterns switch the noun and the headline; the rest of the block is shared with event
    // statistics.
    const std::string noun = what.Patterns ? "Pattern" : "Event";
    add(EventStatisticsHistoryCode, what.Patterns ? "Created a Pattern Statistics Chart" : "Created an Event Statistics Chart");
    add(SEP, SeparatorLine());
    add(HEAD, HeadCreationInformation);
    add(ORIG, OriginPrefix + source.ShortFileName());
    add(EventStatisticsHistoryCode, (what.Patterns ? "Pattern type: " : "Event type: ") + what.TypeName);
    // The split and whole-period settings only matter for durations, so amplitudes are described
    // without options. Split durations with the whole period read "Durations, split over periods,
    // whole period in Rel. dur.".
    std::string operation = what.Durations ? "Durations" : "Amplitudes";
    if (what.Durations) {
        operation += what.Split ? ", split over periods" : ", not split over periods";
        if (what.UseWholePeriod) operation += ", whole period in Rel. dur.";
    }
    add(OPINFO, OperationPrefix + noun + " statistics of the " + operation);
    add(EventStatisticsHistoryCode,
        "Period: " + TTimeStatisticsFilter::PeriodName(what.Period.Value, what.Period.Type));
    add(SEP, SeparatorLine());
}

void AppendOverlayStatisticsHistory(TWavesifterResultData& chart, TWavesifterResultData& source,
                                    const TOverlayStatisticsHistory& what) {
    using namespace history;
    THistoryList& list = chart.OperationHistory();
    CopyHistory(list, source.OperationHistory());
    auto add = [&](const char* code, const std::string& text) { AppendHistory(list, UnSaved, code, text); };
    const TWavesifterProject* project = source.Project();
    // The overlay block takes its file, origin and signal details from what, not from source; only
    // the project comes from source.
    add(SGNL, CreatedOverlayStatisticsChart);
    add(SEP, SeparatorLine());
    add(HEAD, HeadFileInformation);
    add(CREATED, CreatedAtPrefix + FormatTime(project, what.Created));
    add(SEP, SeparatorLine());
    add(HEAD, HeadCreationInformation);
    add(ORIG, OriginPrefix + what.Origin);
    add(PARAM, ParameterPrefix + what.Parameter);
    add(UNIT, UnitsPrefix + what.Unit);
    add(START, StartsAtPrefix + FormatTime(project, what.From));
    add(END, EndsAtPrefix + FormatTime(project, what.To));
    // The duration runs from From to To, with the end passed first.
    add(SIGDUR, TotalSignalDurationPrefix + DurationText(what.To, what.From));
    add(SIGPOINTS, NumberOfPointsPrefix + std::to_string(what.Points));
    add(SEP, SeparatorLine());
    add(OPINFO, OverlayStatisticalAnalysis);
    add(SEP, SeparatorLine());
}

} // namespace ws
