#pragma once
// The "Multiple Events" operation: several event charts combined into one multi-event chart (MEX),
// each source becoming one signal with its types renamed n + name; plus the logic of its source
// dialog ("Create Multi Event Graph").
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/event_signal_chart_data.h"
#include "core/user_interface.h"
#include "operations/operation.h"

namespace ws {

class TWavesifterProject;

inline constexpr const char* MultipleEventsOperationName = "Multiple Events";
inline constexpr const char* StepCombiningEvents = "Combining Events";
inline constexpr const char* MultiEventDialogTitle = "Create Multi Event Chart";
inline constexpr const char* MultiEventSourceGroup = "Source Events";
inline constexpr const char* AllProjectsFilter = "* All Projects";
inline constexpr const char* FileModifiedQuestion = "File is currently open and modified, do you wish to save it now?";
inline constexpr const char* FileModifiedCaption = "File modified";

struct TOperationMultipleEventData : TOperationInput {
    // The event charts to combine, in order (not owned). Charts loaded in summary mode are reloaded
    // in full first.
    std::vector<TSignalEventChartData*> Charts;
    // The project of a result whose sources come from different projects.
    TWavesifterProject* CurrentProject = nullptr;
};

// Combines the charts (at least two) into a new multi-event chart with the operation's history block.
// Used by the operation's step 3 and 4; ws::Error for fewer than two charts or a chart without signal.
std::unique_ptr<TMultiEventChartData> CombineEventCharts(const std::vector<TSignalEventChartData*>& charts,
                                                         TWavesifterProject* currentProject);

class TOperationMultipleEvent : public TOperation {
public:
    using TOperation::TOperation;
    std::string Name() const override { return MultipleEventsOperationName; }
    std::unique_ptr<TWavesifterResultData> Run(TOperationInput& input) override;
};

// --- The source dialog ---

struct TMultiEventSource {
    std::filesystem::path File;
    std::string Alias;           // the file's description in its project
    std::string Project;         // name of the project the file belongs to
    bool OpenAndModified = false;  // open in a window with unsaved changes
};

class TMultiEventSourceList {
public:
    TMultiEventSourceList(std::vector<TMultiEventSource> sources, bool useAlias);

    // "* All Projects", then "+ " + each project's name in order of first appearance.
    std::vector<std::string> Filters() const;
    void SetFilter(int32_t index);  // ignored outside the list
    int32_t Filter() const { return filter_; }
    // Positions of the sources the current filter shows, and their captions (alias or file name).
    std::vector<int32_t> Visible() const;
    std::string Caption(int32_t source) const;

    // Checking a source that is open with unsaved changes first asks FileModifiedQuestion (OK, Cancel);
    // OK calls save (which may throw; the check then stays as it was), Cancel leaves the check unchanged.
    // Returns the check state afterwards.
    bool SetChecked(int32_t source, bool on, const std::function<DialogButton(const UserMessage&)>& ask,
                    const std::function<void(int32_t)>& save);
    bool Checked(int32_t source) const;
    // OK is enabled only while at least two files are checked.
    bool OkEnabled() const;
    std::vector<std::filesystem::path> CheckedFiles() const;

private:
    std::vector<TMultiEventSource> sources_;
    std::vector<bool> checked_;
    std::vector<std::string> projects_;
    bool useAlias_;
    int32_t filter_ = 0;
};

} // namespace ws
