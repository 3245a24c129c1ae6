/*
 * Builds the signal block that records where a comparison's result chart came from, and appends it
 * to the result's operation history marked unsaved. Times use the source project's date format, or
 * a fixed pattern when the source has no project.
 */
#include "statistics/result_signal_history.h"

#include "charts/signal_chart_data.h"
#include "core/regional_settings.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/project_locale.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// Without a project there is no locale, so the fixed "ddddd tt" pattern is used.
std::string FormatTime(const TWavesifterProject* project, double t) {
    if (project) return FormatProjectDateTime(t, project->Locale);
    return FormatDateTime("ddddd tt", t);
}

} // namespace

void AppendResultSignalBlock(const TSignalDocument& source, TSignalChartData& result,
                             const std::optional<std::string>& operation) {
    const ArrayOfSignalPoint& points = result.PointArray(0);
    const TSignalDefinition* def = result.Definition(0);
    const TChartFileHeader* header = result.Header0();
    const TWavesifterProject* project = source.Project();
    TSignalHistoryBlock block;
    block.Recorder = header ? header->Recorder : std::string();
    // A chart without a header gets an empty recorder and is stamped with the current time.
    block.Created = FormatTime(project, header ? header->Created : Now());
    block.Origin = source.ShortFileName();
    block.Operation = operation;
    block.Parameter = def->GroupName();
    block.Unit = def->UnitName();
    // Start, end and duration come from the first and last points, so an empty array leaves them
    // unset.
    if (points.Count() > 0) {
        const double first = points.GetPoint(0).Time, last = points.GetPoint(points.Count() - 1).Time;
        block.Start = FormatTime(project, first);
        block.End = FormatTime(project, last);
        block.Duration = DurationText(last, first);
    }
    AppendSignalHistoryBlock(result.OperationHistory(), history::UnSaved, history::CreatedSignalChart, block);
}

} // namespace ws
