// wavesifter-cli histogram CHART (--signal I | --type NAME [--durations]) [--from T --to T]
// [--bins N | --bin FROM:TO[:NAME]...] [--json] [--csv OUT.csv]: the data statistics and the histogram
// of one signal or of one event or pattern type over a time window.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/histogram.h"
#include "cli/command.h"
#include "core/errors.h"
#include "events/event_text.h"

namespace ws::cli {

namespace {

// The signal is optional so that index 0 can be told apart from "not given". The bin count is kept
// as text so ParseBinCount can apply its own rules, and --bin can be repeated.
struct HistogramOptions {
    std::string chart;
    std::optional<int32_t> signal;
    std::string type;
    bool durations = false;
    std::string from, to;
    std::string bins;
    std::vector<std::string> bin;
    bool json = false;
    std::string csv;
    std::string decimalSeparator = ".";
};

// With empty text this returns the fallback, which is the value the request's window already
// holds. Otherwise it parses ISO date-time text and throws on failure.
double TimeOption(const std::string& text, const char* option, double fallback) {
    if (text.empty()) return fallback;
    double t = 0;
    if (!TryParseIsoDateTime(text, t))
        throw Error(std::string(option) + ": '" + text + "' is not a date-time (YYYY-MM-DDTHH:MM:SS.mmm)");
    return t;
}

// std::from_chars has to consume the whole piece. An empty piece, trailing characters, a leading
// '+' or space, or an out-of-range value all raise the same error, which quotes the full --bin
// text.
double NumberOf(std::string_view text, const std::string& whole) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw Error("--bin: '" + whole + "' is not FROM:TO[:NAME] with two numbers");
    return v;
}

// Only the first two colons split the text. For example, "0:10" gives From 0, To 10 and Name
// "[MID]", while "0:10:a:b" gives Name "a:b".
THistogramBin BinOption(const std::string& text) {
    const size_t a = text.find(':');
    if (a == std::string::npos) throw Error("--bin: '" + text + "' is not FROM:TO[:NAME] with two numbers");
    const size_t b = text.find(':', a + 1);
    THistogramBin bin;
    bin.From = NumberOf(std::string_view(text).substr(0, a), text);
    // The To piece runs from after the first colon up to the second colon, which is b - a - 1
    // characters, or to the end of the text when there is no second colon.
    bin.To = NumberOf(std::string_view(text).substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1), text);
    bin.Name = b == std::string::npos ? "[MID]" : text.substr(b + 1);
    return bin;
}

nlohmann::ordered_json StatisticsJson(const THistogramStatistics& s) {
    return {{"max", s.Max},         {"min", s.Min},           {"range", s.Range},       {"points", s.Points},
            {"mean", s.Mean},       {"median", s.Median},     {"mode", s.Mode},         {"stdDev", s.StdDev},
            {"variance", s.Variance}, {"total", s.Total},     {"rsd", s.RSD},           {"kurtosis", s.Kurtosis},
            {"skewness", s.Skewness}};
}

void PrintText(const THistogramResult& r) {
    // For an empty source, default-constructed statistics are printed instead of the histogram's.
    const THistogramStatistics& s = r.Source.Empty() ? THistogramStatistics{} : r.Histogram.Statistics;
    const int32_t d = r.Source.Decimals;
    std::cout << r.Source.Title << "\n";
    std::cout << "Max: " << FormatFixed(s.Max, d) << "\nMin: " << FormatFixed(s.Min, d) << "\nRange: "
              << FormatFixed(s.Range, d) << "\nPoints: " << s.Points << "\nMean: " << FormatFixed(s.Mean, d)
              << "\nMedian: " << FormatFixed(s.Median, d) << "\nMode: " << FormatFixed(s.Mode, d)
              << "\nStd. Dev: " << FormatFixed(s.StdDev, d) << "\nVariance: " << FormatFixed(s.Variance, d)
              << "\nTotal: " << FormatFixed(s.Total, d) << "\nRSD: " << FormatFixed(s.RSD, d) << "\n";
    for (const auto& row : HistogramTableRows(r.Histogram, d)) {
        // The cells of each row are tab-separated, with no leading tab.
        for (size_t i = 0; i < row.size(); ++i) std::cout << (i ? "\t" : "") << row[i];
        std::cout << "\n";
    }
    std::cout << "Not counted: " << r.Histogram.Counts.NotCounted << "\n";
}

