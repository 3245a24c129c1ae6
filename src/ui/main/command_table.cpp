/*
 * Keeps the caption, hint, built flag and missing-feature text of each command in one static table
 * indexed by the Cmd value. It also computes from a TCommandContext which commands are enabled.
 * CommandInfo and NotBuiltTooltip read the table. ComputeCommandStates starts with every command
 * off, switches on the ones that need nothing, then applies each command's own rule, where a later
 * rule for the same command replaces an earlier one. Last of all, it turns everything off while an
 * operation runs.
 */
#include "ui/main/command_table.h"

#include "ui/charts/master_chart_form.h"

namespace ws::ui {

namespace {
// clang-format off
const TCommandInfo Table[] = {
    {Cmd::NewProject, "New Project", "Create a New Project", true, ""},
    {Cmd::OpenProject, "Open Project", "Open Project", true, ""},
    {Cmd::ImportFile, "Import", "Import File to a New SFP", true, ""},
    {Cmd::AddFiles, "Add Files", "Add Files to Project", true, ""},
    {Cmd::RemoveFiles, "Remove Files", "Remove Files from Project", true, ""},
    {Cmd::PatternAnalysis, "Pattern Analysis", "Create Pattern Chart", true, ""},
    {Cmd::TemplateSearch, "Template search", "Template search", true, ""},
    {Cmd::EventSearch, "Event search", "Event search", true, ""},
    {Cmd::EventAnalysis, "Event Analysis", "Create Event Chart", true, ""},
    {Cmd::OverlayChart, "Overlay Chart", "Create Overlay Chart", true, "Overlay charts"},
    {Cmd::MultiEventChart, "Multi Event Chart", "Create Multi Event Chart", true, ""},
    {Cmd::MultiPatternChart, "Multi Pattern Chart", "Create Multi Pattern Chart", true, ""},
    {Cmd::DatToSignal, "DAT window to Signal chart", "Select Signal to Signal Chart", true, ""},
    {Cmd::Filter, "Filter", "Filter", true, ""},
    {Cmd::Statistics, "Statistics", "Create Statistics Chart", true, ""},
    {Cmd::Operations, "Operation", "Operation", true, ""},
    {Cmd::OpAdd, "Add", "Add", true, "Signal arithmetic"},
    {Cmd::OpSubtract, "Subtract", "Subtract", true, "Signal arithmetic"},
    {Cmd::OpMultiply, "Multiply", "Multiply", true, "Signal arithmetic"},
    {Cmd::OpDivide, "Divide", "Divide", true, "Signal arithmetic"},
    {Cmd::OpCompareSignals, "Compare Signals", "Compare Signals", true, "Signal comparison"},
    {Cmd::OpCorrelation, "Correlation", "Correlation", true, "Correlation"},
    {Cmd::OpRegression, "Regression Analysis", "Regression Analysis", true, "Regression analysis"},
    {Cmd::OpScatter2D, "Scatter 2D", "Scatter 2D", true, "Scatter charts"},
    {Cmd::OpScatter3D, "Scatter 3D", "Scatter 3D", true, "Scatter charts"},
    {Cmd::MultiSource, "Multiple Sources", "Perform an action on multiple sources", true, ""},
    {Cmd::MsExtract, "Extract", "Extract from multiple sources", true, ""},
    {Cmd::MsPeriodicStatistics, "Periodic Statistics", "Periodic statistics from multiple sources", true, ""},
    {Cmd::MooringLine, "Mooring Line", "Create Mooring Line Chart", true, ""},
    {Cmd::Geolocation, "Geolocation", "Geolocation from light", true, ""},
    {Cmd::BurstOverlay, "Burst overlay", "Burst overlay", true, "Burst overlays"},
    {Cmd::OpenFile, "Open...", "Open a logger file, a chart or a project", true, ""},
    {Cmd::Print, "Print", "Print", true, ""},
    {Cmd::Import, "Import", "Import File to a New SFP", true, ""},
    {Cmd::Exit, "Exit", "Exit", true, ""},
    {Cmd::SfpNew, "New", "New single file project", true, ""},
    {Cmd::SfpOpen, "Open", "Open a single file project", true, ""},
    {Cmd::MfpNew, "New", "New multiple file project", true, ""},
    {Cmd::MfpOpen, "Open", "Open a multiple file project", true, ""},
    {Cmd::MfpAddSfp, "Add SFP", "Add single file projects to the multiple file project", true, ""},
    {Cmd::MfpRemoveSfp, "Remove SFP", "Remove a single file project from the multiple file project", true, ""},
    {Cmd::Properties, "Properties", "Project information", true, ""},
    {Cmd::WinCascade, "Cascade", "Cascade", true, ""},
    {Cmd::WinTileHorizontally, "Tile Horizontally", "Tile Horizontally", true, ""},
    {Cmd::WinTileVertically, "Tile Vertically", "Tile Vertically", true, ""},
    {Cmd::WinMinimizeAll, "Minimize All", "Minimize All", true, ""},
    {Cmd::WinRestoreAll, "Restore All", "Restore All", true, ""},
    {Cmd::WinCloseAll, "Close All", "Close All", true, ""},
    {Cmd::DirectorySettings, "Directory Settings", "Directory Settings", true, ""},
    {Cmd::Units, "Units", "Unit settings", true, "The unit catalogue editor"},
    {Cmd::UseAlias, "Use Alias", "Show aliases in the project browser", true, ""},
    {Cmd::Preferences, "Preferences", "Settings", true, ""},
    {Cmd::Tutorials, "Tutorials", "Tutorials", true, ""},
    {Cmd::CaseStudies, "Case Studies", "Case Studies", true, ""},
    {Cmd::Manual, "Manual", "Manual", true, ""},
    {Cmd::ReleaseNotes, "Release Notes", "Release Notes", true, ""},
    {Cmd::About, "About...", "About", true, ""},
    {Cmd::CheckForUpdates, "Check for Updates", "Check for Updates", true, "The update check"},
};
// clang-format on
static_assert(sizeof(Table) / sizeof(Table[0]) == CmdCount, "one entry per command");
} // namespace

// The row is found by the enum value alone, so the rows must stay in the order of Cmd. The
// static_assert above checks only that there is one row per command, not their order, and the Id
// field is not consulted here.
const TCommandInfo& CommandInfo(Cmd id) { return Table[static_cast<int>(id)]; }

QString NotBuiltTooltip(Cmd id) {
    // Builds the text from the row's Feature field: OverlayChart gives "Overlay charts: not
    // available yet in this version". For a row with an empty Feature, the text starts with the
    // colon.
    return QString::fromLatin1(CommandInfo(id).Feature) + QStringLiteral(": not available yet in this version");
}

// Each rule yields a plain bool; a capability test such as bits & capability::Subtract is nonzero
// when the bit is set and converts to true. Worked case for RemoveFiles: a project with
// ProjectFileCount 0 and CurrentSfpFileCount 2 enables it. With a count of 1 it is disabled,
// unless it is a multi-file project whose Projects item was clicked recently.
std::array<bool, CmdCount> ComputeCommandStates(const TCommandContext& c) {
    // Value-initialised, so any command that no rule below names stays disabled.
    std::array<bool, CmdCount> on{};
    // Indexes the array by the enum value, the same layout as the table.
    auto set = [&on](Cmd id, bool v) { on[static_cast<int>(id)] = v; };
    // Lists the commands that need neither a project nor a window. Geolocation is in this list but
    // is set again further down from HasChartWindow, and that later value is the one returned.
    for (Cmd id : {Cmd::NewProject, Cmd::OpenProject, Cmd::OpenFile, Cmd::ImportFile, Cmd::Import, Cmd::Exit, Cmd::SfpNew,
                   Cmd::SfpOpen, Cmd::MfpNew, Cmd::MfpOpen, Cmd::WinCascade, Cmd::WinTileHorizontally,
                   Cmd::WinTileVertically, Cmd::WinMinimizeAll, Cmd::DirectorySettings, Cmd::Units, Cmd::UseAlias,
                   Cmd::Preferences, Cmd::Tutorials, Cmd::CaseStudies, Cmd::Manual, Cmd::ReleaseNotes, Cmd::About,
                   Cmd::CheckForUpdates, Cmd::MultiSource, Cmd::MooringLine, Cmd::Geolocation, Cmd::BurstOverlay})
        set(id, true);
    // Project commands.
    set(Cmd::Properties, c.HasProject);
    set(Cmd::MfpAddSfp, c.HasProject && c.IsMultiFileProject);
    set(Cmd::MfpRemoveSfp, c.HasProject && c.IsMultiFileProject);
    set(Cmd::AddFiles, c.HasProject);
    // The multiple-source commands pick their series from the current project.
    set(Cmd::MsExtract, c.HasProject);
    set(Cmd::MsPeriodicStatistics, c.HasProject);
    set(Cmd::RemoveFiles, c.HasProject && (c.ProjectFileCount >= 1 || c.CurrentSfpFileCount > 1 ||
                                           (c.IsMultiFileProject && c.ProjectsItemClickedRecently)));
    // Printing: the active chart window's chart or the active text viewer's text.
    set(Cmd::Print, c.HasChartWindow || c.HasTextViewer);
    // Commands of the active chart window.
    const uint16_t bits = c.HasChartWindow ? c.Capabilities : 0;
    set(Cmd::EventAnalysis, bits & capability::EventAnalysis);
    set(Cmd::Operations, bits & capability::Operations);
    set(Cmd::DatToSignal, bits & capability::DatToSignal);
    set(Cmd::PatternAnalysis, bits & capability::PatternAnalysis);
    set(Cmd::EventSearch, bits & capability::EventSearch);
    set(Cmd::TemplateSearch, bits & capability::TemplateSearch);
    set(Cmd::Statistics, bits & capability::Statistics);
    set(Cmd::Filter, c.HasChartWindow);
    // Geolocation from light works on the active chart's temperature and light signals.
    set(Cmd::Geolocation, c.HasChartWindow);
    // Without an active chart window bits is 0, so all these arithmetic and analysis commands are
    // off. With a window they follow its Operations bit, while Subtract and Compare Signals test
    // bits of their own.
    for (Cmd id : {Cmd::OpAdd, Cmd::OpMultiply, Cmd::OpDivide, Cmd::OpCorrelation, Cmd::OpRegression,
                   Cmd::OpScatter2D, Cmd::OpScatter3D})
        set(id, bits & capability::Operations);
    set(Cmd::OpSubtract, bits & capability::Subtract);
    set(Cmd::OpCompareSignals, bits & capability::CompareSignals);
    // Project-wide chart commands.
    set(Cmd::OverlayChart, c.HasProject);
    set(Cmd::MultiEventChart, c.HasProject && c.EventChartCount > 1);
    set(Cmd::MultiPatternChart, c.HasProject && c.PatternChartCount > 1);
    // Window menu.
    set(Cmd::WinRestoreAll, c.MinimisedChartWindowCount > 0);
    set(Cmd::WinCloseAll, c.ChartWindowCount > 0);
    // Runs last, so a running operation disables every command, including Exit and the window
    // commands, whatever the rules above gave.
    if (c.OperationRunning) on.fill(false);
    return on;
}

} // namespace ws::ui
