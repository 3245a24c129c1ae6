/*
 * Moves signals between chart documents and data series in both directions. SeriesCountOfDocument
 * decides which documents give series and how many. SeriesOfDocument copies one signal with the
 * first header's recorder and numbers, and SeriesListOfDocument gathers all of them. AppendSeries
 * goes the other way, adding a definition, the points and a chart file header per series, for
 * SignalChartOfSeries and, through AppendList, CreateSeriesListChart.
 */
#include "operations/series_chart.h"

#include <algorithm>

#include "charts/overlay_chart_data.h"
#include "charts/signal_chart_data.h"
#include "charts/statistics_chart_data.h"
#include "core/errors.h"
#include "files/file_kind.h"
#include "project/wavesifter_project.h"

namespace ws {

namespace {

// Kinds whose documents are plain signals to an analysis. Statistics and overlay charts of every
// flavour count: the statistics command is offered on all of them.
bool GivesSeries(TFileKind kind) {
    switch (kind) {
    case TFileKind::SDX:
    case TFileKind::ODX:
    case TFileKind::FIT:
    case TFileKind::COR:
    case TFileKind::REA:
    case TFileKind::STA:
    case TFileKind::STE:
    case TFileKind::STP:
    case TFileKind::STO:
    case TFileKind::DAT:
    case TFileKind::DAB: return true;
    default: return false;
    }
}

// Definitions hold decimals as int32 while series take a byte: -1 becomes 0 and 300 becomes 255.
uint8_t ClampDecimals(int32_t d) { return static_cast<uint8_t>(std::clamp<int32_t>(d, 0, 255)); }

// Chart is a signal chart, statistics chart or overlay chart: the kinds that add signals of their own.
template <class Chart>
void AppendSeries(Chart& chart, const IDataSeries& s, TDateTime created) {
    auto def = std::make_unique<TSignalDefinition>(s.GetUnit());
    def->Description = s.GetName();
    def->SetDecimals(s.GetDecimals());
    const int32_t index = chart.AddSignal(std::move(def));
    ArrayOfSignalPoint& points = chart.PointArray(index);
    // The times, values and numbers arrays are read up to GetCount entries; the same index gives
    // the parts of one point.
    const int32_t n = s.GetCount();
    points.Reserve(n);
    const auto times = s.GetTimes();
    const auto values = s.GetValues();
    const auto numbers = s.GetNumbers();
    for (int32_t i = 0; i < n; ++i) points.AddPoint(MakePoint(numbers[i], values[i], times[i]));
    // A new chart comes with its first header: the first signal takes it, every further one adds its own.
    TChartFileHeader* header = index == 0 && chart.Header0() ? chart.Header0() : chart.Headers().NewHeader();
    header->Created = created;
    header->Recorder = s.GetSource();
    header->HeaderNumber33 = s.GetTag1();
    header->HeaderNumber34 = s.GetTag1();
}

template <class Chart>
void AppendList(Chart& chart, const IDataSeriesList& list) {
    // One creation time is shared by every header of the list.
    const TDateTime created = Now();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (const DataSeriesPtr s = list.GetItem(i)) AppendSeries(chart, *s, created);
}

} // namespace

int32_t SeriesCountOfDocument(const TWavesifterResultData& document) {
    const auto* signals = dynamic_cast<const TSignalDocument*>(&document);
    if (signals == nullptr || !GivesSeries(document.Kind())) return 0;
    // Only signals that have both a definition and a point array are counted.
    return std::min(signals->DefinitionCount(), signals->ArrayCount());
}

DataSeriesPtr SeriesOfDocument(const TWavesifterResultData& document, int32_t index) {
    // A nonzero count requires the dynamic_cast in SeriesCountOfDocument to have succeeded, so
    // past this check the document is a TSignalDocument.
    if (index < 0 || index >= SeriesCountOfDocument(document)) throw ERangeError();
    const auto& signals = static_cast<const TSignalDocument&>(document);
    const TChartFileHeader* header = signals.Header0();
    const TSignalDefinition* d = signals.Definition(index);
    auto series = std::make_shared<TDataSeries>(document.Project(), 0, d->Unit, ClampDecimals(d->Decimals),
                                                d->Description, header ? header->Recorder : std::string(),
                                                header ? header->HeaderNumber34 : 0,
                                                header ? header->HeaderNumber33 : 0);
    const ArrayOfSignalPoint& points = signals.PointArray(index);
    series->AppendPoints(points.Points());
    return series;
}

DataSeriesListPtr SeriesListOfDocument(const TWavesifterResultData& document) {
    const auto* signals = dynamic_cast<const TSignalDocument*>(&document);
    if (signals == nullptr || !GivesSeries(document.Kind())) return nullptr;
    const int32_t count = SeriesCountOfDocument(document);
    std::vector<DataSeriesPtr> items;
    items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) items.push_back(SeriesOfDocument(document, i));
    const int32_t kind = document.Kind() == TFileKind::DAT ? signals->SamplingFrequency() : 0;
    auto list = std::make_shared<TDataSeriesList>(std::move(items), kind);
    list->SetName(document.Description());
    return list;
}

std::unique_ptr<TSignalDocument> SignalChartOfSeries(const IDataSeries& series, const std::string& description) {
    auto chart = std::make_unique<TSignalChartData>();
    // A project that is not a TWavesifterProject leaves the chart with nullptr, as the
    // dynamic_cast yields.
    chart->SetProject(dynamic_cast<TWavesifterProject*>(series.GetProject()));
    AppendSeries(*chart, series, Now());
    chart->SetDescription(description);
    return chart;
}

std::unique_ptr<TSignalDocument> CreateSeriesListChart(const IDataSeriesList& list, const std::string& description,
                                                       bool overlay) {
    std::unique_ptr<TSignalDocument> chart;
    if (overlay) {
        auto o = std::make_unique<TOverlayChartData>(TFileKind::ODX, LoadFull);
        o->SetSamplingFrequency(list.GetKind());
        AppendList(*o, list);
        chart = std::move(o);
    } else {
        auto s = std::make_unique<TStatisticsChartData>(TFileKind::STA, LoadFull);
        AppendList(*s, list);
        chart = std::move(s);
    }
    chart->SetProject(dynamic_cast<TWavesifterProject*>(list.GetProject()));
    chart->SetDescription(description);
    return chart;
}

} // namespace ws
