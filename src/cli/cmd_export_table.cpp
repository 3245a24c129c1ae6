// wavesifter-cli export-table CHART [--from T --to T] -o OUT.csv: the table beside a chart window's
// chart as a delimited text file.
#include <iostream>
#include <memory>
#include <optional>

#include "app/table_export.h"
#include "cli/command.h"
#include "core/errors.h"
#include "events/event_text.h"

namespace ws::cli {

namespace {

// Empty from and to leave the window open at that end.
struct TableOptions {
    std::string chart;
    std::string output;
    std::string from, to;
    int32_t signal = 0;
    std::string decimalSeparator;
};

// An empty option gives std::nullopt. Anything else must parse as an ISO date-time, or the error
// names the option and echoes the text.
std::optional<double> TimeOption(const std::string& text, const char* option) {
    if (text.empty()) return std::nullopt;
    double t = 0;
    if (!TryParseIsoDateTime(text, t))
        throw Error(std::string(option) + ": '" + text + "' is not a date-time (YYYY-MM-DDTHH:MM:SS.mmm)");
    return t;
}

void RunExportTable(const TableOptions& o) {
    TTableExportRequest request;
    request.Chart = o.chart;
    request.Output = o.output;
    request.From = TimeOption(o.from, "--from");
    request.To = TimeOption(o.to, "--to");
    // Used only for pattern charts, whose missing amplitudes come from this signal's points.
    request.PatternSignal = o.signal;
    request.DecimalSeparator = o.decimalSeparator;
    const TTableExportResult result = RunTableExport(request);
    // Reported as in export-events: detail lines to stderr, the outcome message on stdout or
    // stderr, and exit code 1 on failure.
    for (const auto& line : result.Export.Detail) std::cerr << line << "\n";
    (result.Export.Ok ? std::cout : std::cerr) << result.Export.Message << "\n";
    SetExitCode(result.Export.Ok ? 0 : 1);
}

const bool export_table_registered = RegisterCommand("export-table", "Export the table of a chart window as a delimited text file",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<TableOptions>();
    sub.add_option("chart", o->chart, "Chart or logger data file")->required();
    sub.add_option("-o,--output", o->output, "Delimited text file to write")->required();
    sub.add_option("--from", o->from, "First time, YYYY-MM-DDTHH:MM[:SS[.mmm]] (default: from the first row)");
    sub.add_option("--to", o->to, "Last time, YYYY-MM-DDTHH:MM[:SS[.mmm]] (default: to the last row)");
    sub.add_option("--signal", o->signal, "Pattern charts: the signal whose points give missing amplitudes (default 0)");
    sub.add_option("--decimal-separator", o->decimalSeparator, "Regional decimal separator (\",\" makes \";\" the field separator)");
    sub.callback([o] { RunExportTable(*o); });
});

} // namespace

} // namespace ws::cli
