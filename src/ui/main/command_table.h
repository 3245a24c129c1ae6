#pragma once
// Every command of the main window: tool bar buttons (in tool bar order) and menu entries, their
// captions and hints, whether the feature behind them is built into this version, and the rule that
// decides when each one is enabled.
#include <array>
#include <cstdint>

#include <QString>

namespace ws::ui {

enum class Cmd {
    // Tool bar, in order.
    NewProject, OpenProject, ImportFile, AddFiles, RemoveFiles, PatternAnalysis, TemplateSearch, EventSearch,
    EventAnalysis, OverlayChart, MultiEventChart, MultiPatternChart, DatToSignal, Filter, Statistics, Operations,
    OpAdd, OpSubtract, OpMultiply, OpDivide, OpCompareSignals, OpCorrelation, OpRegression, OpScatter2D, OpScatter3D,
    MultiSource, MsExtract, MsPeriodicStatistics, MooringLine, Geolocation, BurstOverlay,
    // File menu.
    OpenFile, Print, Import, Exit,
    // Project menu.
    SfpNew, SfpOpen, MfpNew, MfpOpen, MfpAddSfp, MfpRemoveSfp, Properties,
    // Window menu.
    WinCascade, WinTileHorizontally, WinTileVertically, WinMinimizeAll, WinRestoreAll, WinCloseAll,
    // Settings menu.
    DirectorySettings, Units, UseAlias, Preferences,
    // Help menu.
    Tutorials, CaseStudies, Manual, ReleaseNotes, About, CheckForUpdates,
    Count
};
inline constexpr int CmdCount = static_cast<int>(Cmd::Count);

struct TCommandInfo {
    Cmd Id;
    const char* Caption;   // menu text or tool button text
    const char* Hint;      // tool tip of the command's button
    bool Built;            // the feature exists in this version
    const char* Feature;   // what is missing when not built
};

const TCommandInfo& CommandInfo(Cmd id);
// "<Feature>: not available yet in this version"
QString NotBuiltTooltip(Cmd id);

// What the enabled states depend on.
struct TCommandContext {
    bool HasProject = false;
    bool IsMultiFileProject = false;
    int ProjectFileCount = 0;       // files of the project itself
    int CurrentSfpFileCount = 0;    // files of the current single-file project (member)
    bool ProjectsItemClickedRecently = false;  // last browser click on a "Projects" item, within the interval
    bool HasChartWindow = false;    // an active chart window
    bool HasTextViewer = false;     // an active text viewer
    uint16_t Capabilities = 0;      // its command word
    int EventChartCount = 0;        // ESX files of the project (all members of a multi-file project)
    int PatternChartCount = 0;      // PSX files likewise
    bool OperationRunning = false;  // every command waits while an operation runs
    int ChartWindowCount = 0;
    int MinimisedChartWindowCount = 0;
};

// The enabled state each command's rule gives (before the "built" flag is applied).
std::array<bool, CmdCount> ComputeCommandStates(const TCommandContext& c);

} // namespace ws::ui
