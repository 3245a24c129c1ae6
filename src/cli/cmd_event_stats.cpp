// wavesifter-cli event-stats CHART --type NAME --period P [--durations [--no-split]] [--whole-period]
// -o OUT.STE|STP [--csv OUT.csv]: amplitudes or durations of one event or pattern type per period.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>

#include "app/event_statistics.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/regional_settings.h"

namespace ws::cli {

TTimePeriod ParsePeriodOption(std::string_view text);  // cmd_stats.cpp

namespace {

// The periods of the stats command plus seconds ("30 Seconds", "Second").
TTimePeriod EventPeriodOption(const std::string& text) {
    // Lowercased and trimmed, then the leading digits are counted. For "30 Seconds", t is "30
    // seconds", digits is 2 and name is "seconds".
    std::string t = LowerCase(Trim(text));
    size_t digits = 0;
    while (digits < t.size() && std::isdigit(static_cast<unsigned char>(t[digits]))) ++digits;
    std::string name = Trim(std::string_view(t).substr(digits));
    // Only second periods are handled here. "Second" with no number keeps the value 1.
    if (name == "second" || name == "seconds" || name == "sec") {
        TTimePeriod p;
        p.Type = TTimePeriodType::tpSec;
        p.Value = 1;
        if (digits > 0) {
            // At most six digits are read, so stoll cannot overflow. "1234567 sec" reads 123456
            // and is rejected by the range check.
            const long long v = std::stoll(t.substr(0, std::min<size_t>(digits, 6)));
            if (v < 1 || v > 32767) throw Error("--period: the number must be between 1 and 32767");
            // The range check makes the narrowing to int32_t exact.
            p.Value = static_cast<int32_t>(v);
        }
        return p;
    }
    // Every other period goes to ParsePeriodOption with the original, unlowered text.
    return ParsePeriodOption(text);
}

struct EventStatsOptions {
    std::string chart, type, period;
    bool durations = false, noSplit = false, wholePeriod = false;
    std::string output, csv;
};

void RunEventStats(const EventStatsOptions& o) {
    // Checked before any request is built, so an invalid flag combination reads no file.
    if (o.noSplit && !o.durations) throw Error("--no-split needs --durations");
    TEventStatisticsRequest request;
    request.Chart = o.chart;
    request.TypeName = o.type;
    request.Period = EventPeriodOption(o.period);
    request.Durations = o.durations;
    // --no-split is inverted: by default a duration is split across the periods it spans.
    request.Split = !o.noSplit;
    request.UseWholePeriod = o.wholePeriod;
    request.Output = o.output;
    request.Csv = o.csv;
    const TEventStatisticsResult r = EventStatisticsToChart(request);
    // The period name is built from the parsed period, so "30 seconds" and "30 Seconds" print the
    // same way.
    std::cout << "Wrote " << r.PeriodCount << " period(s) of " << TTimeStatisticsFilter::PeriodName(request.Period.Value, request.Period.Type)
              << " (" << r.Kind << ") to " << o.output;
    // The CSV path is named only when --csv was given.
    if (!o.csv.empty()) std::cout << " and " << o.csv;
    std::cout << "\n";
    SetExitCode(0);
}

const bool event_stats_registered = RegisterCommand(
    "event-stats", "Event or pattern statistics per period: amplitudes or durations of one type (STE/STP, optional CSV)",
    [](CLI::App& sub) {
        auto o = std::make_shared<EventStatsOptions>();
        sub.add_option("chart", o->chart, "Event or pattern chart (ESX, MEX, PSX, MPX)")->required();
        sub.add_option("--type", o->type, "Event or pattern type name")->required();
        sub.add_option("--period", o->period,
                       "\"30 Seconds\", \"15 Minutes\", \"6 Hours\", \"1 Day\", \"Week\", \"Month\", \"Year\"")
            ->required();
        sub.add_flag("--durations", o->durations, "Durations in seconds instead of amplitudes");
        sub.add_flag("--no-split", o->noSplit, "Count each duration whole in one period instead of splitting it");
        sub.add_flag("--whole-period", o->wholePeriod, "Use whole period in Rel. dur.");
        sub.add_option("-o,--output", o->output, "Statistics chart to write (STE for events, STP for patterns)")->required();
        sub.add_option("--csv", o->csv, "Also write one CSV row per period");
        sub.callback([o] { RunEventStats(*o); });
    });

} // namespace

} // namespace ws::cli
