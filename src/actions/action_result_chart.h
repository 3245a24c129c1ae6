#pragma once
// The signal chart an action makes: the computed values on the source signal's time base, a "Diff"
// signal (result minus input), and the source's history with one line saying what was done.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace ws {

class TSignalChartData;
struct TActionSignal;

struct TActionResultLayout {
    std::string Name;                     // the result signal's description ("Low Pass Filter")
    std::optional<int32_t> Decimals;      // none: the input's
    bool RoundValues = false;             // store the values rounded to the decimals (halves to even)
    std::string HistoryCode = "FILTER";
    std::string HistoryText;              // the action and its parameters; empty: no line
};

// A new, unsaved signal chart in the source's project: signal 0 a copy of the source signal's definition
// (unit, decimals, inversion) described as layout.Name with the values at the input's sample numbers and
// times; signal 1 "Diff"; the first chart file header made now with the source's recorder and both
// tags set to the input's first tag. For logger data only the signal used is copied.
std::unique_ptr<TSignalChartData> MakeActionResultChart(const TActionSignal& input, std::span<const double> values,
                                                        const TActionResultLayout& layout);

// Numbers as history texts write them: shortest form that reads back the same.
std::string ActionNumber(double value);

} // namespace ws
