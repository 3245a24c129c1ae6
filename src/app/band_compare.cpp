/*
 * Runs "Level/Band Compare" through RunSignalAction. The input signal becomes a chart with one
 * signal whose values come from BandCompareValue, while the point numbers and times stay as they
 * were. The source's recorder, description and history are copied, and a result block naming the
 * comparison is added.
 */
#include "app/band_compare.h"

#include "actions/action_signal.h"
#include "charts/signal_chart_data.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"
#include "statistics/result_signal_history.h"

namespace ws {

TBandCompareResult BandCompareChart(const TBandCompareRequest& request) {
    // The parameters are checked before RunSignalAction, so a bad band reads and writes nothing.
    CheckBandCompare(request.Parameters);
    TBandCompareResult out;
    out.Action = RunSignalAction(request.Target, [&](const TActionSignal& input) {
        TSignalDocument& source = *input.Document;
        auto chart = std::make_unique<TSignalChartData>();
        chart->SetProject(source.Project());
        if (source.HasFileName()) chart->SetNameToken(source.FileName());
        TChartFileHeader* header = chart->Headers().NewHeader();
        if (const TChartFileHeader* h = source.Header0()) header->Recorder = h->Recorder;
        header->Created = Now();
        auto definition = input.Definition->Copy(false);
        definition->Description = input.Name();
        chart->AddSignal(std::move(definition));
        ArrayOfSignalPoint& points = chart->PointArray(0);
        points.Reserve(input.Count());
        for (int32_t i = 0; i < input.Count(); ++i) {
            const double v = BandCompareValue(input.Values[static_cast<size_t>(i)], request.Parameters);
            // Only values exactly equal to 1 are counted, so a point with value 0 adds nothing to
            // Ones.
            out.Ones += v == 1 ? 1 : 0;
            points.Add(input.Numbers[static_cast<size_t>(i)], v, input.Times[static_cast<size_t>(i)]);
        }
        CopyHistory(chart->OperationHistory(), source.OperationHistory());
        AppendResultSignalBlock(source, *chart, "Level/Band Compare: " + BandCompareText(request.Parameters));
        return chart;
    });
    return out;
}

} // namespace ws
