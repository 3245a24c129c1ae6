// wavesifter-cli import TEXTFILE: a single-file project from a delimited text file.
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/command_projects.h"
#include "app/data_root_request.h"
#include "app/text_import.h"
#include "cli/command.h"
#include "core/date_time.h"
#include "core/errors.h"
#include "model/signal_definition_manager.h"

namespace ws::cli {

namespace {

// Defaults: tab separator, times from the file, an interval of 1 s, dmy dates with a dot, a colon
// in times and a decimal comma. home is optional so an empty --home can be told apart from not
// giving one.
struct ImportOptions {
    std::string source;
    std::string name;
    std::string separator = "tab";
    bool numbers = false;
    std::string time = "file";
    std::string start;
    int64_t interval = 1;
    std::string intervalUnit = "s";
    bool separate = false;
    std::string dateOrder = "dmy";
    std::string dateSep = "dot";
    std::string timeSep = "colon";
    std::string decimal = "comma";
    bool comments = false;
    std::vector<std::string> channels;
    std::optional<std::string> home;
    bool overwrite = false;
    bool json = false;
};

// "YYYY-MM-DD HH:MM:SS" (the seconds may be left out).
int64_t StartMicros(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    // Each %n stores the number of characters read so far. If the seconds are missing, the scan
    // stops with n = 5, used at the end of the minutes and s still 0. With seconds, n is 6 and
    // used moves past them.
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%n:%2d%n", &y, &mo, &d, &h, &mi, &used, &s, &used);
    // Comparing used with the text length rejects trailing characters, including a dangling ":"
    // after the minutes. The date and time are also checked against the calendar.
    if (n < 5 || static_cast<size_t>(used) != text.size() || !IsValidDate(y, mo, d) || !IsValidTime(h, mi, s, 0))
        throw Error("Invalid start \"" + text + "\": expected \"YYYY-MM-DD HH:MM:SS\"");
    return TImportDataReader::ToMicros(y, mo, d, h, mi, s);
}

// UNIT[:DECIMALS[:inverted]]
TImportChannel Channel(const std::string& text) {
    TImportChannel c;
    std::string unit = text;
    const std::string inverted = ":inverted";
    // The ":inverted" suffix is removed only when the text is longer than the suffix itself.
    if (unit.size() > inverted.size() && unit.compare(unit.size() - inverted.size(), inverted.size(), inverted) == 0) {
        c.Inverted = true;
        unit.resize(unit.size() - inverted.size());
    }
    // The last remaining colon separates the decimals. For example, "C:2:inverted" gives Inverted
    // true, Decimals 2 and unit "C", while "C:inverted" is refused because inversion needs
    // decimals.
    const size_t colon = unit.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = unit.substr(colon + 1);
        // Because only one or two plain digits get through, std::stoi below cannot fail.
        if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
            throw Error("Invalid channel \"" + text + "\": expected UNIT[:DECIMALS[:inverted]] with decimals 0 to 15");
        c.Decimals = std::stoi(digits);
        unit.resize(colon);
    } else if (c.Inverted) {
        throw Error("Invalid channel \"" + text + "\": expected UNIT[:DECIMALS[:inverted]]");
    }
    // The unit name is looked up in the SignalDefinitionManager catalogue, and a null result is
    // reported as an unknown unit.
    c.Unit = ImportUnitByName(SignalDefinitionManager(), unit);
    if (!c.Unit) throw Error("Unknown unit \"" + unit + "\" (a unit name of the unit catalogue)");
    return c;
}

TImportSettings Settings(const ImportOptions& o) {
    // The map keys are exactly the names that CLI::IsMember allows for these options, so each
    // .at() call finds every value the parser lets through.
    static const std::map<std::string, TImportSeparator> separators = {
        {"tab", TImportSeparator::Tab}, {"space", TImportSeparator::Space},
        {"semicolon", TImportSeparator::Semicolon}, {"comma", TImportSeparator::Comma}};
    static const std::map<std::string, TImportTimeSource> times = {
        {"file", TImportTimeSource::FileColumns}, {"fixed", TImportTimeSource::FixedRate},
        {"start", TImportTimeSource::StartTime}};
    static const std::map<std::string, TImportIntervalUnit> units = {
        {"ms", TImportIntervalUnit::Milliseconds}, {"s", TImportIntervalUnit::Seconds},
        {"min", TImportIntervalUnit::Minutes}, {"h", TImportIntervalUnit::Hours}, {"d", TImportIntervalUnit::Days}};
    TImportSettings s;
    s.Separator = separators.at(o.separator);
    s.MeasurementNumbers = o.numbers;
    s.TimeSource = times.at(o.time);
    s.Comments = o.comments;
    s.SeparateDateTime = o.separate;
    // The settings use 0 for the defaults: anything other than "mdy", "slash"/"dash" or "dot" maps
    // to 0.
    s.DateOrder = o.dateOrder == "mdy" ? 1 : 0;
    s.DateSeparator = o.dateSep == "slash" ? 1 : o.dateSep == "dash" ? 2 : 0;
    s.TimeSeparator = o.timeSep == "dot" ? 1 : 0;
    s.DecimalPoint = o.decimal == "dot" ? 1 : 0;
    s.IntervalCount = o.interval;
    s.IntervalUnit = units.at(o.intervalUnit);
    // --start is required with --time start and refused with every other time source.
    if (s.TimeSource == TImportTimeSource::StartTime) {
        if (o.start.empty()) throw Error("--time start needs --start \"YYYY-MM-DD HH:MM:SS\"");
        s.StartMicros = StartMicros(o.start);
    } else if (!o.start.empty()) {
        throw Error("--start is only used with --time start");
    }
    return s;
}

void RunImport(const ImportOptions& o) {
    // The project manager works under the data root resolved from --home.
    TCommandProjects projects(DataRootForHomeOption(o.home));
    TTextImportRequest request;
    request.SourceFile = o.source;
    request.Name = o.name;
    request.Settings = Settings(o);
    // Channels keep the order of the --channel options, one per value column.
    for (const auto& text : o.channels) request.Channels.push_back(Channel(text));
    // Without --overwrite an existing project is kept (the question's default answer is No).
    request.Overwrite = o.overwrite;
    const TTextImportResult result = ImportTextFile(projects.Manager(), request);
    // A null Project is reported as an existing project that was kept.
    if (!result.Project) throw Error("Project already exists: " + result.ProjectFile.string() + " (use --overwrite)");
    if (o.json) {
        nlohmann::json j;
        j["project"] = result.ProjectFile.string();
        j["rows"] = result.Summary.Rows;
        j["values"] = result.Summary.Values;
        j["warnings"] = result.Summary.Warnings;
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        // In text mode, warnings go to stderr prefixed with the source file; in JSON they are part
        // of the printed object.
        for (const auto& w : result.Summary.Warnings) std::cerr << o.source << ": " << w << "\n";
        std::cout << result.ProjectFile.string() << "\n";
    }
    // stdout is flushed before the exit code is set.
    std::cout.flush();
    SetExitCode(0);
}

// Registers the subcommand; the callback captures the shared_ptr so the bound option fields
// outlive this setup lambda.
const bool import_registered = RegisterCommand("import", "Create a single-file project from a delimited text file", [](CLI::App& sub) {
    auto o = std::make_shared<ImportOptions>();
    sub.add_option("textfile", o->source, "Delimited text file")->required();
    sub.add_option("--name", o->name, "Project name")->required();
    sub.add_option("--separator", o->separator, "Column separator (default tab)")
        ->check(CLI::IsMember({"tab", "space", "semicolon", "comma"}));
    sub.add_flag("--numbers", o->numbers, "Measurement numbers included as first column");
    sub.add_option("--time", o->time, "Times from the file's first column(s), a fixed rate in the file, or --start")
        ->check(CLI::IsMember({"file", "fixed", "start"}));
    sub.add_option("--start", o->start, "Start time \"YYYY-MM-DD HH:MM:SS\" (with --time start)");
    sub.add_option("--interval", o->interval, "Interval between rows, a positive whole number (with --time start)");
    sub.add_option("--interval-unit", o->intervalUnit, "Unit of the interval (default s)")
        ->check(CLI::IsMember({"ms", "s", "min", "h", "d"}));
    sub.add_flag("--separate", o->separate, "Date and time are separate columns");
    sub.add_option("--date-order", o->dateOrder, "Date order (default dmy)")->check(CLI::IsMember({"dmy", "mdy"}));
    sub.add_option("--date-sep", o->dateSep, "Date separator (default dot)")
        ->check(CLI::IsMember({"dot", "slash", "dash"}));
    sub.add_option("--time-sep", o->timeSep, "Time separator (default colon)")->check(CLI::IsMember({"colon", "dot"}));
    sub.add_option("--decimal", o->decimal, "Decimal point (default comma)")->check(CLI::IsMember({"comma", "dot"}));
    sub.add_flag("--comments", o->comments, "Last column included as data point comments");
    sub.add_option("--channel", o->channels, "UNIT[:DECIMALS[:inverted]], one per value column, in order")
        ->required();
    sub.add_option("--home", o->home, "Data root (default: WAVESIFTER_HOME, ...)");
    sub.add_flag("--overwrite", o->overwrite, "Replace a project of the same name");
    sub.add_flag("--json", o->json, "Print the project, row and value counts and warnings as JSON");
    sub.callback([o] { RunImport(*o); });
});

} // namespace

} // namespace ws::cli
