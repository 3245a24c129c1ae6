/*
 * Turns an action's computed values into a new signal chart. MakeActionResultChart checks its
 * input, fills the first header from the source, adds a result and a "Diff" definition copied from
 * the input's, writes both point arrays in one pass, and carries the source's history over.
 * ActionNumber formats numbers for the history text.
 */
#include "actions/action_result_chart.h"

#include <charconv>

#include "actions/action_signal.h"
#include "charts/signal_chart_data.h"
#include "core/errors.h"
#include "model/signal_definition.h"
#include "operations/history_codes.h"
#include "operations/operation_history.h"
#include "project/wavesifter_project.h"

namespace ws {

std::string ActionNumber(double value) {
    char buffer[64];
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // double, and 64 chars holds any double; r.ptr marks the end, since no terminator is written.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::unique_ptr<TSignalChartData> MakeActionResultChart(const TActionSignal& input, std::span<const double> values,
                                                        const TActionResultLayout& layout) {
    if (!input.Document || !input.Definition) throw Error("No signal selected");
    // The values are read by the same index as the input's Values, Times and Numbers below, so the
    // counts must agree.
    if (values.size() != input.Values.size()) throw Error("The result does not match the signal's points");
    TSignalDocument& source = *input.Document;
    auto chart = std::make_unique<TSignalChartData>();
    chart->SetProject(source.Project());
    if (source.HasFileName()) chart->SetNameToken(source.FileName());
    // Reuses a header the new chart already has; otherwise makes one.
    TChartFileHeader* header = chart->Header0() ? chart->Header0() : chart->Headers().NewHeader();
    if (const TChartFileHeader* h = source.Header0()) header->Recorder = h->Recorder;
    header->Created = Now();
    header->HeaderNumber33 = input.FirstTag;
    header->HeaderNumber34 = input.FirstTag;

    auto definition = input.Definition->Copy(false);
    definition->Description = layout.Name;
    if (layout.Decimals) definition->SetDecimals(*layout.Decimals);
    // Read after the optional override, so "Diff" gets the same decimals as the result.
    const int32_t decimals = definition->Decimals;
    auto diff = input.Definition->Copy(false);
    diff->Description = "Diff";
    diff->SetDecimals(decimals);
    chart->AddSignal(std::move(definition));
    chart->AddSignal(std::move(diff));

    // Both arrays are sized once and written in one pass: a 10-million-point result is 480 MB.
    const int32_t count = static_cast<int32_t>(values.size());
    ArrayOfSignalPoint& resultArray = chart->PointArray(0);
    ArrayOfSignalPoint& differenceArray = chart->PointArray(1);
    // Left uninitialised because one of the two loops below writes every element.
    resultArray.SetCountUninitialised(count);
    differenceArray.SetCountUninitialised(count);
    SignalPoint* result = resultArray.data();
    SignalPoint* difference = differenceArray.data();
    const double* y = values.data();
    const double* x = input.Values.data();
    const TDateTime* t = input.Times.data();
    const int32_t* number = input.Numbers.data();
    if (layout.RoundValues) {
        for (int32_t i = 0; i < count; ++i) {
            const double v = RoundToStep(decimals, 1, y[i]);
            result[i] = MakePoint(number[i], v, t[i]);
            // The difference uses the rounded value, so result minus "Diff" gives back the input.
            difference[i] = MakePoint(number[i], v - x[i], t[i]);
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            result[i] = MakePoint(number[i], y[i], t[i]);
            difference[i] = MakePoint(number[i], y[i] - x[i], t[i]);
        }
    }

    THistoryList& history = chart->OperationHistory();
    CopyHistory(history, source.OperationHistory());
    // The line is marked UnSaved, and the chart keeps the copied history before it.
    if (!layout.HistoryText.empty()) AppendHistory(history, history::UnSaved, layout.HistoryCode, layout.HistoryText);
    return chart;
}

} // namespace ws
