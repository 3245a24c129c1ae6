// wavesifter-cli mooring-shape CHART.ODX --at T [--flexibility F] [--json]: the drawn mooring line at
// one instant: the Bézier chain, the loggers with their looseness, floating length, slack and center.
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/mooring_line.h"
#include "cli/command.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "events/event_text.h"

namespace ws::cli {

namespace {

struct MooringShapeOptions {
    std::string chart, at;
    double flexibility = 1;
    bool json = false;
};

// Each point becomes a two-element array [X, Y].
nlohmann::json PointJson(const TPlanePoint& p) { return nlohmann::json::array({p.X, p.Y}); }

void RunMooringShape(const MooringShapeOptions& o) {
    TMooringShapeRequest request;
    request.Chart = o.chart;
    // The instant is parsed straight into the request. No default is needed because --at is
    // required.
    if (!TryParseIsoDateTime(o.at, request.At))
        throw Error("--at: '" + o.at + "' is not a date-time (YYYY-MM-DDTHH:MM:SS.mmm)");
    request.Flexibility = o.flexibility;
    const TMooringShapeResult r = MooringShapeOfChart(request);
    const TMooringShape& s = r.Shape;
    nlohmann::json j;
    j["instant"] = r.Instant;
    j["time"] = FormatIsoMs(r.Time);
    j["floating"] = s.Floating;
    j["slack"] = s.Slack;
    j["center"] = s.CenterDepth;
    // A negative Slackest means there is no slackest logger, which gives JSON null. Otherwise
    // Slackest is a position in the shape's logger list, and LoggerIndex maps it to a row of
    // Names. For example, Slackest 1 with LoggerIndex {2,0} picks Names[0].
    j["slackest"] = s.Slackest < 0 ? nlohmann::json() : nlohmann::json(r.Names[static_cast<size_t>(s.LoggerIndex[static_cast<size_t>(s.Slackest)])]);
    j["line"] = nlohmann::json::array();
    for (const auto& p : s.Line) j["line"].push_back(PointJson(p));
    j["loggers"] = nlohmann::json::array();
    for (size_t i = 0; i < s.Loggers.size(); ++i) {
        // Loggers, Looseness and LoggerIndex are read in parallel by i. The value b is the
        // chart-side row used for both the name and the position.
        const auto b = static_cast<size_t>(s.LoggerIndex[i]);
        j["loggers"].push_back({{"name", r.Names[b]},
                                {"position", r.Positions[b]},
                                {"x", s.Loggers[i].X},
                                {"depth", s.Loggers[i].Y},
                                {"looseness", s.Looseness[i]}});
    }
    // The JSON object is built in every case but printed only with --json.
    if (o.json) {
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        // Text output labels the shape's Slack as "Looseness". Each logger's looseness is scaled
        // to a percentage, so 0.25 prints "25%".
        std::cout << FormatIsoMs(r.Time) << "  Floating: " << s.Floating << "  Looseness: " << s.Slack
                  << "  Center: " << s.CenterDepth << "\n";
        for (size_t i = 0; i < s.Loggers.size(); ++i)
            std::cout << r.Names[static_cast<size_t>(s.LoggerIndex[i])] << "\t" << s.Loggers[i].X << "\t"
                      << s.Loggers[i].Y << "\t" << s.Looseness[i] * 100 << "%\n";
    }
    SetExitCode(0);
}

const bool mooring_shape_registered = RegisterCommand(
    "mooring-shape", "The mooring line of a mooring-line chart at one instant (line points, loggers, looseness)",
    [](CLI::App& sub) {
        auto o = std::make_shared<MooringShapeOptions>();
        sub.add_option("chart", o->chart, "Mooring-line chart (ODX)")->required();
        sub.add_option("--at", o->at, "The instant: YYYY-MM-DDTHH:MM[:SS[.mmm]] (the last instant at or before it)")
            ->required();
        sub.add_option("--flexibility", o->flexibility, "Rope flexibility (default 1)");
        sub.add_flag("--json", o->json, "Print the shape as JSON");
        sub.callback([o] { RunMooringShape(*o); });
    });

} // namespace

} // namespace ws::cli
