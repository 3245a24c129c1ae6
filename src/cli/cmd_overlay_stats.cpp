// wavesifter-cli overlay-stats CHART.ODX [--signals I,J] [--from T --to T] [--interpolate] -o OUT.STO
// [--csv OUT.csv]: statistics across the overlaid signals of one unit at every time stamp.
#include <iostream>
#include <memory>
#include <sstream>

#include "app/overlay_statistics.h"
#include "cli/command.h"
#include "core/errors.h"
#include "events/event_text.h"

namespace ws::cli {

namespace {

// An empty signals string, from or to leaves the choice to OverlayStatisticsToChart. An empty csv
// means no CSV file.
struct OverlayStatsOptions {
    std::string chart, signals, from, to, output, csv;
    bool interpolate = false;
};

// Empty text gives no bound. Text the ISO parser rejects throws an error that names the option.
std::optional<double> TimeOf(const std::string& text, const char* option) {
    if (text.empty()) return std::nullopt;
    double t = 0;
    if (!TryParseIsoDateTime(text, t))
        throw Error(std::string(option) + ": '" + text + "' is not a date-time (YYYY-MM-DDTHH:MM:SS.mmm)");
    return t;
}

// Splits at commas and parses each piece as a whole int. For example, "0,2" gives {0,2}. Empty
// text gives an empty list, which keeps the default selection. "0,,2" has an empty piece and
// "0,2x" has trailing text, and both fail.
std::vector<int32_t> IndexList(const std::string& text) {
    std::vector<int32_t> out;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ',')) {
        try {
            size_t used = 0;
            out.push_back(std::stoi(piece, &used));
            // Throwing here sends a partly parsed piece through the same catch as a stoi failure,
            // so every bad list gets one message.
            if (used != piece.size()) throw std::invalid_argument(piece);
        } catch (const std::exception&) {
            throw Error("--signals: '" + text + "' is not a list of signal indexes such as 0,2");
        }
    }
    return out;
}

void RunOverlayStats(const OverlayStatsOptions& o) {
    TOverlayStatisticsRequest request;
    request.Chart = o.chart;
    request.Signals = IndexList(o.signals);
    request.From = TimeOf(o.from, "--from");
    request.To = TimeOf(o.to, "--to");
    request.Interpolate = o.interpolate;
    request.Output = o.output;
    request.Csv = o.csv;
    const TOverlayStatisticsResult r = OverlayStatisticsToChart(request);
    // The CSV path is added to the message only when a CSV file was asked for.
    std::cout << "Wrote " << r.Rows << " time stamp(s) over " << r.Signals << " signal(s) to " << o.output;
    if (!o.csv.empty()) std::cout << " and " << o.csv;
    std::cout << "\n";
    SetExitCode(0);
}

const bool overlay_stats_registered = RegisterCommand(
    "overlay-stats", "Overlay statistics: statistics across overlaid signals of one unit at every time stamp (STO, optional CSV)",
    [](CLI::App& sub) {
        auto o = std::make_shared<OverlayStatsOptions>();
        sub.add_option("chart", o->chart, "Overlay chart (ODX)")->required();
        sub.add_option("--signals", o->signals, "Signal indexes, e.g. 0,2 (default: every signal with the unit of signal 0)");
        sub.add_option("--from", o->from, "Window start, YYYY-MM-DDTHH:MM[:SS[.mmm]] (default: the first point)");
        sub.add_option("--to", o->to, "Window end (default: the last point)");
        sub.add_flag("--interpolate", o->interpolate, "Interpolate the signals at each other's time stamps");
        sub.add_option("-o,--output", o->output, "Statistics chart to write (STO)")->required();
        sub.add_option("--csv", o->csv, "Also write one CSV row per time stamp");
        sub.callback([o] { RunOverlayStats(*o); });
    });

} // namespace

} // namespace ws::cli
