#pragma once
// One-signal transforms of the filter menu: scale, square, block average, the two-point rate of change
// and the eight-point derivative, each making a signal chart.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "charts/signal_chart_data.h"
#include "model/signal_unit.h"

namespace ws {

struct TActionSignal;

enum class TTransformOp { Scale, Square, Average, RateOfChange, Derivative };

struct TScaleParameters {
    double Offset = 0;                 // "Offset:"
    double Factor = -1;                // "Scaling Factor"
    bool Divide = false;               // "Divide" (else "Multiply")
    bool Absolute = false;             // "Absolute"
    SignalUnitPtr Unit;                // "Unit:" (nullptr: the input's)
    std::optional<int32_t> Decimals;   // "Decimals" (none: the input's)
};

struct TTransformParameters {
    TTransformOp Op = TTransformOp::Scale;
    TScaleParameters Scale;
    // Average and derivative: points per block (0: the whole signal); none: the input's first tag.
    std::optional<int64_t> Block;
};

inline constexpr int32_t MaxScaleDecimals = 15;

// "Scale Filter", "Square", "Average", "Rate Of Change", "Derivative".
std::string TransformResultName(TTransformOp op);
// "scale", "square", "average", "roc" (also "derivative2": the two-point derivative is the rate of
// change), "derivative8"; false for another text.
bool ParseTransformOp(const std::string& key, TTransformOp& op);
std::string TransformOpKey(TTransformOp op);

// ws::Error for a scale whose offset or factor is no finite number, a factor 0 with "Divide" (that
// would write no numbers), decimals outside 0 ... MaxScaleDecimals, a negative block.
void CheckTransform(const TTransformParameters& p);

// The transformed signal as a chart; the average, whose points differ from the input's, has no "Diff"
// signal. The history line names the transform and its parameters.
std::unique_ptr<TSignalChartData> TransformChart(const TActionSignal& input, const TTransformParameters& p);

} // namespace ws