void RunHistogram(const HistogramOptions& o) {
    // The two sides are equal both when both options are given and when neither is, so exactly one
    // of --signal and --type is required.
    if (o.signal.has_value() == !o.type.empty()) throw Error("Give either --signal I or --type NAME");
    if (o.durations && o.type.empty()) throw Error("--durations needs --type NAME");
    if (!o.bins.empty() && !o.bin.empty()) throw Error("Give either --bins N or --bin FROM:TO[:NAME]");
    // Only the first character is passed on, so longer or empty separators are refused here.
    if (o.decimalSeparator.size() != 1) throw Error("--decimal-separator must be one character");
    THistogramRequest request;
    request.Chart = o.chart;
    request.SignalIndex = o.signal;
    request.TypeName = o.type;
    request.Durations = o.durations;
    request.Window.From = TimeOption(o.from, "--from", request.Window.From);
    request.Window.To = TimeOption(o.to, "--to", request.Window.To);
    // The text goes to ParseBinCount, which the help text says maps "250" to 100 and other text to
    // 1.
    if (!o.bins.empty()) request.BinCount = ParseBinCount(o.bins);
    for (const std::string& b : o.bin) request.Bins.push_back(BinOption(b));
    request.Csv = o.csv;
    request.DecimalSeparator = o.decimalSeparator[0];

    const THistogramResult r = HistogramOfChart(request);
    if (o.json) {
        nlohmann::ordered_json bins = nlohmann::ordered_json::array();
        const THistogram& h = r.Histogram;
        // Counts.Counts is indexed in parallel with Bins, one count for each bin.
        for (size_t i = 0; i < h.Bins.size(); ++i)
            bins.push_back({{"from", h.Bins[i].From},
                            {"to", h.Bins[i].To},
                            {"name", BinLabel(h.Bins[i], r.Source.Decimals)},
                            {"count", h.Counts.Counts[i]},
                            {"percent", BinPercent(h.Counts.Counts[i], h.Counts.Counted)}});
        // ordered_json keeps keys in insertion order. Unlike PrintText, this uses h.Statistics
        // without checking r.Source.Empty().
        nlohmann::ordered_json out = {{"statistics", StatisticsJson(h.Statistics)}, {"bins", bins}, {"notCounted", h.Counts.NotCounted}};
        std::cout << out.dump() << "\n";
    } else {
        PrintText(r);
    }
    SetExitCode(0);
}

// Registers the subcommand; the shared_ptr captured by the callback keeps the bound option fields
// alive.
const bool histogram_registered = RegisterCommand(
    "histogram", "Data statistics and histogram of one signal or of one event/pattern type (optional CSV of the bins)",
    [](CLI::App& sub) {
        auto o = std::make_shared<HistogramOptions>();
        sub.add_option("chart", o->chart, "Chart file (SDX, DAT, ODX, STA, ESX, PSX, MEX, MPX ...)")->required();
        sub.add_option("--signal", o->signal, "Signal index (0 = first)");
        sub.add_option("--type", o->type, "Event or pattern type name");
        sub.add_flag("--durations", o->durations, "The type's durations in seconds instead of its amplitudes");
        sub.add_option("--from", o->from, "Window start, YYYY-MM-DDTHH:MM[:SS[.mmm]] (default: the first value)");
        sub.add_option("--to", o->to, "Window end, YYYY-MM-DDTHH:MM[:SS[.mmm]] (default: the last value)");
        sub.add_option("--bins", o->bins, "Number of equal-width bins (1 to 100; \"250\" gives 100, text gives 1)");
        sub.add_option("--bin", o->bin, "A bin FROM:TO[:NAME] (repeat; NAME may be [MID], [MIN], [MAX])");
        sub.add_flag("--json", o->json, "Print the statistics and bins as JSON");
        sub.add_option("--csv", o->csv, "Write the bin table (From, To, Name, %, Value) as CSV");
        sub.add_option("--decimal-separator", o->decimalSeparator,
                       "Decimal separator of the CSV's numbers' reader: \",\" makes \";\" the field separator");
        sub.callback([o] { RunHistogram(*o); });
    });

} // namespace

} // namespace ws::cli
