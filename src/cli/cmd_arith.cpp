// wavesifter-cli arith CHART --op add|subtract|multiply|divide --with CHART2 [--signal I] [--with-signal J]
// [--align last|interpolate|match] [--mode normal|absolute|ratio|relative] [--ratio-unit %|permille|ppm]
// [--unit NAME] -o OUT.SDX [--json]: two signals combined point by point, written as a signal chart.
#include <iostream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/signal_arithmetic.h"
#include "cli/command.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"

namespace ws::cli {

namespace {

// The defaults match those shown in the option help; signal indices count from 0.
struct ArithOptions {
    std::string chart, with, op, align = "last", mode = "normal", ratioUnit = "%", unit, output;
    int signal = 0, withSignal = 0;
    bool json = false;
};

void RunArith(const ArithOptions& o) {
    TArithmeticRequest request;
    TArithmeticParameters& p = request.Arithmetic;
    // Every option word is checked before any chart is read, so a misspelt option fails without
    // touching files.
    if (!ParseArithmeticOp(o.op, p.Op)) throw Error("--op must be add, subtract, multiply or divide");
    if (!ParseAlignMode(o.align, p.Align)) throw Error("--align must be last, interpolate or match");
    TDivideMode mode;
    if (!ParseDivideMode(o.mode, mode)) throw Error("--mode must be normal, absolute, ratio or relative");
    if (!ParseRatioUnit(o.ratioUnit, p.RatioUnit)) throw Error("--ratio-unit must be %, permille or ppm");
    // What --mode means depends on the operation. For subtract, absolute selects the absolute
    // difference. For divide, the mode is passed on. For add and multiply, only normal is allowed,
    // so "--op add --mode ratio" throws.
    if (p.Op == TArithmeticOp::Subtract) {
        if (mode != TDivideMode::Normal && mode != TDivideMode::Absolute)
            throw Error("--mode for subtract must be normal or absolute (the absolute difference)");
        p.AbsoluteDifference = mode == TDivideMode::Absolute;
    } else if (p.Op == TArithmeticOp::Divide) {
        p.Mode = mode;
    } else if (mode != TDivideMode::Normal) {
        throw Error("--mode applies to subtract and divide only");
    }
    if (!o.unit.empty()) {
        if (p.Op != TArithmeticOp::Divide) throw Error("--unit applies to divide only");
        // The unit is looked up with an empty group and the create flag false; a null result
        // throws "Unknown unit".
        p.ResultUnit = SignalDefinitionManager().FindOrCreateUnit("", o.unit, false, std::nullopt, std::nullopt);
        if (!p.ResultUnit) throw Error("Unknown unit: " + o.unit);
    }
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    request.With = o.with;
    request.WithSignal = o.withSignal;

    // ArithmeticSignalChart reads both charts, computes the result and writes the output; this
    // function only reports what it returns.
    const TArithmeticResult result = ArithmeticSignalChart(request);
    const std::string name = ArithmeticResultName(p.Op);
    if (o.json) {
        nlohmann::json j;
        j["op"] = o.op;
        j["name"] = name;
        j["align"] = o.align;
        j["points"] = result.Action.PointCount;
        j["unit"] = result.Unit;
        j["output"] = o.output;
        // The applied mode and the zero-denominator count are printed only for divide.
        if (p.Op == TArithmeticOp::Divide) {
            j["mode"] = DivideModeKey(result.ModeApplied);
            j["zeroDenominators"] = result.ZeroDenominators;
        }
        // Invalid UTF-8 in strings such as the unit is replaced instead of making the dump throw.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << result.Action.PointCount << " point(s) of \"" << name << "\" to " << o.output << "\n";
        // This line is printed only when at least one point had a zero denominator.
        if (result.ZeroDenominators > 0)
            std::cout << result.ZeroDenominators << " point(s) with a zero denominator kept the previous value\n";
    }
    SetExitCode(0);
}

// Registration runs during static initialisation. The options live in a shared_ptr because CLI11
// keeps references to their fields after this setup lambda returns, and the callback holds a copy
// of the pointer.
const bool arith_registered = RegisterCommand("arith", "Add, subtract, multiply or divide two signals (SDX)", [](CLI::App& sub) {
    auto o = std::make_shared<ArithOptions>();
    sub.add_option("chart", o->chart, "Chart file of the first signal (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--op", o->op, "add, subtract, multiply or divide")->required();
    sub.add_option("--with", o->with, "Chart file of the second signal")->required();
    sub.add_option("--signal", o->signal, "Signal of the first chart (0 = first)");
    sub.add_option("--with-signal", o->withSignal, "Signal of the second chart (0 = first)");
    sub.add_option("--align", o->align,
                   "How the second signal meets the first one's times: last (last value, default), interpolate "
                   "(0 outside its span) or match (same time, else 0)");
    sub.add_option("--mode", o->mode,
                   "subtract: normal or absolute (|a - b|); divide: normal, absolute, ratio or relative (ratio "
                   "modes only for signals of the same unit)");
    sub.add_option("--ratio-unit", o->ratioUnit, "divide, ratio modes: %, permille or ppm (default %)");
    sub.add_option("--unit", o->unit, "divide, signals of different units: the result's unit (default: the first's)");
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunArith(*o); });
});

} // namespace

} // namespace ws::cli
