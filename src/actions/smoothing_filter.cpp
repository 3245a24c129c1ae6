/*
 * Builds the smoothing-family filter charts: central and trailing moving averages,
 * resolution-based smoothing, rounding to a step and the single-spike filter. Each checks its
 * parameters and throws ws::Error before computing anything. Each then fills one output value per
 * input point and passes them, with a name and history text, to MakeActionResultChart. The
 * resolution smoothing instead leaves the history text empty and appends its own block of history
 * lines after the chart is made, reading the made chart's header and first signal definition.
 */
#include "actions/smoothing_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/action_result_chart.h"
#include "actions/action_signal.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "model/signal_definition.h"
#include "numerics/moving_average.h"
#include "numerics/smoothing.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"

namespace ws {

namespace {

// The upper bound on the central moving average's repetitions.
constexpr int64_t MaxRepeats = 1000;

// No definition counts as 0 decimals, which also limits the floating-point round-off decimal place
// to 0.
int32_t InputDecimals(const TActionSignal& input) { return input.Definition ? input.Definition->Decimals : 0; }

std::string TimeText(TDateTime t) { return FormatDateTime("ddddd tt", t); }

// The block the smoothing writes after the copied history.
void AppendSmoothingHistory(TSignalChartData& chart, const TActionSignal& input, const std::string& multiplier) {
    using namespace history;
    THistoryList& h = chart.OperationHistory();
    const TSignalDefinition* def = chart.Definition(0);
    const TChartFileHeader* header = chart.Header0();
    auto add = [&](const char* code, const std::string& text) { AppendHistory(h, UnSaved, code, text); };
    add(SGNL, CreatedSignalChart);
    add(SEP, SeparatorLine());
    add(HEAD, HeadFileInformation);
    add(REC, RecorderPrefix + (header ? header->Recorder : std::string()));
    // Without a header, the creation time is the current time.
    add(CREATED, CreatedAtPrefix + TimeText(header ? header->Created : Now()));
    add(SEP, SeparatorLine());
    add(HEAD, HeadCreationInformation);
    add(ORIG, OriginPrefix + input.Document->ShortFileName());
    // The parameter and unit lines come from the result's signal 0, not from the input's
    // definition.
    add(PARAM, ParameterPrefix + def->GroupName());
    add(UNIT, UnitsPrefix + def->UnitSymbol());
    // Start, end and total duration are taken from the input's first and last times.
    const TDateTime first = input.Times.front(), last = input.Times.back();
    add(START, StartsAtPrefix + TimeText(first));
    add(END, EndsAtPrefix + TimeText(last));
    add(SIGDUR, TotalSignalDurationPrefix + DurationText(last, first));
    add(OPINFO, std::string(OperationPrefix) + "Smoothing Filter applied, with stepsize: " + multiplier + " x Resolution");
    add(SEP, SeparatorLine());
}

} // namespace

std::unique_ptr<TSignalChartData> CentralMovingAverageChart(const TActionSignal& input, int64_t window, int64_t repeats) {
    // The window must be at least 1, and the repetitions must lie between 1 and MaxRepeats.
    // scratch is working space handed to CentralMovingAverage.
    if (window < 1) throw Error("The window length must be at least 1");
    if (repeats < 1 || repeats > MaxRepeats)
        throw Error("The number of repetitions must lie between 1 and " + std::to_string(MaxRepeats));
    std::vector<double> y(input.Values.size()), scratch;
    CentralMovingAverage(input.Values, y, window, repeats, scratch);
    TActionResultLayout layout;
    layout.Name = "Moving Average Filter";
    layout.HistoryText = "Moving Average Filter: window length " + std::to_string(window) + ", " +
                       std::to_string(repeats) + " repetition(s)";
    return MakeActionResultChart(input, y, layout);
}

std::unique_ptr<TSignalChartData> TrailingMovingAverageChart(const TActionSignal& input, int64_t length) {
    if (length < 1) throw Error("The window length must be at least 1");
    std::vector<double> y(input.Values.size());
    // Unlike the central average, the trailing average also receives the input's first tag.
    TrailingMovingAverage(input.Values, y, length, input.FirstTag);
    TActionResultLayout layout;
    layout.Name = "Moving Window Integral";
    layout.HistoryText = "Moving Window Integral: window length " + std::to_string(length);
    return MakeActionResultChart(input, y, layout);
}

std::unique_ptr<TSignalChartData> SmoothingChart(const TActionSignal& input, const TSmoothingParameters& p) {
    // Written as !(x > 0) so that NaN fails too; infinity is caught by isfinite.
    if (!(p.Multiplier > 0) || !std::isfinite(p.Multiplier))
        throw Error("The resolution multiplier must be a number above 0");
    // For example, a resolution of 0.1 and a multiplier of 2.5 give a threshold of 0.25. The
    // input's decimals and MaxIterations are passed along with it.
    const double threshold = SignalResolution(input.Values) * p.Multiplier;
    std::vector<double> y(input.Values.size()), scratch;
    SmoothByResolution(input.Values, y, threshold, InputDecimals(input), p.MaxIterations, scratch);
    TActionResultLayout layout;
    // The result is named after the input's description, or left empty when there is no
    // definition.
    layout.Name = input.Definition ? input.Definition->Description : std::string();
    layout.HistoryText.clear();
    auto chart = MakeActionResultChart(input, y, layout);
    AppendSmoothingHistory(*chart, input, ActionNumber(p.Multiplier));
    return chart;
}

double RoundOffStep(const TRoundOffParameters& p) {
    // Floating point: base 5 at decimal place 2 gives 5 x 10^-2 = 0.05. Integer: the step is the
    // base itself, for example 5.
    return p.FloatingPoint ? p.BaseNumber * std::pow(10.0, -p.DecimalPlace) : static_cast<double>(p.BaseNumber);
}

bool RoundOffStartsFloating(const TActionSignal& input) {
    // Judged by the largest value only. {1, 2.5, 2} gives true and {1.5, 3} gives false; no values
    // give false.
    if (input.Values.empty()) return false;
    const double largest = *std::max_element(input.Values.begin(), input.Values.end());
    return largest != std::trunc(largest);
}

std::unique_ptr<TSignalChartData> RoundOffChart(const TActionSignal& input, const TRoundOffParameters& p) {
    if (p.FloatingPoint) {
        // Floating point needs a decimal place from 0 up to the input's decimals and a base from 1
        // to 5. Integer mode needs only a base of at least 1.
        if (p.DecimalPlace < 0 || p.DecimalPlace > InputDecimals(input))
            throw Error("The decimal place must lie between 0 and " + std::to_string(InputDecimals(input)));
        if (p.BaseNumber < 1 || p.BaseNumber > 5) throw Error("The base number must lie between 1 and 5");
    } else if (p.BaseNumber < 1) {
        throw Error("The base number must be at least 1");
    }
    // Integer rounding uses 0 decimals, and the same count becomes the result's decimals.
    const int32_t decimals = p.FloatingPoint ? p.DecimalPlace : 0;
    std::vector<double> y(input.Values.size());
    for (size_t i = 0; i < y.size(); ++i) y[i] = RoundToStep(decimals, p.BaseNumber, input.Values[i]);
    TActionResultLayout layout;
    layout.Name = input.Definition ? input.Definition->Description : std::string();
    layout.Decimals = decimals;
    layout.HistoryCode = "RNDOFF";
    layout.HistoryText = std::string("Round Off: ") + (p.FloatingPoint ? "floating point" : "integer") + ", step " +
                       ActionNumber(RoundOffStep(p));
    return MakeActionResultChart(input, y, layout);
}

std::string SpikeTimeUnitText(TSpikeTimeUnit unit) {
    switch (unit) {
    case TSpikeTimeUnit::Minutes: return "Min";
    case TSpikeTimeUnit::Hours: return "Hours";
    // Seconds, and any value outside the enumerators, read "Sec".
    case TSpikeTimeUnit::Seconds: break;
    }
    return "Sec";
}

std::unique_ptr<TSignalChartData> SpikeFilterChart(const TActionSignal& input, const TSpikeParameters& p,
                                                   int64_t* spikes) {
    // !(x >= 0) rejects NaN as well as negative numbers, and isfinite rejects infinity.
    if (!(p.Amplitude >= 0) || !std::isfinite(p.Amplitude)) throw Error("The amplitude must be a number of at least 0");
    if (!(p.Time >= 0) || !std::isfinite(p.Time)) throw Error("The time must be a number of at least 0");
    // The time is turned into seconds by multiplying it by 60 raised to the unit's underlying
    // value. For example, 1.5 with value 2 gives 1.5 x 3600 = 5400.
    const double seconds = p.Time * std::pow(60.0, static_cast<int>(p.TimeUnit));
    std::vector<double> y = input.Values;
    std::vector<int64_t> at(input.Times.size());
    // Each time becomes whole seconds from the first point, so the first entry is 0.
    for (size_t i = 0; i < at.size(); ++i) at[i] = SecondsBetween(input.Times[i], input.Times[0]);
    // The filter works on the copy y in place. Its count is reported through spikes only when that
    // pointer is not null.
    const int64_t repaired = RemoveSingleSpikes(y, at, p.Amplitude, seconds, p.RelativeToDuration);
    if (spikes) *spikes = repaired;
    TActionResultLayout layout;
    layout.Name = input.Definition ? input.Definition->Description : std::string();
    // Among the filters here, only the spike filter sets RoundValues.
    layout.RoundValues = true;
    layout.HistoryCode = history::SSpF;
    layout.HistoryText = "Single Spike Filter (unit/time): " + ActionNumber(p.Amplitude) + "/" + ActionNumber(p.Time) +
                       SpikeTimeUnitText(p.TimeUnit);
    return MakeActionResultChart(input, y, layout);
}

} // namespace ws
