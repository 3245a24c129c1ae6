/*
 * Exports the types and occurrences of a chart: events as delimited text or as a theme pair,
 * patterns as delimited text only. RunEventExport checks the request's shape, builds the regional
 * settings, and checks that the outputs differ from the chart and can be written. It then reads
 * the chart, or takes the given open one, and picks ExportEvents or ExportPatterns by the
 * document's type. Problems with writing come back as a failed TExportResult, while unsound
 * requests throw ws::Error; Outcome lists the written files only when the export reports Ok.
 */
#include "app/event_export.h"

#include <optional>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/output_rollback.h"
#include "core/regional_settings.h"

namespace ws {

namespace {

RegionalSettings RegionalOf(const TEventExportRequest& r) {
    RegionalSettings rs = Regional();
    if (!r.DecimalSeparator.empty()) {
        // Exactly one character: "," is accepted and ".." is rejected. An empty separator, date
        // format or time format keeps the program's setting.
        if (r.DecimalSeparator.size() != 1) throw Error("--decimal-separator takes one character");
        rs.DecimalSeparator = r.DecimalSeparator[0];
    }
    if (!r.DateFormat.empty()) rs.ShortDateFormat = r.DateFormat;
    if (!r.TimeFormat.empty()) rs.LongTimeFormat = r.TimeFormat;
    return rs;
}

template <class Types>
TExportTypeChecklist Checklist(const Types& types, const std::optional<std::vector<std::string>>& only, bool eventTypes) {
    // Type names are listed in definition order; they are narrowed to the named ones only when the
    // request gives a list.
    std::vector<std::string> names;
    for (const auto& d : types) names.push_back(d->Name);
    TExportTypeChecklist list(names, eventTypes);
    if (only) list.CheckNames(*only);
    return list;
}

TEventExportResult Outcome(TExportResult exported, std::vector<std::filesystem::path> files) {
    TEventExportResult result;
    if (exported.Ok) result.Written = std::move(files);
    result.Export = std::move(exported);
    return result;
}

// The variable file of the theme pair.
std::filesystem::path VvtFile(const TEventExportRequest& r) {
    // Without a theme output this is an empty path, so the VVT slot is skipped in CSV exports;
    // with a theme and no Vvt, the name comes from ProposedExportFile with ".VVT".
    return r.Theme.empty() ? std::filesystem::path() : r.Vvt.empty() ? ProposedExportFile(r.Theme, ".VVT") : r.Vvt;
}

// A file that cannot be written where it stands fails the export before anything is written, in the
// form of a failed write, with the file and the reason after the usual lines.
std::optional<TExportResult> UnwritableOutput(const std::vector<std::filesystem::path>& outputs) {
    for (const auto& file : outputs) {
        // The list always holds all three slots (CSV, ERG, VVT), and unused ones are empty.
        if (file.empty()) continue;
        try {
            CheckOutputWritable(file);
        } catch (const Error& e) {
            // The first unwritable file ends the check, and its reason comes after the fixed
            // message lines.
            return TExportResult{false, ExportFailedMessage, {UnableToWriteMessage, FileInUseMessage, e.what()}};
        }
    }
    return std::nullopt;
}

TEventExportResult ExportEvents(const TEventExportRequest& r, const TEventDocument& events, const RegionalSettings& rs) {
    const TExportTypeChecklist list = Checklist(events.EventDefinitions(), r.Types, true);
    if (!list.OkEnabled()) throw Error("The chart has no event types to export");
    if (!r.Csv.empty())
        return Outcome(ExportEventsCsv(r.Csv, events.EventDefinitions(), events.EventList(), list.Ticks(), rs), {r.Csv});
    const std::filesystem::path vvt = VvtFile(r);
    // An event record file written by this run goes again when its variable file fails.
    TOutputRollback rollback({r.Theme, vvt});
    TExportResult exported = ExportEventsTheme(r.Theme, vvt, events.EventDefinitions(), events.EventList(), list.Ticks());
    // Commit is reached only when the export reports Ok.
    if (exported.Ok) rollback.Commit();
    return Outcome(std::move(exported), {r.Theme, vvt});
}

TEventExportResult ExportPatterns(const TEventExportRequest& r, const TPatternDocument& patterns,
                                  const RegionalSettings& rs) {
    // A theme output with a pattern chart is rejected before any type is checked.
    if (!r.Theme.empty()) throw Error("The theme output is for event charts only");
    const TExportTypeChecklist list = Checklist(patterns.PatternDefinitions(), r.Types, false);
    if (!list.OkEnabled()) throw Error("The chart has no pattern types to export");
    return Outcome(ExportPatternsCsv(r.Csv, patterns.PatternDefinitions(), patterns.PatternList(), list.Ticks(), rs),
                   {r.Csv});
}

} // namespace

TEventExportResult RunEventExport(const TEventExportRequest& r) {
    // Both outputs, or neither, is an error.
    if (r.Csv.empty() == r.Theme.empty()) throw Error("Choose one output: --csv FILE or --theme FILE.ERG");
    if (!r.Vvt.empty() && r.Theme.empty()) throw Error("--vvt goes with --theme");
    const RegionalSettings rs = RegionalOf(r);
    const std::vector<std::filesystem::path> outputs{r.Csv, r.Theme, VvtFile(r)};
    CheckOutputsDistinct({r.Chart}, outputs);
    // A failed check returns with an empty Written list, and nothing has been opened or written.
    if (auto failed = UnwritableOutput(outputs)) return Outcome(std::move(*failed), {});

    ResultDataPtr document;
    // A given Source is used as it is; the file is then not opened and document stays empty.
    if (!r.Source)
        document = OpenDocument(r.Chart, LoadFull,
                                KindBit(TFileKind::ESX) | KindBit(TFileKind::MEX) | KindBit(TFileKind::PSX) |
                                    KindBit(TFileKind::MPX),
                                nullptr);
    const TWavesifterResultData* chart = r.Source ? r.Source : document.get();
    if (const auto* events = dynamic_cast<const TEventDocument*>(chart)) return ExportEvents(r, *events, rs);
    if (const auto* patterns = dynamic_cast<const TPatternDocument*>(chart))
        return ExportPatterns(r, *patterns, rs);
    throw Error(InvalidDataMessage);
}

} // namespace ws
