// wavesifter-cli pattern-edit CHART [edits...] [--table] [-o OUT]: the editing gestures of the pattern
// chart window for scripts. Edits run in the order given, each writing its history entries; the chart is
// saved once at the end, and nothing is written when any edit fails.
#include <cmath>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/pattern_edit.h"
#include "cli/command.h"
#include "core/date_time.h"
#include "events/event_export.h"

namespace ws::cli {

namespace {

// Each kind of edit has its own vector. The order in which the edits were mixed on the command
// line is recovered later from the parse order.
struct EditOptions {
    std::string chart;
    std::vector<std::string> add, remove, editType, deleteType;
    int32_t signal = 0;
    bool removeOverlapping = false;
    bool table = false;
    bool json = false;
    std::string output;
};

// NaN becomes JSON null because JSON has no NaN. Other values are narrowed from long double to
// double.
nlohmann::json Number(long double v) { return std::isnan(v) ? nlohmann::json(nullptr) : nlohmann::json(static_cast<double>(v)); }

// With json the rows go out as an array of objects. Otherwise they print as a tab-separated table
// under a header line, with hit and amplitude formatted by ExtendedToStr.
void PrintTable(const std::vector<TPatternTableRow>& rows, bool json) {
    if (json) {
        nlohmann::json j = nlohmann::json::array();
        for (const auto& r : rows) {
            nlohmann::json e;
            e["PatternIndex"] = r.Index;
            e["PatternType"] = r.Type;
            e["PatternTypeIndex"] = r.TypeIndex;
            e["PatternStart"] = FormatIsoMs(r.Start);
            e["PatternEnd"] = FormatIsoMs(r.End);
            e["PatternHitPercent"] = Number(r.Hit);
            e["PatternAmplitude"] = Number(r.Amplitude);
            j.push_back(e);
        }
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    std::cout << "PatternIndex\tPatternType\tPatternTypeIndex\tPatternStart\tPatternEnd\tPatternHitPercent\tPatternAmplitude\n";
    for (const auto& r : rows)
        std::cout << r.Index << '\t' << r.Type << '\t' << r.TypeIndex << '\t' << FormatIsoMs(r.Start) << '\t'
                  << FormatIsoMs(r.End) << '\t' << ExtendedToStr(r.Hit) << '\t' << ExtendedToStr(r.Amplitude) << '\n';
}

// The edits in the order they were given on the command line.
std::vector<TPatternEdit> EditsInOrder(const EditOptions& o, const CLI::App& sub) {
    std::vector<TPatternEdit> edits;
    // The next counters, one per edit kind, index the four vectors. parse_order lists an option
    // once for each time it was given, so the k-th --add takes o.add[k]. For example, "--add A
    // --remove 2 --add B" yields Add A, Remove 2, Add B. at() throws if a count and its vector
    // ever disagree.
    size_t next[4] = {0, 0, 0, 0};
    for (const CLI::Option* opt : sub.parse_order()) {
        const std::string name = opt->get_name();
        if (name == "--add") edits.push_back({TPatternEditKind::Add, o.add.at(next[0]++)});
        else if (name == "--remove") edits.push_back({TPatternEditKind::Remove, o.remove.at(next[1]++)});
        else if (name == "--edit-type") edits.push_back({TPatternEditKind::EditType, o.editType.at(next[2]++)});
        else if (name == "--delete-type") edits.push_back({TPatternEditKind::DeleteType, o.deleteType.at(next[3]++)});
    }
    return edits;
}

void RunEdit(const EditOptions& o, const CLI::App& sub) {
    TPatternEditingRequest request;
    request.Chart = o.chart;
    request.Edits = EditsInOrder(o, sub);
    request.Signal = o.signal;
    request.RemoveOverlapping = o.removeOverlapping;
    request.Output = o.output;
    request.Table = o.table;
    const TPatternEditingResult result = RunPatternEditing(request);
    // With --table the table is printed, as JSON or text. Otherwise the summary line appears only
    // when the chart was saved and --json is off, so --json without --table prints nothing.
    if (o.table) PrintTable(result.Table, o.json);
    else if (result.Saved && !o.json)
        std::cout << "Saved " << result.Patterns << " occurrence(s) of " << result.Types << " pattern type(s) to "
                  << result.Written.string() << "\n";
    SetExitCode(0);
}

const bool pattern_edit_registered = RegisterCommand("pattern-edit", "Edit pattern types and occurrences of a pattern chart (PSX, MPX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<EditOptions>();
    sub.add_option("chart", o->chart, "Pattern chart (PSX or MPX)")->required();
    sub.add_option("--add", o->add,
                   "Add an occurrence by hand TYPE,START[,COMPONENT] (TYPE: name or #index; START ISO or @point; "
                   "the duration is the component's, else that of the type's last occurrence)");
    sub.add_option("--remove", o->remove, "Remove the occurrence of table row N (1-based)");
    sub.add_option("--edit-type", o->editType, "Change a pattern type TYPE,NEWNAME[,DESCRIPTION[,COLOR]]");
    sub.add_option("--delete-type", o->deleteType, "Delete a pattern type with all its occurrences (name or #index)");
    sub.add_option("--signal", o->signal, "The chart's current signal for @point and amplitudes (0 = first)");
    sub.add_flag("--remove-overlapping", o->removeOverlapping,
                 "An added occurrence replaces the occurrences of its type it overlaps (else it is refused)");
    sub.add_flag("--table", o->table, "Print the pattern table after the edits");
    sub.add_flag("--json", o->json, "The table as JSON");
    sub.add_option("-o,--output", o->output, "Write the edited chart here instead of over the original");
    // The subcommand is captured by reference because RunEdit reads its parse order when the
    // callback runs, after parsing.
    sub.callback([o, &sub] { RunEdit(*o, sub); });
});

} // namespace

} // namespace ws::cli
