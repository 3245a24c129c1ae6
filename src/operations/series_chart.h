#pragma once
// Series from a chart and charts from series: the hand-over between chart documents and the analyses
// that work on IDataSeries.
#include <memory>
#include <string>

#include "model/data_series.h"

namespace ws {

class TSignalDocument;
class TWavesifterResultData;

// One series per signal, in signal order, for signal, overlay, statistics and logger data charts;
// nullptr for other kinds. Each series: the document's project, the signal's unit and decimals, name =
// the signal's description, source = the recorder of the first chart file header, tags = that header's
// HeaderNumber34 and HeaderNumber33, the points copied. The list is named after the document's
// description; for logger data its kind is the sampling frequency.
DataSeriesListPtr SeriesListOfDocument(const TWavesifterResultData& document);
// How many series the document gives (0 for other kinds), and series i alone as the list would hold
// it (ERangeError outside): for callers that need only some signals' points copied.
int32_t SeriesCountOfDocument(const TWavesifterResultData& document);
DataSeriesPtr SeriesOfDocument(const TWavesifterResultData& document, int32_t index);

// A series as a signal chart of one signal (a temporary document for the extraction of series).
std::unique_ptr<TSignalDocument> SignalChartOfSeries(const IDataSeries& series, const std::string& description);

// A fully loaded chart of every series of the list: an overlay chart (ODX, sampling frequency = the
// list's kind) with overlay set, else a statistics chart (STA). Each series becomes a signal (unit,
// description = name, decimals) with its points and a chart file header created now whose
// HeaderNumber33 and HeaderNumber34 are the series' first tag. The project is the list's; the
// document's description is the given text. Empty slots of the list are skipped.
std::unique_ptr<TSignalDocument> CreateSeriesListChart(const IDataSeriesList& list, const std::string& description,
                                                       bool overlay);

} // namespace ws
