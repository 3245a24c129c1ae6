// wavesifter-cli tilt-angles CHART [--csv OUT]: pitch and roll of a tilt logger at every record.
#include <iostream>
#include <memory>

#include "app/mooring_line.h"
#include "cli/command.h"
#include "core/date_time.h"

namespace ws::cli {

namespace {

// Runs the tilt-angles subcommand: it builds a TTiltAnglesRequest from the chart and the optional
// CSV path and gets pitch and roll for each record. It then prints them as a tab-separated table
// or, when a CSV path was given, reports only how many records there were.
struct TiltAnglesOptions {
    std::string chart, csv;
};

void RunTiltAngles(const TiltAnglesOptions& o) {
    TTiltAnglesRequest request;
    request.Chart = o.chart;
    request.Csv = o.csv;
    const TTiltAnglesResult r = TiltAnglesOfChart(request);
    // The records are printed only when no --csv was given. Otherwise the request already carried
    // the path, and only the record count appears here.
    if (o.csv.empty()) {
        std::cout << "Number\tTime\tPitch\tRoll\n";
        for (const auto& t : r.Records)
            std::cout << t.Number << "\t" << FormatIsoMs(t.Time) << "\t" << t.Pitch << "\t" << t.Roll << "\n";
    } else {
        std::cout << "Wrote " << r.Records.size() << " record(s) to " << o.csv << "\n";
    }
    SetExitCode(0);
}

const bool tilt_angles_registered = RegisterCommand(
    "tilt-angles", "Pitch and roll of a tilt logger (channels Tilt-X, Tilt-Y, Tilt-Z) at every record",
    [](CLI::App& sub) {
        // Shared so that the callback, which captures it, still owns the options after setup
        // returns.
        auto o = std::make_shared<TiltAnglesOptions>();
        sub.add_option("chart", o->chart, "Logger data file or chart with the three tilt channels")->required();
        sub.add_option("--csv", o->csv, "Write Number,Time,Pitch,Roll rows here instead of printing them");
        sub.callback([o] { RunTiltAngles(*o); });
    });

} // namespace

} // namespace ws::cli
