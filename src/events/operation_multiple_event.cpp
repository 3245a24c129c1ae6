/*
 * Combines event charts into one multi-event chart and drives the dialog that picks the sources.
 * CombineEventCharts and TOperationMultipleEvent::Run take the same path: ValidateCharts, then a
 * fresh full-load result whose project ResultProject picks, then Combine to copy signals, types
 * and events, then AppendMultiEventHistory, which reads back the signals Combine added. Run
 * spreads these over the operation's steps, so the result pointer created in one step is used by
 * the later ones. TMultiEventSourceList keeps one check flag per source and a project filter built
 * from the sources, and asks to save an open, modified file before it may be checked.
 */
#include "events/operation_multiple_event.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "events/event_chart_editor.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// Rejects an empty list, a one-chart list and any null entry before anything is dereferenced, so
// later code can use front() and *charts[i] without further checks.
void ValidateCharts(const std::vector<TSignalEventChartData*>& charts) {
    if (charts.size() < 2) throw Error("At least two event charts are needed for a multi-event chart");
    for (const auto* c : charts)
        if (c == nullptr) throw Error("Invalid data");
}

// The shared project when every chart has the same one, else the caller's current project; e.g.
// charts from projects A, A and B give the current project.
TWavesifterProject* ResultProject(const std::vector<TSignalEventChartData*>& charts, TWavesifterProject* current) {
    TWavesifterProject* first = charts.front()->Project();
    for (const auto* c : charts)
        if (c->Project() != first) return current;
    return first;
}

// Each source i adds exactly one signal (copied from its first definition and first point array
// only), one header, its history, its types and its events; signal indices therefore follow source
// order, which AppendMultiEventHistory relies on.
void Combine(TMultiEventChartData& result, const std::vector<TSignalEventChartData*>& charts) {
    for (size_t i = 0; i < charts.size(); ++i) {
        TSignalEventChartData& source = *charts[i];
        // A chart loaded in summary mode is reloaded here so that the points and events copied
        // below are complete.
        if (!source.IsFullyLoaded()) source.ReloadFully();
        const TSignalDefinition* definition = source.Definition(0);
        if (definition == nullptr || source.ArrayCount() == 0)
            throw Error("The event chart " + source.ShortFileName() + " has no signal");
        // 1-based prefix for the type names: type "X" of the second source becomes "2X", which
        // keeps types from different sources apart.
        const std::string n = std::to_string(i + 1);
        const int32_t signal = result.AddSignal(definition->Copy(true));
        TChartFileHeader* header = result.AddEmptyHeader();
        header->Created = Now();
        header->Recorder = source.ShortFileName();
        result.MergeHistory(source.OperationHistory());
        ArrayOfSignalPoint& target = result.PointArray(signal);
        const ArrayOfSignalPoint& points = source.PointArray(0);
        target.Reserve(points.Count());
        for (const SignalPoint& p : points.Points()) target.Add(p.Number, p.Value, p.Time);
        // Types are mapped by position: a source may hold two types of the same name, and a lookup by
        // the new name would file the events of the first under the second.
        std::vector<int32_t> typeMap(static_cast<size_t>(source.EventDefinitionCount()), -1);
        for (int32_t t = 0; t < source.EventDefinitionCount(); ++t) {
            const TEventDefinition* d = source.EventDefinition(t);
            // The new type's index is read before it is added, so it equals its position in the
            // result; the third argument to AddEventDefinition passes that same index.
            typeMap[static_cast<size_t>(t)] = result.EventDefinitionCount();
            result.AddEventDefinition(n + d->Name, d->Description, result.EventDefinitionCount(), d->Color);
        }
        result.EventList().Reserve(result.EventCount() + source.EventCount());
        for (const auto& e : source.EventList()) {
            // Null events and events whose type lies outside the source's definitions are dropped
            // rather than mapped.
            if (!e || e->Type < 0 || e->Type >= static_cast<int32_t>(typeMap.size())) continue;
            auto copy = std::make_unique<TEventData>(*e);
            copy->Type = typeMap[static_cast<size_t>(e->Type)];
            result.EventList().Add(std::move(copy));
        }
    }
}

