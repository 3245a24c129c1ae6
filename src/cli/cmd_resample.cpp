// wavesifter-cli resample CHART [--start T] --interval N(ms|s|min|h|d) [--signal I] -o OUT.SDX [--json]:
// "Set Sampling Rate", a signal re-timed onto a regular grid from a new start, as a signal chart.
#include <charconv>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/resample_signal.h"
#include "cli/command.h"
#include "core/errors.h"
#include "events/event_text.h"

namespace ws::cli {

namespace {

// An empty start means "not given"; interval stays text until ParseInterval splits it into number
// and unit.
struct ResampleOptions {
    std::string chart, output, start, interval;
    int signal = 0;
    bool json = false;
};

// "5s", "250ms", "2min", "1h", "1d"; a number alone counts milliseconds, as in the dialog.
void ParseInterval(const std::string& text, int64_t& value, TIntervalUnit& unit) {
    // The text is read in place through raw pointers; from_chars needs a [begin, end) range.
    const char* begin = text.data();
    const char* end = begin + text.size();
    // r.ptr marks where the digits stop and the unit begins: "250ms" gives 250 and "ms", "5" gives
    // 5 and an empty suffix. "-5s" parses as -5 because value is signed, and "1.5s" leaves the
    // unknown suffix ".5s".
    const auto r = std::from_chars(begin, end, value);
    const std::string suffix(r.ptr, end);
    // False when no digit was read ("s5") or when the number overflows int64_t; from_chars leaves
    // value unchanged in both cases.
    const bool number = r.ec == std::errc() && r.ptr != begin;
    bool known = true;
    if (suffix.empty() || suffix == "ms") unit = TIntervalUnit::Milliseconds;
    else if (suffix == "s") unit = TIntervalUnit::Seconds;
    else if (suffix == "min") unit = TIntervalUnit::Minutes;
    else if (suffix == "h") unit = TIntervalUnit::Hours;
    else if (suffix == "d") unit = TIntervalUnit::Days;
    else known = false;
    // One message covers a missing number, an unknown unit and values below 1, including the -5
    // that from_chars accepts.
    if (!number || !known || value < 1)
        throw Error("--interval: '" + text + "' is not a whole number of at least 1 followed by ms, s, min, h or d");
}

// The interval is parsed first, so a bad --interval throws before --start is read or any chart is
// touched. Without --start, request.Start keeps its default.
void RunResample(const ResampleOptions& o) {
    TResampleRequest request;
    ParseInterval(o.interval, request.Interval, request.Unit);
    if (!o.start.empty()) {
        double t = 0;
        if (!TryParseIsoDateTime(o.start, t))
            throw Error("--start: '" + o.start + "' is not a date-time (YYYY-MM-DDTHH:MM:SS.mmm)");
        request.Start = t;
    }
    request.Target.Chart = o.chart;
    request.Target.SignalIndex = o.signal;
    request.Target.Output = o.output;
    const TSignalActionResult result = ResampleSignalChart(request);
    // The summary reads the output chart's first point array back, rather than the input.
    const ArrayOfSignalPoint& points = result.Chart->PointArray(0);
    if (o.json) {
        nlohmann::json j;
        j["points"] = result.PointCount;
        // The reported start is the first written point's time, which shows the start actually
        // used when --start was omitted.
        j["start"] = FormatIsoMs(points.Points().front().Time);
        // Converts to milliseconds through IntervalUnitMs; "2min" gives 2 times
        // IntervalUnitMs(Minutes).
        j["intervalMs"] = request.Interval * IntervalUnitMs(request.Unit);
        j["output"] = o.output;
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        std::cout << "Wrote " << result.PointCount << " re-timed point(s) to " << o.output << "\n";
    }
    SetExitCode(0);
}

// Runs RegisterCommand during static initialization through the namespace-scope const.
const bool resample_registered = RegisterCommand("resample", "Re-time a signal onto a regular grid from a new start (SDX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<ResampleOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA)")->required();
    sub.add_option("--signal", o->signal, "Signal of the chart (0 = first)");
    sub.add_option("--start", o->start, "New start, YYYY-MM-DDTHH:MM[:SS[.mmm]] (default: the first point's time)");
    sub.add_option("--interval", o->interval, "Grid interval: N followed by ms, s, min, h or d (N alone: ms)")->required();
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--json", o->json, "Print a JSON summary");
    sub.callback([o] { RunResample(*o); });
});

} // namespace

} // namespace ws::cli
