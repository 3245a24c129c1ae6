// wavesifter-cli export-events CHART (--csv OUT | --theme OUT.ERG [--vvt OUT.VVT]) [--types NAME,...]:
// the "Export Events" button of event charts and the pattern export of pattern charts.
#include <iostream>
#include <memory>
#include <optional>

#include "app/event_export.h"
#include "cli/command.h"
#include "events/event_text.h"

namespace ws::cli {

namespace {

// Every field is text, and an empty string means the option was not given.
struct ExportOptions {
    std::string chart;
    std::string csv;
    std::string theme;
    std::string vvt;
    std::string types;
    std::string decimalSeparator;
    std::string dateFormat;
    std::string timeFormat;
};

// Empty text means no type filter (std::nullopt). "Rain,Wind" becomes the two names Rain and Wind.
std::optional<std::vector<std::string>> TypeNames(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return SplitText(text, ',');
}

// Failure is reported through the result, not by an exception. Detail lines always go to stderr,
// the message to stdout or stderr, and the exit code is 0 or 1.
void Report(const TExportResult& r) {
    for (const auto& line : r.Detail) std::cerr << line << "\n";
    (r.Ok ? std::cout : std::cerr) << r.Message << "\n";
    SetExitCode(r.Ok ? 0 : 1);
}

void RunExport(const ExportOptions& o) {
    TEventExportRequest request;
    request.Chart = o.chart;
    request.Csv = o.csv;
    request.Theme = o.theme;
    request.Vvt = o.vvt;
    request.Types = TypeNames(o.types);
    request.DecimalSeparator = o.decimalSeparator;
    request.DateFormat = o.dateFormat;
    request.TimeFormat = o.timeFormat;
    const TEventExportResult result = RunEventExport(request);
    // The theme pair names its two files first.
    if (!o.theme.empty())
        for (const auto& file : result.Written) std::cout << file.string() << "\n";
    // Reporting and the exit code depend only on result.Export.
    Report(result.Export);
}

const bool export_events_registered = RegisterCommand("export-events", "Export the types and events (or patterns) of a chart as CSV or theme files",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<ExportOptions>();
    sub.add_option("chart", o->chart, "Event or pattern chart (ESX, MEX, PSX, MPX)")->required();
    sub.add_option("--csv", o->csv, "Delimited text file to write");
    sub.add_option("--theme", o->theme, "Event record file (ERG) to write, with its variable file (VVT)");
    sub.add_option("--vvt", o->vvt, "Variable file (default: the ERG file's name with .VVT)");
    sub.add_option("--types", o->types, "Export only these types (comma-separated names)");
    sub.add_option("--decimal-separator", o->decimalSeparator, "Regional decimal separator (\",\" makes \";\" the field separator)");
    sub.add_option("--date-format", o->dateFormat, "Regional short date format (default dd.mm.yyyy)");
    sub.add_option("--time-format", o->timeFormat, "Regional long time format (default hh:nn:ss)");
    sub.callback([o] { RunExport(*o); });
});

} // namespace

} // namespace ws::cli