// Writes the block under the unsaved-history name: a summary line, then each signal's name,
// origin, parameter, unit, start, end and duration, then the event statistics. Codes carry the
// 0-based signal index while the text says "Signal k+1".
void AppendMultiEventHistory(TMultiEventChartData& result, const std::vector<TSignalEventChartData*>& charts) {
    const std::string name = history::UnSaved;
    auto add = [&](const std::string& code, const std::string& text) { AppendHistory(result, name, code, text); };
    const std::string sep = history::SeparatorLine();
    add(history::MEV, "Created a Multi Event Chart from " + std::to_string(charts.size()) + " signals");
    add(history::SEP, sep);
    add(history::HEAD, history::HeadSignalInformation);
    for (int32_t k = 0; k < static_cast<int32_t>(charts.size()); ++k) {
        const std::string ks = std::to_string(k);
        // Signal k of the result is source k because Combine adds one signal per chart in order.
        const TSignalDefinition* d = result.Definition(k);
        const ArrayOfSignalPoint& points = result.PointArray(k);
        add(std::string(history::SHEAD) + ks, "Signal " + std::to_string(k + 1));
        add(std::string(history::SNAME) + ks, "- Name: " + (d ? d->Description : std::string()));
        add(std::string(history::SORIG) + ks, "- Origin: " + charts[static_cast<size_t>(k)]->ShortFileName());
        add(std::string(history::SPARAM) + ks, "- Parameter: " + (d ? d->GroupName() : std::string()));
        add(std::string(history::SUNIT) + ks, "- Unit: " + (d ? d->UnitName() : std::string()));
        // A signal without points gets empty start, end and duration texts instead of reading
        // point 0.
        const bool any = points.Count() > 0;
        const double first = any ? points.GetPoint(0).Time : 0;
        const double last = any ? points.GetPoint(points.Count() - 1).Time : 0;
        add(std::string(history::SSTART) + ks, "- Starts at: " + (any ? FormatDateTime("ddddd tt", first) : std::string()));
        add("SEND" + ks, "- Ends at: " + (any ? FormatDateTime("ddddd tt", last) : std::string()));
        add(std::string(history::SDUR) + ks, "- Duration: " + (any ? DurationText(last, first) : std::string()));
    }
    add(history::SEP, sep);
    add(history::HEAD, "Event definitions");
    // Statistics are gathered into a separate list first and then re-added through add, so every
    // entry gets the same history name.
    THistoryList stats;
    AppendEventStatisticsEntries(stats, name, result.EventDefinitions(), result.EventList());
    for (const auto& e : stats) add(e.Code, e.Text);
    add(history::SEP, sep);
}

} // namespace

std::unique_ptr<TMultiEventChartData> CombineEventCharts(const std::vector<TSignalEventChartData*>& charts,
                                                         TWavesifterProject* currentProject) {
    ValidateCharts(charts);
    auto result = std::make_unique<TMultiEventChartData>(LoadFull);
    result->SetProject(ResultProject(charts, currentProject));
    Combine(*result, charts);
    AppendMultiEventHistory(*result, charts);
    return result;
}

// Does the same work as CombineEventCharts, split into five reported steps. RequestUserInput runs
// before validation, and Initializing must run before Combining and History because both
// dereference result.
std::unique_ptr<TWavesifterResultData> TOperationMultipleEvent::Run(TOperationInput& input) {
    auto& data = dynamic_cast<TOperationMultipleEventData&>(input);
    std::unique_ptr<TMultiEventChartData> result;
    const TOperationStep steps[] = {
        {StepValidateInput,
         [&] {
             SetInput(input);
             RequestUserInput();
             ValidateCharts(data.Charts);
         }},
        {StepInitializing,
         [&] {
             result = std::make_unique<TMultiEventChartData>(LoadFull);
             result->SetProject(ResultProject(data.Charts, data.CurrentProject));
         }},
        {StepCombiningEvents, [&] { Combine(*result, data.Charts); }},
        {StepAppendingHistory, [&] { AppendMultiEventHistory(*result, data.Charts); }},
        {StepFinalizing, [] {}},
    };
    RunSteps(steps, 5);
    return result;
}

