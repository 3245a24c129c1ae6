/*
 * Implements the one-signal transforms. Each checks its parameters, computes one output value per
 * input point and hands the values, with a name and history text, to MakeActionResultChart. The
 * block average is the exception: it yields one point per block, placed at the block's first
 * point, and is rebuilt into a chart holding only the result signal. Operation keys and display
 * names are mapped both ways. "derivative2" parses to the rate of change but is never written
 * back; the key for it is "roc".
 */
#include "actions/signal_transform.h"

#include <cmath>
#include <vector>

#include "actions/action_result_chart.h"
#include "actions/action_signal.h"
#include "charts/signal_document.h"
#include "core/errors.h"
#include "model/signal_definition.h"
#include "model/signal_definition_manager.h"
#include "numerics/derivatives.h"
#include "numerics/series_alignment.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// An explicit block, including 0, takes precedence over the input's first tag.
int64_t BlockOf(const TActionSignal& input, const TTransformParameters& p) {
    return p.Block ? *p.Block : input.FirstTag;
}

std::string BlockText(int64_t block) {
    // Zero or less reads as the whole signal. For example, 0 gives "the whole signal as one block"
    // and 50 gives "blocks of 50 points".
    return block <= 0 ? std::string("the whole signal as one block") : "blocks of " + std::to_string(block) + " points";
}

// A chart of one signal on its own points (no "Diff": the points are not the input's): made like every
// action's result, then the difference signal is left out.
std::unique_ptr<TSignalChartData> BlockResultChart(const TActionSignal& input, const std::vector<int64_t>& starts,
                                                   const std::vector<double>& values, const TActionResultLayout& layout) {
    // A copy of the input whose points are the block starts. Times and sample numbers are looked
    // up by each start index and the values are the means, so starts and values must have equal
    // length.
    TActionSignal picked;
    picked.Document = input.Document;
    picked.Index = input.Index;
    picked.Definition = input.Definition;
    picked.FirstTag = input.FirstTag;
    picked.SamplingFrequency = input.SamplingFrequency;
    picked.Values = values;
    picked.Times.reserve(starts.size());
    picked.Numbers.reserve(starts.size());
    for (int64_t s : starts) {
        picked.Times.push_back(input.Times[static_cast<size_t>(s)]);
        picked.Numbers.push_back(input.Numbers[static_cast<size_t>(s)]);
    }
    std::unique_ptr<TSignalChartData> made = MakeActionResultChart(picked, values, layout);
    // Copy signal 0 into a chart of its own.
    auto chart = std::make_unique<TSignalChartData>();
    chart->SetProject(made->Project());
    if (input.Document->HasFileName()) chart->SetNameToken(input.Document->FileName());
    // A fresh chart may have no header yet; in that case one is created. Either way it is
    // overwritten with the made chart's header.
    TChartFileHeader* header = chart->Header0() ? chart->Header0() : chart->Headers().NewHeader();
    *header = *made->Header0();
    // Only signal 0, the result, is copied; the made chart's other signals, such as the difference
    // signal, are left behind.
    chart->AddSignal(made->Definition(0)->Copy(true));
    ArrayOfSignalPoint& points = chart->PointArray(0);
    points.Reserve(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) points.Add(picked.Numbers[i], values[i], picked.Times[i]);
    CopyHistory(chart->OperationHistory(), made->OperationHistory());
    return chart;
}

} // namespace

std::string TransformResultName(TTransformOp op) {
    switch (op) {
    case TTransformOp::Scale: return "Scale Filter";
    case TTransformOp::Square: return "Square";
    case TTransformOp::Average: return "Average";
    case TTransformOp::RateOfChange: return "Rate Of Change";
    case TTransformOp::Derivative: return "Derivative";
    }
    // Reached only for a value outside the enumerators, which then gives an empty name;
    // TransformOpKey behaves the same way.
    return {};
}

bool ParseTransformOp(const std::string& key, TTransformOp& op) {
    if (key == "scale") op = TTransformOp::Scale;
    else if (key == "square") op = TTransformOp::Square;
    else if (key == "average") op = TTransformOp::Average;
    else if (key == "roc" || key == "derivative2") op = TTransformOp::RateOfChange;
    else if (key == "derivative8") op = TTransformOp::Derivative;
    else return false;
    return true;
}

std::string TransformOpKey(TTransformOp op) {
    switch (op) {
    case TTransformOp::Scale: return "scale";
    case TTransformOp::Square: return "square";
    case TTransformOp::Average: return "average";
    case TTransformOp::RateOfChange: return "roc";
    case TTransformOp::Derivative: return "derivative8";
    }
    return {};
}

