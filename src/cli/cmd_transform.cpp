// wavesifter-cli transform CHART --op scale|square|average|roc|derivative2|derivative8 [--signal I]
// [--offset X] [--factor F] [--divide] [--absolute] [--unit NAME] [--decimals N] [--block N] -o OUT.SDX
// [--json]: one signal scaled, squared, averaged per block or differentiated, written as a signal chart.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/signal_transform.h"
#include "cli/command.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"

namespace ws::cli {

namespace {

// Handles the transform subcommand. The --op text selects one transform, and the other options are
// checked against that op. The checked values are copied into the TTransformParameters inside a
// TTransformRequest, and TransformSignalChart writes the result chart. Optional fields tell an
// option left out from one given as zero, so the parameters keep their own defaults for anything
// not given.
struct TransformOptions {
    std::string chart, op, unit, output;
    int signal = 0;
    std::optional<double> offset, factor;
    bool divide = false, absolute = false, json = false;
    std::optional<int> decimals;
    std::optional<int64_t> block;
};

void RunTransform(const TransformOptions& o) {
    TTransformRequest request;
    // p refers into request, so every assignment to p below fills the request itself.
    TTransformParameters& p = request.Transform;
    if (!ParseTransformOp(o.op, p.Op))
        throw Error("--op must be scale, square, average, roc, derivative2 or derivative8");
    const bool scale = p.Op == TTransformOp::Scale;
    // Any scale-only option given with another op is an error. For example, --op square --factor 2
    // stops here, before TransformSignalChart is called.
    if (!scale && (o.offset || o.factor || o.divide || o.absolute || !o.unit.empty() || o.decimals))
        throw Error("--offset, --factor, --divide, --absolute, --unit and --decimals apply to --op scale only");
    // Only the Average and Derivative ops accept a block size; any other op given with --block is
    // refused.
    if (o.block && p.Op != TTransformOp::Average && p.Op != TTransformOp::Derivative)
        throw Error("--block applies to --op average and derivative8 only");
    // Offset, factor and decimals overwrite p.Scale only when given, so the defaults the help
    // names (offset 0, factor -1) are whatever the parameters start with. Divide and absolute are
    // plain flags and are always copied.
    if (o.offset) p.Scale.Offset = *o.offset;
    if (o.factor) p.Scale.Factor = *o.factor;
    p.Scale.Divide = o.divide;
    p.Scale.Absolute = o.absolute;
    if (o.decimals) p.Scale.Decimals = *o.decimals;
    if (!o.unit.empty()) {
        // The unit is looked up by name through a SignalDefinitionManager. A null result is
        // reported as an unknown unit.
        p.Scale.Unit = SignalDefinitionManager().FindOrCreateUnit("", o.unit, false, std::nullopt, std::nullopt);
        if (!p.Scale.Unit) throw Error("Unknown unit: " + o.unit);
    }
    // Block stays empty when not given. Per the help, the chart's first tag then decides the block
    // size, and 0 means the whole signal.
    p.Block = o.block;
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;

    const TSignalActionResult result = TransformSignalChart(request);
    // The result name depends on the op alone and is printed with the point count.
    const std::string name = TransformResultName(p.Op);
    if (o.json) {
        nlohmann::json j;
        j["op"] = TransformOpKey(p.Op);
        j["name"] = name;
        j["points"] = result.PointCount;
        j["output"] = o.output;
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << result.PointCount << " point(s) of \"" << name << "\" to " << o.output << "\n";
    }
    SetExitCode(0);
}

const bool transform_registered = RegisterCommand("transform", "Scale, square, average or differentiate a signal (SDX)", [](CLI::App& sub) {
    auto o = std::make_shared<TransformOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--op", o->op,
                   "scale, square, average, roc (2 point rate of change per minute; derivative2 is the same) or "
                   "derivative8")->required();
    sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
    sub.add_option("--offset", o->offset, "scale: added before scaling (default 0)");
    sub.add_option("--factor", o->factor, "scale: the scaling factor (default -1; not 0 with --divide)");
    sub.add_flag("--divide", o->divide, "scale: divide by the factor instead of multiplying");
    sub.add_flag("--absolute", o->absolute, "scale: the magnitude of the result");
    sub.add_option("--unit", o->unit, "scale: the result's unit by name (default: the input's)");
    sub.add_option("--decimals", o->decimals, "scale: the result's decimals (default: the input's)");
    sub.add_option("--block", o->block,
                   "average, derivative8: points per block, 0 = the whole signal (default: the chart's first tag)");
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunTransform(*o); });
});

} // namespace

} // namespace ws::cli
