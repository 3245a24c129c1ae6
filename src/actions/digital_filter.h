#pragma once
// The digital filters as actions: Butterworth low, high and band pass, the two fixed-tap FIR filters
// and the Kaiser windowed FIR, each making a signal chart of the filtered signal.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charts/signal_chart_data.h"

namespace ws {

struct TActionSignal;

enum class TFilterType { ButterLow, ButterHigh, ButterBand, FirLow, FirHigh, KaiserLow, KaiserHigh };

struct TFilterParameters {
    TFilterType Type = TFilterType::ButterLow;
    int32_t Order = 2;          // Butterworth
    double Cutoff = 0;          // Butterworth: fraction of Nyquist (band pass: lower); Kaiser: hertz
    double Cutoff2 = 0;         // band pass: the upper cut-off
    bool Scale = true;          // "Scale c coefficients"
    double SamplingHz = 0;      // Kaiser: > 0 overrides the signal's sampling frequency
};

// The coefficients a filter runs with: y = B * x / A for Butterworth; B the taps and A = {divisor} for
// the FIR filters.
struct TFilterDesign {
    std::vector<double> B, A;
    double SamplingHz = 0;      // Kaiser: the sampling frequency used
};

struct TFilterOutcome {
    std::unique_ptr<TSignalChartData> Chart;
    TFilterDesign Design;
};

// "Low Pass Filter", "FIR High Pass Filter", ... (the result signal's name).
std::string FilterResultName(TFilterType type);
// "butter-low", "fir-high", "kaiser-low", ...; ParseFilterType gives false for another text.
std::string FilterTypeKey(TFilterType type);
bool ParseFilterType(const std::string& key, TFilterType& type);

// The design for the input: Kaiser filters take p.SamplingHz when > 0, else the document's stored
// sampling frequency, else the signal's first tag. ws::Error with the reason for bad parameters.
TFilterDesign DesignFilter(const TFilterParameters& p, const TActionSignal& input);

// Designs and applies the filter. Butterworth and fixed FIR filters restart every first-tag points (0:
// one block); the Kaiser filters run over the whole signal and give 2 decimals. The history line names
// the filter and its parameters.
TFilterOutcome FilterSignal(const TActionSignal& input, const TFilterParameters& p);

} // namespace ws
