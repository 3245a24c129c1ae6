// wavesifter-cli export-events CHART (--csv OUT | --theme OUT.ERG [--vvt OUT.VVT]) [--types NAME,...]:
// the "Export Events" button of event charts and the pattern export of pattern charts.
#include <iostream>
#include <memory>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "events/event_export.h"
#include "events/event_text.h"

namespace ws::cli {

namespace {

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

std::vector<std::string> TypeNames(const std::string& text) { return text.empty() ? std::vector<std::string>{} : SplitText(text, ','); }

void Report(const TExportResult& r) {
    for (const auto& line : r.Detail) std::cerr << line << "\n";
    (r.Ok ? std::cout : std::cerr) << r.Message << "\n";
    SetExitCode(r.Ok ? 0 : 1);
}

void RunExport(const ExportOptions& o) {
    if (o.csv.empty() == o.theme.empty()) throw Error("Choose one output: --csv FILE or --theme FILE.ERG");
    if (!o.vvt.empty() && o.theme.empty()) throw Error("--vvt goes with --theme");
    RegionalSettings rs = Regional();
    if (!o.decimalSeparator.empty()) {
        if (o.decimalSeparator.size() != 1) throw Error("--decimal-separator takes one character");
        rs.DecimalSeparator = o.decimalSeparator[0];
    }
    if (!o.dateFormat.empty()) rs.ShortDateFormat = o.dateFormat;
    if (!o.timeFormat.empty()) rs.LongTimeFormat = o.timeFormat;

    ResultDataPtr document = OpenDocument(o.chart, LoadFull,
                                          KindBit(TFileKind::ESX) | KindBit(TFileKind::MEX) | KindBit(TFileKind::PSX) |
                                              KindBit(TFileKind::MPX),
                                          nullptr);
    if (auto* events = dynamic_cast<TEventDocument*>(document.get())) {
        std::vector<std::string> names;
        for (const auto& d : events->EventDefinitions()) names.push_back(d->Name);
        TExportTypeChecklist list(names, true);
        if (!o.types.empty()) list.CheckNames(TypeNames(o.types));
        if (!list.OkEnabled()) throw Error("The chart has no event types to export");
        if (!o.csv.empty()) {
            Report(ExportEventsCsv(o.csv, events->EventDefinitions(), events->EventList(), list.Ticks(), rs));
        } else {
            const std::filesystem::path vvt = o.vvt.empty() ? ProposedExportFile(o.theme, ".VVT") : std::filesystem::path(o.vvt);
            const TExportResult r = ExportEventsTheme(o.theme, vvt, events->EventDefinitions(), events->EventList(), list.Ticks());
            if (r.Ok) std::cout << o.theme << "\n" << vvt.string() << "\n";
            Report(r);
        }
        return;
    }
    if (auto* patterns = dynamic_cast<TPatternDocument*>(document.get())) {
        if (!o.theme.empty()) throw Error("The theme output is for event charts only");
        std::vector<std::string> names;
        for (const auto& d : patterns->PatternDefinitions()) names.push_back(d->Name);
        TExportTypeChecklist list(names, false);
        if (!o.types.empty()) list.CheckNames(TypeNames(o.types));
        if (!list.OkEnabled()) throw Error("The chart has no pattern types to export");
        Report(ExportPatternsCsv(o.csv, patterns->PatternDefinitions(), patterns->PatternList(), list.Ticks(), rs));
        return;
    }
    throw Error(InvalidDataMessage);
}

const bool reg = RegisterCommand("export-events", "Export the types and events (or patterns) of a chart as CSV or theme files",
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
