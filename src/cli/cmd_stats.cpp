// wavesifter-cli stats CHART --signal I --period P [--time-weighted] -o OUT.STA [--csv OUT.csv]:
// time-averaging statistics of one signal, per period, as a statistics chart and optionally as CSV.
#include <cctype>
#include <charconv>
#include <iostream>
#include <memory>
#include <string_view>

#include "app/periodic_statistics.h"
#include "cli/cli_user_interface.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/regional_settings.h"

namespace ws::cli {

namespace {

// period stays raw text until ParsePeriodOption; csv empty means no CSV is written.
struct StatsOptions {
    std::string chart;
    int signal = 0;
    std::string period;
    bool timeWeighted = false, interpolate = false, showEmpty = false;
    std::string output, csv;
    bool progress = false;
};

// Narrows the view without copying, so the result points into the caller's storage. Each character
// is cast to unsigned char because isspace on a negative char is undefined.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Expects a lowercase full name and returns 0 for Monday through 6 for Sunday, or -1 for anything
// else, such as "mon".
int Weekday(const std::string& name) {
    static const char* const names[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i]) return i;
    return -1;
}

}  // namespace

// "1 Day", "6 Hours", "15 Minutes", "Week" (Monday first) or "Week Sunday", "Month", "2 Months",
// "Year", "100 Points", "Whole"; the number defaults to 1, names take any case, singular or plural.
TTimePeriod ParsePeriodOption(std::string_view text) {
    // Built once so that every malformed-text branch throws the same message quoting the input.
    const std::string error = "--period: '" + std::string(text) +
                              "' is no period (for example \"1 Day\", \"6 Hours\", \"Week\", \"Month\", \"100 Points\")";
    std::string_view rest = Trim(text);
    // Starts at 1, so "Day" reads as "1 Day"; hasValue records whether a number was actually
    // written.
    long long value = 1;
    bool hasValue = false;
    // A number is read only when the text starts with a digit, so "-1 Day" leaves "-1" as the name
    // and fails there.
    if (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
        // A count that overflows long long, such as twenty nines, throws the general error.
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (ec != std::errc()) throw Error(error);
        // "15 Minutes" leaves value 15 and rest "Minutes"; the trim also accepts "15Minutes".
        rest = Trim(rest.substr(static_cast<size_t>(end - rest.data())));
        hasValue = true;
    }
    // The first word becomes the name and the remainder becomes extra: "Week Sunday" gives "week"
    // and "sunday".
    const size_t blank = rest.find_first_of(" \t");
    std::string name = LowerCase(rest.substr(0, blank));
    const std::string extra = blank == std::string_view::npos ? std::string() : LowerCase(Trim(rest.substr(blank)));
    // Drops one trailing "s" for plurals: "hours" becomes "hour" and "mins" becomes "min". A lone
    // "s" is kept and then fails.
    if (name.size() > 1 && name.back() == 's') name.pop_back();

    TTimePeriod p;
    // Week is handled before the extra-word check because it is the only period that accepts a
    // second word. "1 Week" passes, "2 Weeks" throws, and without a day Value is 0, the Monday
    // index.
    if (name == "week") {
        if (hasValue && value != 1) throw Error("--period: a week period is one week; name its first day instead (\"Week Sunday\")");
        p.Type = TTimePeriodType::tpWeek;
        p.Value = extra.empty() ? 0 : Weekday(extra);
        // An unknown day such as "Week Funday" yields -1 from Weekday and throws.
        if (p.Value < 0) throw Error(error);
        return p;
    }
    // Any other period followed by a word, such as "1 Day extra", is rejected here.
    if (!extra.empty()) throw Error(error);
    if (name == "min" || name == "minute") p.Type = TTimePeriodType::tpMin;
    else if (name == "hour") p.Type = TTimePeriodType::tpHour;
    else if (name == "day") p.Type = TTimePeriodType::tpDay;
    else if (name == "month") p.Type = TTimePeriodType::tpMonth;
    else if (name == "year") p.Type = TTimePeriodType::tpYear;
    else if (name == "point") p.Type = TTimePeriodType::tpPoint;
    else if (name == "whole" && !hasValue) p.Type = TTimePeriodType::tpWhole;
    else throw Error(error);
    // Applies to every type except Week, which returned earlier. Whole passes because value keeps
    // its default of 1.
    if (value < 1 || value > 32767) throw Error("--period: the number must be between 1 and 32767");
    // Whole stores 0 rather than the default count.
    p.Value = p.Type == TTimePeriodType::tpWhole ? 0 : static_cast<int32_t>(value);
    return p;
}

namespace {

void RunStats(const StatsOptions& o) {
    // required() only checks that -o was given, so -o "" would otherwise get through.
    if (o.output.empty()) throw Error("No output file given (-o)");
    TPeriodicStatisticsRequest request;
    // The period is parsed before anything is read, so a bad --period fails fast.
    request.Period = ParsePeriodOption(o.period);
    request.Chart = o.chart;
    request.SignalIndex = o.signal;
    request.TimeWeighted = o.timeWeighted;
    request.Interpolate = o.interpolate;
    request.ShowEmptyPeriods = o.showEmpty;
    request.Output = o.output;
    request.Csv = o.csv;

    // Each long step runs through RunCliOperation, which shows progress on stderr when --progress
    // is given.
    const TPeriodicStatisticsResult result =
        PeriodicStatisticsToChart(request, [&](const OperationFactory& f, TOperationInput& in) { return RunCliOperation(f, in, o.progress); });
    // Cancelling returns through ReportCancelled without reaching SetExitCode(0).
    if (result.Cancelled) return ReportCancelled();
    std::cout << "Wrote " << result.PeriodCount << " period(s) of " << result.PeriodName << " to " << o.output;
    if (!o.csv.empty()) std::cout << " and " << o.csv;
    std::cout << "\n";
    SetExitCode(0);
}

// Runs RegisterCommand during static initialization through the namespace-scope const; the const
// is also what lets cmd_regression.cpp reuse ParsePeriodOption.
const bool stats_registered = RegisterCommand("stats", "Time-averaging statistics of one signal per period (STA, optional CSV)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<StatsOptions>();
    sub.add_option("chart", o->chart, "Chart file with signals (SDX, DAT, ODX, STA ...)")->required();
    sub.add_option("--signal", o->signal, "Signal index (0 = first)");
    sub.add_option("--period", o->period,
                   "\"15 Minutes\", \"6 Hours\", \"1 Day\", \"Week\" (or \"Week Sunday\"), \"Month\", \"Year\", \"100 Points\", \"Whole\"")
        ->required();
    sub.add_flag("--time-weighted", o->timeWeighted, "Time weighted statistics");
    sub.add_flag("--interpolate", o->interpolate, "Interpolate period boundaries");
    sub.add_flag("--show-empty", o->showEmpty, "Show empty periods (all statistics 0)");
    sub.add_option("-o,--output", o->output, "Statistics chart to write (STA)")->required();
    sub.add_option("--csv", o->csv, "Also write one CSV row per period");
    sub.add_flag("--progress", o->progress, "Show progress on stderr even when it is not a terminal");
    sub.callback([o] { RunStats(*o); });
});

} // namespace

} // namespace ws::cli
