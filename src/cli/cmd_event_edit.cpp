// wavesifter-cli event-edit CHART [edits...] [--table] [-o OUT]: the editing gestures of the event chart
// window for scripts. Edits run in the order given; the chart is saved once at the end with its change
// report, and nothing is written when any edit fails.
#include <cmath>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/event_editing.h"
#include "cli/command.h"
#include "core/regional_settings.h"
#include "events/event_export.h"

namespace ws::cli {

namespace {

struct EditOptions {
    std::string chart;
    // Each edit option is a vector because it may repeat. CLI11 keeps the values per option, so
    // EditsInOrder restores the order across options.
    std::vector<std::string> add, remove, newType, editType, deleteType;
    bool table = false;
    bool json = false;
    std::string output;
};

// Prints the same eight columns as JSON objects or as tab-separated text with a header row.
void PrintTable(const std::vector<TEventTableRow>& rows, bool json) {
    if (json) {
        nlohmann::json j = nlohmann::json::array();
        for (const auto& r : rows) {
            nlohmann::json e;
            e["EventIndex"] = r.Index;
            e["EventType"] = r.Type;
            e["EventTypeIndex"] = r.TypeIndex;
            e["EventStart"] = FormatIsoMs(r.Start);
            e["EventEnd"] = FormatIsoMs(r.End);
            e["EventPlayer"] = r.Player;
            e["EventLevel"] = r.Level;
            // A NaN amplitude becomes null. Any other amplitude is cast to a plain double for the
            // JSON value.
            e["EventAmplitude"] = std::isnan(r.Amplitude) ? nlohmann::json(nullptr) : nlohmann::json(static_cast<double>(r.Amplitude));
            j.push_back(e);
        }
        // Invalid UTF-8 in type or player names is replaced instead of making dump throw.
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    // The header names match the JSON keys, so both forms carry the same fields.
    std::cout << "EventIndex\tEventType\tEventTypeIndex\tEventStart\tEventEnd\tEventPlayer\tEventLevel\tEventAmplitude\n";
    for (const auto& r : rows)
        std::cout << r.Index << '\t' << r.Type << '\t' << r.TypeIndex << '\t' << FormatIsoMs(r.Start) << '\t'
                  << FormatIsoMs(r.End) << '\t' << r.Player << '\t' << r.Level << '\t' << ExtendedToStr(r.Amplitude)
                  << '\n';
}

// The edits in the order they were given on the command line.
std::vector<TEventEdit> EditsInOrder(const EditOptions& o, const CLI::App& sub) {
    std::vector<TEventEdit> edits;
    // next[i] counts the values already taken of add, remove, newType, editType and deleteType, in
    // that order.
    size_t next[5] = {0, 0, 0, 0, 0};
    // parse_order lists an option once per occurrence. "--add A --remove 2 --add B" yields Add(A),
    // Remove(2), Add(B); options such as --table match no branch and are skipped.
    for (const CLI::Option* opt : sub.parse_order()) {
        const std::string name = opt->get_name();
        if (name == "--add") edits.push_back({TEventEditKind::Add, o.add.at(next[0]++)});
        else if (name == "--remove") edits.push_back({TEventEditKind::Remove, o.remove.at(next[1]++)});
        else if (name == "--new-type") edits.push_back({TEventEditKind::NewType, o.newType.at(next[2]++)});
        else if (name == "--edit-type") edits.push_back({TEventEditKind::EditType, o.editType.at(next[3]++)});
        else if (name == "--delete-type") edits.push_back({TEventEditKind::DeleteType, o.deleteType.at(next[4]++)});
    }
    return edits;
}

// Builds the ordered edit list and hands everything to RunEventEditing. The result says whether
// the chart was saved.
void RunEdit(const EditOptions& o, const CLI::App& sub) {
    TEventEditingRequest request;
    request.Chart = o.chart;
    request.Edits = EditsInOrder(o, sub);
    request.Output = o.output;
    request.Table = o.table;
    const TEventEditingResult result = RunEventEditing(request);
    // With --table only the table is printed. Without --table, --json suppresses the save message,
    // and nothing is printed when the chart was not saved.
    if (o.table) PrintTable(result.Table, o.json);
    else if (result.Saved && !o.json)
        std::cout << "Saved " << result.Events << " event(s) of " << result.Types << " type(s) to "
                  << result.Written.string() << "\n";
    SetExitCode(0);
}

const bool event_edit_registered = RegisterCommand("event-edit", "Add, remove and retype events of an event chart (ESX, MEX)",
                                 [](CLI::App& sub) {
    auto o = std::make_shared<EditOptions>();
    sub.add_option("chart", o->chart, "Event chart (ESX or MEX)")->required();
    sub.add_option("--add", o->add, "Mark an event TYPE,START,END (TYPE: name or #index; times ISO or @point)");
    sub.add_option("--remove", o->remove, "Remove the event of table row N (1-based)");
    sub.add_option("--new-type", o->newType, "Add an event type NAME[,PARAMETER[,COLOR]]");
    sub.add_option("--edit-type", o->editType, "Change an event type TYPE,NEWNAME[,PARAMETER[,COLOR]]");
    sub.add_option("--delete-type", o->deleteType, "Delete an event type with all its events (name or #index)");
    sub.add_flag("--table", o->table, "Print the event table after the edits");
    sub.add_flag("--json", o->json, "The table as JSON");
    sub.add_option("-o,--output", o->output, "Write the edited chart here instead of over the original");
    // sub is captured by reference so that its parse_order can be read when the callback runs,
    // after parsing.
    sub.callback([o, &sub] { RunEdit(*o, sub); });
});

} // namespace

} // namespace ws::cli