// --- TMultiEventSourceList ---

TMultiEventSourceList::TMultiEventSourceList(std::vector<TMultiEventSource> sources, bool useAlias)
    : sources_(std::move(sources)), checked_(sources_.size(), false), useAlias_(useAlias) {
    // Collects each distinct project name in order of first appearance; Filters and Visible index
    // this list with an offset of one for the all-projects entry.
    for (const auto& s : sources_)
        if (std::find(projects_.begin(), projects_.end(), s.Project) == projects_.end()) projects_.push_back(s.Project);
}

std::vector<std::string> TMultiEventSourceList::Filters() const {
    std::vector<std::string> f{AllProjectsFilter};
    for (const auto& p : projects_) f.push_back("+ " + p);
    return f;
}

// Index 0 means all projects and 1 to projects_.size() means one project, so the upper bound is
// inclusive.
void TMultiEventSourceList::SetFilter(int32_t index) {
    if (index >= 0 && index <= static_cast<int32_t>(projects_.size())) filter_ = index;
}

std::vector<int32_t> TMultiEventSourceList::Visible() const {
    std::vector<int32_t> v;
    for (int32_t k = 0; k < static_cast<int32_t>(sources_.size()); ++k)
        if (filter_ == 0 || sources_[static_cast<size_t>(k)].Project == projects_[static_cast<size_t>(filter_ - 1)])
            v.push_back(k);
    return v;
}

std::string TMultiEventSourceList::Caption(int32_t source) const {
    if (source < 0 || source >= static_cast<int32_t>(sources_.size())) throw ERangeError();
    const TMultiEventSource& s = sources_[static_cast<size_t>(source)];
    // The alias is used only when aliases are on and this source has one; otherwise the caption is
    // the file name without its directory.
    if (useAlias_ && !s.Alias.empty()) return s.Alias;
    return s.File.filename().string();
}

bool TMultiEventSourceList::SetChecked(int32_t source, bool on,
                                       const std::function<DialogButton(const UserMessage&)>& ask,
                                       const std::function<void(int32_t)>& save) {
    if (source < 0 || source >= static_cast<int32_t>(sources_.size())) throw ERangeError();
    const size_t k = static_cast<size_t>(source);
    // Only checking a source that is unchecked, open and modified asks; unchecking, or checking an
    // already checked source, never does.
    if (on && !checked_[k] && sources_[k].OpenAndModified) {
        const DialogButton answer =
            ask ? ask({FileModifiedCaption, FileModifiedQuestion, MessageType::Confirmation}) : DialogButton::Cancel;
        if (answer != DialogButton::Ok) return checked_[k];
        // If save throws, the modified flag and the check stay as they were, because both are set
        // only after it returns.
        if (save) save(source);
        // Cleared so that unchecking and checking the source again does not ask a second time.
        sources_[k].OpenAndModified = false;
    }
    checked_[k] = on;
    return on;
}

bool TMultiEventSourceList::Checked(int32_t source) const {
    return source >= 0 && source < static_cast<int32_t>(checked_.size()) && checked_[static_cast<size_t>(source)];
}

// Counts the checked flags over all sources, including those the current filter hides.
bool TMultiEventSourceList::OkEnabled() const { return std::count(checked_.begin(), checked_.end(), true) >= 2; }

std::vector<std::filesystem::path> TMultiEventSourceList::CheckedFiles() const {
    std::vector<std::filesystem::path> files;
    for (size_t k = 0; k < sources_.size(); ++k)
        if (checked_[k]) files.push_back(sources_[k].File);
    return files;
}

} // namespace ws