void CheckTransform(const TTransformParameters& p) {
    // The scale checks run only for the scale operation. The block check runs for every operation,
    // though only the average and the derivative read the block.
    if (p.Op == TTransformOp::Scale) {
        const TScaleParameters& s = p.Scale;
        if (!std::isfinite(s.Offset)) throw Error("The offset must be a number");
        if (!std::isfinite(s.Factor)) throw Error("The scaling factor must be a number");
        // A NaN or infinite factor is already rejected above. A factor of 0 is refused only when
        // dividing; multiplying by 0 is allowed.
        if (s.Divide && s.Factor == 0) throw Error("The scaling factor must not be 0 when dividing");
        if (s.Decimals && (*s.Decimals < 0 || *s.Decimals > MaxScaleDecimals))
            throw Error("The decimals must lie between 0 and " + std::to_string(MaxScaleDecimals));
    }
    if (p.Block && *p.Block < 0) throw Error("The block size must be 0 (the whole signal) or more");
}

std::unique_ptr<TSignalChartData> TransformChart(const TActionSignal& input, const TTransformParameters& p) {
    // Validation comes first, so a bad parameter throws before anything is computed.
    CheckTransform(p);
    const size_t n = input.Values.size();
    const std::vector<double>& x = input.Values;
    TActionResultLayout layout;
    layout.Name = TransformResultName(p.Op);
    SignalUnitPtr unit;
    // One entry per input point; every branch except the average fills it in place.
    std::vector<double> y(n);
    switch (p.Op) {
    case TTransformOp::Scale: {
        const TScaleParameters& s = p.Scale;
        // The offset is added before the factor applies. With offset 2 and factor -1, multiplying
        // turns 3 into -5, and Absolute then makes it 5. With offset 2, dividing by 4 turns 6 into
        // 2.
        if (s.Divide)
            for (size_t i = 0; i < n; ++i) y[i] = (x[i] + s.Offset) / s.Factor;
        else
            for (size_t i = 0; i < n; ++i) y[i] = (x[i] + s.Offset) * s.Factor;
        if (s.Absolute)
            for (double& v : y) v = std::fabs(v);
        // A null unit leaves the unit that MakeActionResultChart gives the result.
        unit = s.Unit;
        layout.Decimals = s.Decimals;
        layout.HistoryText = "Scale Filter: (value + " + ActionNumber(s.Offset) + (s.Divide ? ") / " : ") x ") +
                             ActionNumber(s.Factor) + (s.Absolute ? ", absolute" : "");
        if (s.Unit) layout.HistoryText += ", unit " + s.Unit->GetName();
        if (s.Decimals) layout.HistoryText += ", " + std::to_string(*s.Decimals) + " decimal(s)";
        break;
    }
    case TTransformOp::Square:
        for (size_t i = 0; i < n; ++i) y[i] = x[i] * x[i];
        // The product of the input's unit with itself, so squaring a signal in a unit gives that
        // unit's product unit. Null is passed for both factors when the input has no definition.
        unit = SignalDefinitionManager().ProductUnit(input.Definition ? input.Definition->Unit : nullptr,
                                                     input.Definition ? input.Definition->Unit : nullptr);
        layout.HistoryText = "Square: value x value";
        break;
    case TTransformOp::Average: {
        const int64_t block = BlockOf(input, p);
        std::vector<int64_t> starts;
        std::vector<double> means;
        BlockMeans(x, block, starts, means);
        layout.HistoryText = "Average: mean of " + BlockText(block) + ", " + std::to_string(means.size()) + " point(s)";
        // Returns early: the block means carry their own times, so the unit override at the end
        // never runs for the average.
        return BlockResultChart(input, starts, means, layout);
    }
    case TTransformOp::RateOfChange:
        // Unlike the other branches, this one needs the input's times as well as its values.
        RateOfChange(input.Times, x, y, SameTimeTolerance);
        layout.HistoryText = "Rate Of Change: 2 point, value change per minute";
        break;
    case TTransformOp::Derivative: {
        const int64_t block = BlockOf(input, p);
        // The block size goes straight to Derivative8, and the history line records both the
        // formula and the block.
        Derivative8(x, y, block);
        layout.HistoryText = "Derivative: 8 point, (2x[n] + x[n-1] - x[n-3] - 2x[n-4]) / 8, " + BlockText(block);
        break;
    }
    }
    std::unique_ptr<TSignalChartData> chart = MakeActionResultChart(input, y, layout);
    // Signals 0 and 1 of the made chart both take the chosen unit. The unit stays null for the
    // rate of change and the derivative, which keeps the units MakeActionResultChart set.
    if (unit)
        for (int32_t s = 0; s < 2; ++s) chart->Definition(s)->Unit = unit;
    return chart;
}

} // namespace ws
