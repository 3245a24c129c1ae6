// wavesifter-cli event-edit CHART [edits...] [--table] [-o OUT]: the editing gestures of the event chart
// window for scripts. Edits run in the order given; the chart is saved once at the end with its change
// report, and nothing is written when any edit fails.
#include <cmath>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "cli/command.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "events/event_chart_editor.h"
#include "events/event_export.h"
#include "events/event_text.h"

namespace ws::cli {

namespace {

struct EditOptions {
    std::string chart;
    std::vector<std::string> add, remove, newType, editType, deleteType;
    bool table = false;
    bool json = false;
    std::string output;
};

// "@N": the time of point N of the signal; otherwise an ISO date-time.
double ParseEventTime(const std::string& text, const TEventDocument& chart, int32_t signal) {
    if (!text.empty() && text[0] == '@') {
        int index = 0;
        if (!TryStrToInt(text.substr(1), index) || signal >= chart.ArrayCount() || index < 0 ||
            index >= chart.PointCount(signal))
            throw Error("No point " + text + " in the chart's signal");
        return chart.Point(signal, index).Time;
    }
    double t = 0;
    if (!TryParseIsoDateTime(text, t)) throw Error("'" + text + "' is not a date-time (YYYY-MM-DDTHH:MM:SS[.mmm] or @point)");
    return t;
}

int32_t TypeOrFail(const TEventDocument& chart, const std::string& text) {
    const int32_t t = FindEventType(chart, text);
    if (t < 0) throw Error("No event type \"" + text + "\"");
    return t;
}

int32_t ColorOrFail(const std::string& text) {
    int32_t c = 0;
    if (!TryParseColorText(text, c)) throw Error("'" + text + "' is not a colour");
    return c;
}

void AddEvent(TEventChartEditor& editor, const std::string& arg) {
    // TYPE,START,END: the type name may itself hold commas, the times never do.
    const size_t second = arg.rfind(',');
    const size_t first = second == std::string::npos || second == 0 ? std::string::npos : arg.rfind(',', second - 1);
    if (first == std::string::npos) throw Error("--add takes TYPE,START,END");
    TEventDocument& chart = editor.Chart();
    const int32_t type = TypeOrFail(chart, arg.substr(0, first));
    TEventData probe;
    probe.Type = type;
    const int32_t signal = SignalOfEvent(chart, probe);
    const double start = ParseEventTime(arg.substr(first + 1, second - first - 1), chart, signal);
    const double end = ParseEventTime(arg.substr(second + 1), chart, signal);
    if (!(end > start)) throw Error("The event must end after it starts: " + arg);
    editor.StartMarking(type, start);
    if (editor.FinishMarking(end) < 0) throw Error("The event was not added: " + arg);
}

void RemoveEvent(TEventChartEditor& editor, const std::string& text) {
    int row = 0;
    if (!TryStrToInt(text, row) || row < 1 || row > editor.Chart().EventCount())
        throw Error("No event row " + text + " (rows are 1 to " + std::to_string(editor.Chart().EventCount()) + ")");
    editor.RemoveEvent(row - 1);
}

void NewType(TEventChartEditor& editor, const std::string& arg) {
    const auto parts = SplitText(arg, ',');
    if (parts.empty() || parts[0].empty() || parts.size() > 3) throw Error("--new-type takes NAME[,PARAMETER[,COLOR]]");
    const std::string parameter = parts.size() > 1 ? parts[1] : NewEventTypeParameter;
    const int32_t color = parts.size() > 2 ? ColorOrFail(parts[2]) : 0;
    editor.AddEventType(parts[0], parameter, color);
}

void EditType(TEventChartEditor& editor, const std::string& arg) {
    const auto parts = SplitText(arg, ',');
    if (parts.size() < 2 || parts.size() > 4 || parts[1].empty())
        throw Error("--edit-type takes TYPE,NEWNAME[,PARAMETER[,COLOR]]");
    const int32_t t = TypeOrFail(editor.Chart(), parts[0]);
    const TEventDefinition* d = editor.Chart().EventDefinition(t);
    const std::string parameter = parts.size() > 2 ? parts[2] : d->Description;
    const int32_t color = parts.size() > 3 ? ColorOrFail(parts[3]) : d->Color;
    editor.EditEventType(t, parts[1], parameter, color);
}

void PrintTable(TEventDocument& chart, bool json) {
    const std::vector<TEventTableRow> rows = EventTable(chart);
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
            e["EventAmplitude"] = std::isnan(r.Amplitude) ? nlohmann::json(nullptr) : nlohmann::json(static_cast<double>(r.Amplitude));
            j.push_back(e);
        }
        std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return;
    }
    std::cout << "EventIndex\tEventType\tEventTypeIndex\tEventStart\tEventEnd\tEventPlayer\tEventLevel\tEventAmplitude\n";
    for (const auto& r : rows)
        std::cout << r.Index << '\t' << r.Type << '\t' << r.TypeIndex << '\t' << FormatIsoMs(r.Start) << '\t'
                  << FormatIsoMs(r.End) << '\t' << r.Player << '\t' << r.Level << '\t' << ExtendedToStr(r.Amplitude)
                  << '\n';
}

void RunEdit(const EditOptions& o, const CLI::App& sub) {
    ResultDataPtr document = OpenDocument(o.chart, LoadFull, KindBit(TFileKind::ESX) | KindBit(TFileKind::MEX), nullptr);
    auto* chart = dynamic_cast<TEventDocument*>(document.get());
    if (chart == nullptr) throw Error("Invalid file type");
    TEventChartEditor editor(*chart);

    // The edits in the order they were given on the command line.
    size_t next[5] = {0, 0, 0, 0, 0};
    int edits = 0;
    for (const CLI::Option* opt : sub.parse_order()) {
        const std::string name = opt->get_name();
        if (name == "--add") AddEvent(editor, o.add.at(next[0]++));
        else if (name == "--remove") RemoveEvent(editor, o.remove.at(next[1]++));
        else if (name == "--new-type") NewType(editor, o.newType.at(next[2]++));
        else if (name == "--edit-type") EditType(editor, o.editType.at(next[3]++));
        else if (name == "--delete-type") editor.DeleteEventType(TypeOrFail(editor.Chart(), o.deleteType.at(next[4]++)));
        else continue;
        ++edits;
    }
    const bool save = edits > 0 || !o.output.empty();
    if (save) {
        if (!o.output.empty()) chart->SetFileName(o.output);
        editor.Save();
    }
    if (o.table) PrintTable(*chart, o.json);
    else if (save && !o.json)
        std::cout << "Saved " << chart->EventCount() << " event(s) of " << chart->EventDefinitionCount() << " type(s) to "
                  << chart->FileName().string() << "\n";
    SetExitCode(0);
}

const bool reg = RegisterCommand("event-edit", "Add, remove and retype events of an event chart (ESX, MEX)",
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
    sub.callback([o, &sub] { RunEdit(*o, sub); });
});

} // namespace

} // namespace ws::cli
