/*
 * Turns a statistics input into a statistics chart and keeps the last used settings in the
 * project. CreateTimeStatisticsChart validates the input again, computes the series list, builds a
 * chart from it and records the period and the series' name. The operation runs three steps in
 * order: it asks the user and validates, computes the chart while reporting progress, and
 * remembers the settings through the status on the user-interface thread.
 * ApplyProjectStatisticsSettings reads back what RememberStatisticsSettings stored, where a period
 * type of 0 means nothing was stored.
 */
#include "operations/operation_time_statistics.h"

#include "charts/statistics_chart_data.h"
#include "core/errors.h"
#include "operations/series_chart.h"
#include "project/wavesifter_project.h"

namespace ws {

void ValidateStatisticsInput(const TStatisticsInput& input) {
    // A missing series is rejected before the period is looked at.
    if (!input.Series) throw Error("Error");
    switch (input.PeriodType) {
    case TTimePeriodType::tpMin:
    case TTimePeriodType::tpHour:
    case TTimePeriodType::tpDay:
    case TTimePeriodType::tpMonth:
    case TTimePeriodType::tpYear:
    case TTimePeriodType::tpPoint:
        // The chart stores the period length in 16 bits.
        if (input.PeriodValue < 1 || input.PeriodValue > 32767)
            throw Error("The period length must be between 1 and 32767");
        break;
    case TTimePeriodType::tpWeek:
        // For weeks PeriodValue is not a length but the first weekday, so 0 is allowed here while
        // the length types require at least 1.
        if (input.PeriodValue < 0 || input.PeriodValue > 6) throw Error("The first weekday must be 0 (Monday) to 6 (Sunday)");
        break;
    // A whole-signal period takes no value: any PeriodValue passes here, and the chart receives 0
    // for it.
    case TTimePeriodType::tpWhole: break;
    default: throw Error("Choose a period of minutes, hours, days, weeks, months, years or points");
    }
}

std::unique_ptr<TStatisticsChartData> CreateTimeStatisticsChart(const TStatisticsInput& input,
                                                                const std::function<void(double)>& progress) {
    ValidateStatisticsInput(input);
    const DataSeriesListPtr list = TTimeStatisticsFilter::ComputeTimeStatistics(input, progress);
    const std::string name = input.Series->GetName();
    std::unique_ptr<TSignalDocument> chart = CreateSeriesListChart(*list, name, false);
    // The chart from CreateSeriesListChart is taken over as a statistics chart by a static cast;
    // ownership moves to result and chart is left empty.
    std::unique_ptr<TStatisticsChartData> result(static_cast<TStatisticsChartData*>(chart.release()));
    // The period type's enum value is reused as the chart's period unit.
    result->SetPeriod(static_cast<TPeriodUnit>(input.PeriodType),
                      input.PeriodType == TTimePeriodType::tpWhole ? 0 : input.PeriodValue);
    result->SetDataDescription(name);
    // The chart belongs to the series' project even when the list could not say (no series points).
    if (!result->Project()) result->SetProject(dynamic_cast<TWavesifterProject*>(input.Series->GetProject()));
    return result;
}

void RememberStatisticsSettings(TWavesifterProject& project, const TStatisticsInput& input) {
    TLastStatisticsSettings& s = project.LastStatistics;
    s.PeriodType = static_cast<int32_t>(input.PeriodType);
    s.PeriodValue = input.PeriodValue;
    s.Interpolate = input.Interpolate;
    s.TimeWeighted = input.TimeWeighted;
    s.EmptyPeriods = input.ShowEmptyPeriods;
    // A project without a file name keeps the settings in memory only, and no save is tried.
    if (project.FileName().empty()) return;
    try {
        project.Save();
    } catch (const Error&) {
        // A convenience only: a read-only project keeps the settings for this session.
    }
}

bool ApplyProjectStatisticsSettings(const TWavesifterProject& project, TStatisticsInput& input) {
    const TLastStatisticsSettings& s = project.LastStatistics;
    // A stored period type of 0 marks that nothing was remembered, and the input is then left
    // untouched.
    if (s.PeriodType == 0) return false;
    input.PeriodType = TTimeStatisticsFilter::PeriodTypeFromCode(s.PeriodType);
    input.PeriodValue = s.PeriodValue;
    input.Interpolate = s.Interpolate;
    input.TimeWeighted = s.TimeWeighted;
    input.ShowEmptyPeriods = s.EmptyPeriods;
    return true;
}

std::unique_ptr<TWavesifterResultData> TOperationTimeStatistics::Run(TOperationInput& in) {
    auto* input = dynamic_cast<TOperationTimeStatisticsData*>(&in);
    if (!input) throw Error("No data");
    SetInput(in);
    std::unique_ptr<TStatisticsChartData> result;
    const TOperationStep steps[] = {
        {StepValidateInput,
         [&] {
             // The user is asked first, so the values from the dialog are the ones that get
             // validated.
             RequestUserInput();
             ValidateStatisticsInput(input->Statistics);
         }},
        {"Calculating Statistics",
         [&] { result = CreateTimeStatisticsChart(input->Statistics, [this](double f) { ReportFraction(f); }); }},
        {StepFinalizing,
         [&] {
             // The project is the user-interface thread's: its settings are changed and saved there.
             if (auto* project = dynamic_cast<TWavesifterProject*>(input->Statistics.Series->GetProject()))
                 Status().Call([project, input](IUserInterface&) { RememberStatisticsSettings(*project, input->Statistics); });
         }},
    };
    // If an earlier step stops the run, the later steps do not run and no chart is returned.
    RunSteps(steps, 3);
    return result;
}

} // namespace ws
