/*
 * Builds the "Compare Signals" chart. A signal is read from each of two signal charts, either the
 * open documents or files loaded here. The index and unit checks come first, then
 * CompareSignalValues runs over the source's points. The output chart has two signals on the
 * source's numbers and times: the rounded outcome and the measure. Both charts' histories are
 * copied in, followed by lines describing the comparison. The chart is saved to Output when one is
 * named; otherwise it is returned unsaved.
 */
#include "app/compare_signals.h"

#include <cstdio>

#include "charts/document_factory.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "files/file_kind.h"
#include "model/signal_definition_manager.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"
#include "statistics/result_signal_history.h"

namespace ws {

namespace {

// Returns the open document when there is one. Otherwise it loads the file into holder, which must
// outlive the returned reference.
TSignalDocument& Signals(ResultDataPtr& holder, TSignalDocument* open, const std::filesystem::path& file) {
    if (open) return *open;
    holder = OpenDocument(file, LoadFull, AnyKind, nullptr);
    auto* d = dynamic_cast<TSignalDocument*>(holder.get());
    if (!d) throw Error("Invalid file type: " + file.string());
    return *d;
}

void CheckIndex(const TSignalDocument& d, int32_t index, const std::string& name) {
    // Only indices that have both a point array and a definition are usable. For example, 3 arrays
    // and 2 definitions allow indices 0 and 1.
    const int32_t n = std::min(d.ArrayCount(), d.DefinitionCount());
    if (index < 0 || index >= n)
        throw Error("Signal index " + std::to_string(index) + " is out of range: the chart " + name + " has " +
                    std::to_string(n) + " signal(s)");
}

std::string Stem(const TSignalDocument& d, const std::filesystem::path& fallback) {
    return (d.HasFileName() ? d.FileName() : fallback).stem().string();
}

} // namespace

TCompareSignalsResult CompareSignalsChart(const TCompareSignalsRequest& request) {
    const bool open = request.Document != nullptr;
    // Output checks run whenever there is no open document or an output is named. With a document
    // and no output, the chart is only returned.
    if (!open || !request.Output.empty()) {
        if (request.Output.empty()) throw Error("No output file given (-o)");
        if (KindOf(request.Output) != TFileKind::SDX) throw Error("The signal chart must be named *.SDX");
        CheckOutputs({request.Chart, request.Other}, {request.Output});
    }
    ResultDataPtr sourceHolder, otherHolder;
    TSignalDocument& source = Signals(sourceHolder, request.Document, request.Chart);
    TSignalDocument& other = Signals(otherHolder, request.OtherDocument, request.Other);
    const std::string sourceName = Stem(source, request.Chart), otherName = Stem(other, request.Other);
    CheckIndex(source, request.SignalIndex, sourceName);
    CheckIndex(other, request.OtherSignalIndex, otherName);
    const TSignalDefinition& definition = *source.Definition(request.SignalIndex);
    const TSignalDefinition& otherDefinition = *other.Definition(request.OtherSignalIndex);
    // Two signals of different kinds are refused even if the other checks pass.
    if (!definition.SameKind(otherDefinition))
        throw Error("The signals have different units (" + definition.UnitSymbol() + " and " +
                    otherDefinition.UnitSymbol() + "): only signals of one unit can be compared");
    const auto points = source.PointArray(request.SignalIndex).Points();
    // Only the source must have points; its points set the length of both output signals.
    if (points.empty()) throw Error("The signal of " + sourceName + " has no points");
    const TComparisonParameters& p = request.Parameters;
    const TComparisonOutcome outcome = CompareSignalValues(points, other.PointArray(request.OtherSignalIndex).Points(), p);

    auto chart = std::make_unique<TSignalChartData>();
    chart->SetProject(source.Project());
    if (source.HasFileName()) chart->SetNameToken(source.FileName());
    TChartFileHeader* header = chart->Headers().NewHeader();
    if (const TChartFileHeader* h = source.Header0()) header->Recorder = h->Recorder;
    header->Created = Now();
    // The first signal copies the source definition, and its decimals are also used for rounding
    // the outcome and for a percent measure.
    auto first = definition.Copy(true);
    const int32_t decimals = first->Decimals;
    chart->AddSignal(std::move(first));
    std::unique_ptr<TSignalDefinition> second;
    // An absolute measure is in the source's unit; any other measure becomes a percent signal with
    // the same number of decimals.
    if (p.Measure == TComparisonMeasure::Absolute) {
        second = definition.Copy(false);
    } else {
        second = std::make_unique<TSignalDefinition>(SignalDefinitionManager().PercentUnit());
        second->SetDecimals(decimals);
    }
    second->Description = MeasureSignalName(p.Measure);
    chart->AddSignal(std::move(second));
    chart->PointArray(0).Reserve(static_cast<int32_t>(points.size()));
    chart->PointArray(1).Reserve(static_cast<int32_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        // Both signals use the source's point number and time at each index, so they stay aligned
        // point for point.
        chart->AppendPoint(0, points[i].Number, points[i].Time, RoundToStep(decimals, 1, outcome.Outcome[i]));
        chart->AppendPoint(1, points[i].Number, points[i].Time, outcome.Measure[i]);
    }

    THistoryList& history = chart->OperationHistory();
    // The other chart's history goes in first, so the source's history and the compare lines
    // follow it.
    CopyHistory(history, other.OperationHistory());
    CopyHistory(history, source.OperationHistory());
    AppendResultSignalBlock(source, *chart, std::nullopt);
    char level[32];
    // "%.10g" keeps the level short: 0.5 is written as "0.5" and 1e-12 as "1e-12".
    std::snprintf(level, sizeof level, "%.10g", p.Level);
    AppendHistory(history, history::UnSaved, history::OPINFO,
                  "Compare operation: " + sourceName + " - " + otherName + " (" + MeasureName(p.Measure) + ")");
    AppendHistory(history, history::UnSaved, history::OPINFO, "Level: " + RelationSign(p) + " " + level);
    if (p.DiscardZeroes) AppendHistory(history, history::UnSaved, history::OPINFO, "Discard zeroes");
    AppendHistory(history, history::UnSaved, history::OPINFO, "Points: " + std::to_string(points.size()));
    AppendHistory(history, history::UnSaved, history::OPINFO, "Ones: " + std::to_string(outcome.Ones));
    AppendHistory(history, history::UnSaved, history::SEP, history::SeparatorLine());

    TCompareSignalsResult out;
    out.Points = static_cast<int64_t>(points.size());
    out.Ones = outcome.Ones;
    if (!request.Output.empty()) {
        // The project link is dropped before saving to Output, so the chart is written at exactly
        // that path.
        chart->SetProject(nullptr);
        chart->SetFileName(request.Output);
        chart->Save();
    } else {
        out.Chart = std::move(chart);
    }
    return out;
}

} // namespace ws
