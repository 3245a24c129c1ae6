// wavesifter-cli extract CHART --signal I [--from T] [--to T] -o OUT.SDX: a time window of one signal
// of a chart, or a signal made of the occurrences of one event or pattern type, as a signal chart.
#include <iostream>
#include <memory>

#include "app/extract_chart.h"
#include "cli/cli_user_interface.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "events/event_text.h"

namespace ws::cli {

namespace {

struct ExtractOptions {
    std::string chart;
    int signal = 0;
    std::string from, to;
    // The default "first" puts one point at the first point of each occurrence.
    std::string insert = "first";
    bool onOff = false;
    std::string association;
    std::string output;
    bool progress = false;
};

// An empty option yields 0, which the request receives as From or To. The help text gives the
// first and last point as the defaults.
TDateTime ParseTimeOption(const std::string& text, const char* option) {
    if (text.empty()) return 0;
    double t = 0;
    if (!TryParseIsoDateTime(text, t))
        throw Error(std::string(option) + ": '" + text + "' is not a date-time (YYYY-MM-DDTHH:MM:SS.mmm)");
    return t;
}

// Case-insensitive, so "MAX" and "Max" both give MaximumAmplitude.
TExtractInsertMode ParseInsertMode(const std::string& option) {
    const std::string text = LowerCase(option);
    if (text == "first") return TExtractInsertMode::FirstPoint;
    if (text == "middle") return TExtractInsertMode::MiddlePoint;
    if (text == "last") return TExtractInsertMode::LastPoint;
    if (text == "max") return TExtractInsertMode::MaximumAmplitude;
    if (text == "min") return TExtractInsertMode::MinimumAmplitude;
    throw Error("--insert must be first, middle, last, max or min");
}

void RunExtract(const ExtractOptions& o) {
    // An explicit empty value such as -o "" satisfies the parser's required check, so it is
    // rejected here.
    if (o.output.empty()) throw Error("No output file given (-o)");
    TExtractChartRequest request;
    request.From = ParseTimeOption(o.from, "--from");
    request.To = ParseTimeOption(o.to, "--to");
    request.InsertMode = ParseInsertMode(o.insert);
    request.OnOffSignal = o.onOff;
    request.Chart = o.chart;
    request.EntryIndex = o.signal;
    request.Association = o.association;
    request.Output = o.output;

    // ExtractToSignalChart runs its operations through this callback, which hands each one to
    // RunCliOperation with the --progress setting. o is captured by reference and outlives the
    // call.
    const TExtractChartResult result =
        ExtractToSignalChart(request, [&](const OperationFactory& f, TOperationInput& in) { return RunCliOperation(f, in, o.progress); });
    // After a cancel nothing more is printed, and this function leaves the exit code to
    // ReportCancelled.
    if (result.Cancelled) return ReportCancelled();
    std::cout << "Wrote " << result.PointCount << " point(s) of \"" << result.EntryName << "\" to " << o.output
              << "\n";
    SetExitCode(0);
}

const bool extract_registered = RegisterCommand("extract", "Extract a time window of a signal, or a signal from event or pattern occurrences (SDX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<ExtractOptions>();
    sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ESX, PSX, MEX, MPX, ODX, STA ...)")->required();
    // One index spans both lists. With 2 signals, index 2 is the chart's first event or pattern
    // type.
    sub.add_option("--signal", o->signal,
                   "Entry to extract: the chart's signals first (0 = first), then its event or pattern types");
    sub.add_option("--from", o->from, "Window start, YYYY-MM-DDTHH:MM[:SS[.mmm]] (default: from the first point)");
    sub.add_option("--to", o->to, "Window end, same form (default: to the last point)");
    sub.add_option("--insert", o->insert, "Type entries: point per occurrence at first, middle, last, or max/min (amplitude range)");
    sub.add_flag("--on-off", o->onOff, "Type entries: an on/off (1/0) signal, four points per occurrence");
    sub.add_option("--association", o->association, "Type entries with max/min: chart whose first signal gives the amplitude");
    sub.add_option("-o,--output", o->output, "Signal chart to write (SDX)")->required();
    sub.add_flag("--progress", o->progress, "Show progress on stderr even when it is not a terminal");
    sub.callback([o] { RunExtract(*o); });
});

} // namespace

} // namespace ws::cli
