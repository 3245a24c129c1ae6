/*
 * Builds an overlay chart from chosen signals of a project and works out the BPM between two
 * cursors. Create lists the project's candidates, marks those the selections name, checks the
 * count against the remap, builds the chart and totals its points; only the command path saves it.
 * CreateOverlayChart takes the workbench's open project as is, or checks the output name and paths
 * and loads the project file first, so a malformed request fails before any project is read.
 */
#include "app/overlay_chart.h"

#include <algorithm>
#include <cctype>

#include "app/command_projects.h"
#include "charts/overlay_chart_data.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/regional_settings.h"
#include "files/file_kind.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace fs = std::filesystem;

namespace {

// Compares the whole path text character by character, ignoring case, so "Ab.SDX" matches
// "ab.sdx"; texts of different lengths never match.
bool SameFileName(const fs::path& a, const fs::path& b) {
    const std::string x = a.string(), y = b.string();
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) { return std::tolower(p) == std::tolower(q); });
}

// Marks the candidate each selection names; the checked ones in selection order.
std::vector<TOverlayCandidate> Choose(std::vector<TOverlayCandidate>& candidates,
                                      const std::vector<TOverlaySelection>& select) {
    std::vector<TOverlayCandidate> checked;
    for (const TOverlaySelection& s : select) {
        // A selection without a directory is matched against candidate file names only; one with a
        // directory must equal the full path, exactly or ignoring case. The channel must match in
        // both cases.
        const bool byName = !s.File.has_parent_path();
        auto it = std::find_if(candidates.begin(), candidates.end(), [&](const TOverlayCandidate& c) {
            return c.Channel == s.Channel &&
                   (byName ? SameFileName(c.FullPath.filename(), s.File) : c.FullPath == s.File ||
                                                                                SameFileName(c.FullPath, s.File));
        });
        // One unmatched selection aborts the whole request, for example "x.sdx:2: no such signal
        // in the project", and nothing is built.
        if (it == candidates.end())
            throw Error(s.File.string() + ":" + std::to_string(s.Channel) + ": no such signal in the project");
        // The flag is set on the entry in out.Candidates, so the returned list shows the choice;
        // the copy pushed keeps selection order, and a repeated selection is pushed again.
        it->Checked = true;
        checked.push_back(*it);
    }
    return checked;
}

TOverlayChartResult Create(TWavesifterProject& project, const TOverlayChartRequest& request, bool write) {
    TOverlayChartResult out;
    out.Candidates = OverlayCandidatesOfProject(project, request.UseAlias);
    // A listing returns every candidate unchecked, with no chart and Signals and Points left at 0.
    if (request.ListOnly) return out;
    const std::vector<TOverlayCandidate> checked = Choose(out.Candidates, request.Select);
    if (!OverlaySelectionAllowed(static_cast<int32_t>(checked.size()), request.Options.Remap.Remap))
        throw Error("Select at least two signals (one is enough with the annual, daily, weekly and burst comparisons)");
    // Points are summed as int64 over every definition of the built chart, not over the
    // selections.
    out.Chart = BuildOverlayChart(OverlayTargetProject(checked, &project), checked, request.Options);
    out.Signals = out.Chart->DefinitionCount();
    for (int32_t i = 0; i < out.Signals; ++i) out.Points += out.Chart->PointCount(i);
    if (write) {
        // The project link is cleared before the chart is named and saved; Written is set only
        // once Save returns.
        out.Chart->SetProject(nullptr);
        out.Chart->SetFileName(request.Output);
        out.Chart->Save();
        out.Written = request.Output;
    }
    return out;
}

} // namespace

TCursorBpm BpmBetweenCursors(int64_t firstIndex, int64_t secondIndex, int32_t samplingFrequency) {
    TCursorBpm out;
    // Cursor order does not matter, and meeting cursors count as 1 sample so there is no division
    // by zero. For indices 350 and 100 at 250 samples per second: 250 samples, 250 * 60 / 250 = 60
    // BPM.
    out.Samples = std::max<int64_t>(1, firstIndex > secondIndex ? firstIndex - secondIndex : secondIndex - firstIndex);
    out.SamplingFrequency = samplingFrequency;
    out.Bpm = static_cast<double>(samplingFrequency) * 60.0 / static_cast<double>(out.Samples);
    return out;
}

std::string BpmCursorText(const TCursorBpm& bpm) {
    return "BPM " + FormatFixed(bpm.Bpm, 2) + "\nNr. Samples " + std::to_string(bpm.Samples) + "\nfs " +
           std::to_string(bpm.SamplingFrequency);
}

bool OverlaySelectionAllowed(int32_t checkedCount, TOverlayRemap remap) {
    if (checkedCount > 1) return true;
    // Zero never passes; one signal passes only with a remap other than None and Shift.
    return checkedCount == 1 && remap != TOverlayRemap::None && remap != TOverlayRemap::Shift;
}

TOverlayChartResult CreateOverlayChart(const TOverlayChartRequest& request) {
    // The workbench path ignores Project, DataRoot and Output and writes nothing.
    if (request.Current) return Create(*request.Current, request, false);
    if (!request.ListOnly) {
        if (request.Output.empty()) throw Error("No output file given (-o)");
        if (KindOf(request.Output) != TFileKind::ODX) throw Error("The overlay chart must be named *.ODX");
        // The output is checked against the project input before anything is loaded; a listing
        // skips these checks.
        CheckOutputs({request.Project}, {request.Output});
    }
    // projects owns the loaded project; the pointer taken below is used only while it lives, which
    // covers the Create call.
    TCommandProjects projects(request.DataRoot);
    if (!projects.Manager().LoadProject(request.Project))
        throw Error("Cannot open the project " + request.Project.string());
    TWavesifterProject* project = projects.Manager().Current();
    if (!project) throw Error("Cannot open the project " + request.Project.string());
    return Create(*project, request, !request.ListOnly);
}

} // namespace ws
