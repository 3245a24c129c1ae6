#pragma once
// Moving averages, resolution-based smoothing, round-off and the single-spike filter as actions: each
// makes a signal chart of the cleaned signal on the source's time base.
#include <cstdint>
#include <memory>
#include <string>

#include "charts/signal_chart_data.h"

namespace ws {

struct TActionSignal;

// "Moving Average Filter": central window W repeated R times over the whole signal. ws::Error for
// W < 1, R < 1 or R > 1000.
std::unique_ptr<TSignalChartData> CentralMovingAverageChart(const TActionSignal& input, int64_t window, int64_t repeats);
// "Moving Window Integral": trailing window L, per block of first-tag points. ws::Error for L < 1.
std::unique_ptr<TSignalChartData> TrailingMovingAverageChart(const TActionSignal& input, int64_t length);

struct TSmoothingParameters {
    double Multiplier = 1.1;      // "Resolution multiplier:"
    int32_t MaxIterations = 10;   // "Maximum iterations", limited to 1 ... 100
};
// Smoothing of the signal's values (its description kept) with the "Smoothing Filter applied" history
// block. ws::Error for a multiplier that is no positive number.
std::unique_ptr<TSignalChartData> SmoothingChart(const TActionSignal& input, const TSmoothingParameters& p);

struct TRoundOffParameters {
    bool FloatingPoint = true;    // "Floating point" (else "Integer")
    int32_t DecimalPlace = 0;     // floating point: 0 ... the signal's decimals
    int32_t BaseNumber = 1;       // floating point: 1 ... 5; integer: from 1 on
};
// The step k x 10^-n (floating point) or k (integer).
double RoundOffStep(const TRoundOffParameters& p);
// Whether the dialog starts with "Floating point": the largest value has a fractional part.
bool RoundOffStartsFloating(const TActionSignal& input);
// Values rounded to the nearest multiple of the step (halves to even); the signal's decimals become
// the decimal place (0 for integers). ws::Error for parameters outside their ranges.
std::unique_ptr<TSignalChartData> RoundOffChart(const TActionSignal& input, const TRoundOffParameters& p);

enum class TSpikeTimeUnit { Seconds = 0, Minutes = 1, Hours = 2 };
struct TSpikeParameters {
    double Amplitude = 0;         // "Amplitude (Unit value)"
    double Time = 1;              // "Time" in TimeUnit
    TSpikeTimeUnit TimeUnit = TSpikeTimeUnit::Seconds;
    bool RelativeToDuration = true;
};
// "Sec", "Min", "Hours".
std::string SpikeTimeUnitText(TSpikeTimeUnit unit);
// Single spikes replaced by the mean of their neighbours; history "SSpF". ws::Error for a negative
// amplitude or time. spikes receives how many points were repaired.
std::unique_ptr<TSignalChartData> SpikeFilterChart(const TActionSignal& input, const TSpikeParameters& p,
                                                   int64_t* spikes = nullptr);

} // namespace ws
