/*
 * Designs and runs the digital filters, using one table for their keys and result names.
 * FilterSignal calls DesignFilter and then picks one of three runners by type. Kaiser taps run
 * over the whole signal through FirFilterHeld. The fixed FIR taps and the Butterworth coefficients
 * go to block runners that also receive the input's FirstTag. The filtered values become a result
 * chart whose history line comes from HistoryText and the design actually used.
 */
#include "actions/digital_filter.h"

#include "actions/action_result_chart.h"
#include "actions/action_signal.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "numerics/butterworth.h"
#include "numerics/fir_filter.h"

namespace ws {

namespace {

// One table row: the enum value, the text key that ParseFilterType accepts and FilterTypeKey
// returns, and the result name.
struct TTypeInfo {
    TFilterType Type;
    const char* Key;
    const char* Name;
};

// Every TFilterType needs a row here; a type without one makes InfoOf, and so FilterResultName and
// FilterTypeKey, throw.
constexpr TTypeInfo Types[] = {
    {TFilterType::ButterLow, "butter-low", "Low Pass Filter"},
    {TFilterType::ButterHigh, "butter-high", "High Pass Filter"},
    {TFilterType::ButterBand, "butter-band", "Band Pass Filter"},
    {TFilterType::FirLow, "fir-low", "FIR Low Pass Filter"},
    {TFilterType::FirHigh, "fir-high", "FIR High Pass Filter"},
    {TFilterType::KaiserLow, "kaiser-low", "Kaiser Low Pass Filter"},
    {TFilterType::KaiserHigh, "kaiser-high", "Kaiser High Pass Filter"},
};

const TTypeInfo& InfoOf(TFilterType type) {
    for (const TTypeInfo& t : Types)
        if (t.Type == type) return t;
    throw Error("Unknown filter type");
}

bool IsKaiser(TFilterType t) { return t == TFilterType::KaiserLow || t == TFilterType::KaiserHigh; }
bool IsFixedFir(TFilterType t) { return t == TFilterType::FirLow || t == TFilterType::FirHigh; }

// Order of precedence: the explicit parameter, then the stored frequency, then the first tag. For
// example, SamplingHz 0, SamplingFrequency 0 and FirstTag 500 give 500 Hz.
double KaiserSampling(const TFilterParameters& p, const TActionSignal& input) {
    if (p.SamplingHz > 0) return p.SamplingHz;
    if (input.SamplingFrequency > 0) return input.SamplingFrequency;
    if (input.FirstTag > 0) return input.FirstTag;
    // Reached only when all three sources are 0 or negative.
    throw Error("The signal has no sampling frequency (its first tag is " + std::to_string(input.FirstTag) +
                "): give one");
}

// Butterworth cases break out to get the scale note appended. The FIR and Kaiser cases return
// early, since Scale plays no part in their design.
std::string HistoryText(const TFilterParameters& p, const TFilterDesign& d) {
    std::string text = FilterResultName(p.Type) + ": ";
    switch (p.Type) {
    case TFilterType::ButterLow:
    case TFilterType::ButterHigh:
        text += "Butterworth, order " + std::to_string(p.Order) + ", cut-off " + ActionNumber(p.Cutoff);
        break;
    case TFilterType::ButterBand:
        text += "Butterworth, order " + std::to_string(p.Order) + ", cut-offs " + ActionNumber(p.Cutoff) + " to " +
                ActionNumber(p.Cutoff2);
        break;
    case TFilterType::FirLow:
    // A[0] is the divisor DesignFilter stored for the fixed taps.
    case TFilterType::FirHigh: text += "fixed taps, divisor " + ActionNumber(d.A[0]); return text;
    case TFilterType::KaiserLow:
    case TFilterType::KaiserHigh:
        text += "cut-off " + ActionNumber(p.Cutoff) + " Hz, sampling frequency " + ActionNumber(d.SamplingHz) + " Hz";
        return text;
    }
    text += p.Scale ? ", scaled c coefficients" : ", unscaled";
    return text;
}

} // namespace

std::string FilterResultName(TFilterType type) { return InfoOf(type).Name; }
std::string FilterTypeKey(TFilterType type) { return InfoOf(type).Key; }

bool ParseFilterType(const std::string& key, TFilterType& type) {
    for (const TTypeInfo& t : Types)
        if (key == t.Key) {
            type = t.Type;
            return true;
        }
    return false;
}

// Butterworth cases fill c and fall through to the moves at the end. The FIR and Kaiser cases fill
// d directly and return, so their A always holds one element: the divisor, or 1.0. SamplingHz
// stays 0 for every type except Kaiser.
TFilterDesign DesignFilter(const TFilterParameters& p, const TActionSignal& input) {
    TFilterDesign d;
    TIirCoefficients c;
    switch (p.Type) {
    case TFilterType::ButterLow: c = ButterworthLowPass(p.Order, p.Cutoff, p.Scale); break;
    case TFilterType::ButterHigh: c = ButterworthHighPass(p.Order, p.Cutoff, p.Scale); break;
    case TFilterType::ButterBand: c = ButterworthBandPass(p.Order, p.Cutoff, p.Cutoff2, p.Scale); break;
    case TFilterType::FirLow:
    case TFilterType::FirHigh: {
        const TFixedTaps taps = p.Type == TFilterType::FirLow ? FixedLowPassTaps() : FixedHighPassTaps();
        d.B = taps.Taps;
        d.A = {taps.Divisor};
        return d;
    }
    case TFilterType::KaiserLow:
    case TFilterType::KaiserHigh:
        d.SamplingHz = KaiserSampling(p, input);
        d.B = p.Type == TFilterType::KaiserLow ? KaiserLowPassTaps(p.Cutoff, d.SamplingHz)
                                               : KaiserHighPassTaps(p.Cutoff, d.SamplingHz);
        d.A = {1.0};
        return d;
    }
    d.B = std::move(c.B);
    d.A = std::move(c.A);
    return d;
}

TFilterOutcome FilterSignal(const TActionSignal& input, const TFilterParameters& p) {
    TFilterOutcome out;
    out.Design = DesignFilter(p, input);
    // One output per input, so the runners write into a buffer of the same length.
    std::vector<double> y(input.Values.size());
    if (IsKaiser(p.Type)) {
        FirFilterHeld(out.Design.B, input.Values, y);
    } else if (IsFixedFir(p.Type)) {
        // The fixed FIR runner takes the taps with the divisor alone, not the whole A vector.
        FixedFirBlocks({out.Design.B, out.Design.A[0]}, input.Values, y, input.FirstTag);
    } else {
        FilterBlocks({out.Design.B, out.Design.A}, input.Values, y, input.FirstTag);
    }
    TActionResultLayout layout;
    layout.Name = FilterResultName(p.Type);
    // Other filter types keep the layout's default decimals.
    if (IsKaiser(p.Type)) layout.Decimals = 2;
    layout.HistoryText = HistoryText(p, out.Design);
    out.Chart = MakeActionResultChart(input, y, layout);
    return out;
}

} // namespace ws
