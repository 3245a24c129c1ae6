/*
 * Borrows the caller's project or reads one from its file, then opens each pattern chart so that
 * every reading error names its file. The charts are combined with CombinePatternCharts under the
 * project's folder. The result is saved to Output or returned in memory when Output is empty.
 */
#include "app/multi_pattern.h"

#include <memory>

#include "app/loaded_project.h"
#include "app/open_named_document.h"
#include "charts/document_factory.h"
#include "charts/pattern_chart_data.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "patterns/pattern_editing.h"

namespace ws {

TMultiPatternResult RunMultiPattern(const TMultiPatternRequest& r) {
    if (r.Charts.size() < 2) throw Error("At least two pattern charts are needed for a multi-pattern chart");
    if (r.Project == nullptr && r.ProjectFile.empty())
        throw Error("Invalid project: give the project the chart belongs to (--project SFP or MFP)");
    if (r.Project == nullptr && r.Output.empty()) throw Error("No output file given (-o)");
    CheckOutputs(r.Charts, {r.Output});

    std::unique_ptr<TLoadedProject> loaded;
    TWavesifterProject* project = r.Project;
    if (project == nullptr) {
        // With only a project file, the project is read here and lives in loaded until return,
        // long enough for the combine.
        loaded = std::make_unique<TLoadedProject>(r.ProjectFile);
        project = loaded->project.get();
    }
    std::vector<ResultDataPtr> documents;
    std::vector<TPatternChartData*> charts;
    for (const auto& file : r.Charts) {
        documents.push_back(OpenNamedDocument(file, KindBit(TFileKind::PSX)));
        auto* chart = dynamic_cast<TPatternChartData*>(documents.back().get());
        if (chart == nullptr) throw Error("Not a pattern chart: " + file.string());
        charts.push_back(chart);
    }
    std::unique_ptr<TMultiPatternChartData> chart =
        CombinePatternCharts(charts, project, project->ProjectDirectory().string());

    TMultiPatternResult result;
    result.Signals = chart->DefinitionCount();
    result.Types = chart->PatternDefinitionCount();
    result.Patterns = chart->PatternCount();
    // An empty Output passes the checks above only with a caller's project, so a chart returned in
    // memory never refers to the project loaded here.
    if (r.Output.empty()) {
        result.Chart = std::move(chart);
        return result;
    }
    chart->SetFileName(r.Output);
    chart->Save();
    result.Written = r.Output;
    return result;
}

} // namespace ws
