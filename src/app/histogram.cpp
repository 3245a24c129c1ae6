/*
 * Turns one chart into a histogram. The source is either one signal's values or the durations or
 * amplitudes of one event or pattern type. The bins come from the user's list, a bin count or a
 * default setup, and the result can be written as a CSV table. TypesOf gathers occurrences and
 * types of either document kind as their common bases, so the type functions serve both kinds.
 * HistogramOfChart uses the position of a name from TypeNamesOfDocument to index the sources of
 * TypeHistogramSources.
 */
#include "app/histogram.h"

#include "charts/document_factory.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "charts/signal_document.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/output_paths.h"
#include "core/regional_settings.h"
#include "core/text_codec.h"
#include "services/export_grid.h"

namespace ws {

namespace {

// Occurrences and types of an event or pattern chart as their common bases.
bool TypesOf(const TWavesifterResultData& document, std::vector<const TData*>& occurrences,
             std::vector<const TDefinition*>& types) {
    // Event documents are tried first, then pattern documents; any other kind returns false and
    // leaves both lists untouched.
    if (const auto* events = dynamic_cast<const TEventDocument*>(&document)) {
        for (int32_t i = 0; i < events->EventDefinitions().Count(); ++i) types.push_back(events->EventDefinitions().Get(i));
        for (int32_t i = 0; i < events->EventList().Count(); ++i) occurrences.push_back(events->EventList().Get(i));
        return true;
    }
    if (const auto* patterns = dynamic_cast<const TPatternDocument*>(&document)) {
        for (int32_t i = 0; i < patterns->PatternDefinitions().Count(); ++i)
            types.push_back(patterns->PatternDefinitions().Get(i));
        for (int32_t i = 0; i < patterns->PatternList().Count(); ++i) occurrences.push_back(patterns->PatternList().Get(i));
        return true;
    }
    return false;
}

} // namespace

std::vector<THistogramSource> SignalHistogramSources(const TWavesifterResultData& document,
                                                     const THistogramWindow& window) {
    std::vector<THistogramSource> out;
    const auto* signals = dynamic_cast<const TSignalDocument*>(&document);
    if (!signals) return out;
    // Only indices that have both a point array and a definition yield a source, so a chart with 3
    // arrays and 2 definitions gives 2 sources.
    const int32_t n = std::min(signals->ArrayCount(), signals->DefinitionCount());
    for (int32_t i = 0; i < n; ++i) {
        const TSignalDefinition& d = *signals->Definition(i);
        out.push_back(SignalHistogramSource(signals->PointArray(i).Points(), d, d.ShortCaption(), window));
    }
    return out;
}

std::vector<TEventHistogramSource> TypeHistogramSources(const TWavesifterResultData& document,
                                                        const THistogramWindow& window) {
    std::vector<const TData*> occurrences;
    std::vector<const TDefinition*> types;
    // Charts that are neither events nor patterns give no sources.
    if (!TypesOf(document, occurrences, types)) return {};
    return EventHistogramSources(occurrences, types, window);
}

std::vector<std::string> TypeNamesOfDocument(const TWavesifterResultData& document) {
    std::vector<const TData*> occurrences;
    std::vector<const TDefinition*> types;
    // The return value is ignored: a chart of neither kind simply yields no names.
    TypesOf(document, occurrences, types);
    std::vector<std::string> names;
    for (const TDefinition* t : types) names.push_back(t->Name);
    return names;
}

std::string HistogramCsv(const THistogram& histogram, int32_t decimals, char decimalSeparator) {
    RegionalSettings rs = Regional();
    // The caller's decimal separator overrides the regional one, and TableFieldSeparator picks the
    // field separator to go with it.
    rs.DecimalSeparator = decimalSeparator;
    const char separator = TableFieldSeparator(decimalSeparator);
    std::string out;
    for (const auto& row : HistogramTableRows(histogram, decimals, rs)) out += CsvLine(row, separator);
    // Rows are built as UTF-8 and converted to Windows-1252 for the file.
    return Utf8ToCp1252(out);
}

THistogramResult HistogramOfChart(const THistogramRequest& request) {
    // A CSV output is checked against the chart before the chart is opened, so a clash fails
    // without reading.
    if (!request.Csv.empty()) CheckOutputs({request.Chart}, {request.Csv});
    ResultDataPtr document = OpenDocument(request.Chart, LoadFull, AnyKind, nullptr);
    THistogramResult result;
    if (request.SignalIndex) {
        std::vector<THistogramSource> sources = SignalHistogramSources(*document, request.Window);
        const int32_t i = *request.SignalIndex;
        // The index is checked against the sources found, e.g. index 2 on a chart with 2 signals
        // fails and reports the count.
        if (i < 0 || i >= static_cast<int32_t>(sources.size()))
            throw Error("Signal index " + std::to_string(i) + " is out of range: the chart has " +
                        std::to_string(sources.size()) + " signal(s)");
        result.Source = std::move(sources[static_cast<size_t>(i)]);
    } else {
        const std::vector<std::string> names = TypeNamesOfDocument(*document);
        if (names.empty())
            throw Error("The chart " + request.Chart.filename().string() + " has no event or pattern types");
        // Types are matched by exact name, and the first match wins when names repeat.
        size_t k = 0;
        while (k < names.size() && names[k] != request.TypeName) ++k;
        if (k == names.size())
            throw Error("No event or pattern type named '" + request.TypeName + "' in " +
                        request.Chart.filename().string());
        std::vector<TEventHistogramSource> sources = TypeHistogramSources(*document, request.Window);
        // Only the durations or the amplitudes of the chosen type are moved out of the local
        // sources.
        result.Source = std::move(request.Durations ? sources[k].Durations : sources[k].Amplitudes);
    }
    // The document is released once the source is taken, before the binning and the file write.
    document.reset();

    THistogramBinSetup setup;
    // A user bin list takes priority over a bin count, which takes priority over the default
    // setup.
    if (!request.Bins.empty()) setup = UserBinSetup(request.Bins);
    else if (request.BinCount) setup = EqualWidthBinSetup(result.Source, *request.BinCount);
    else setup = DefaultBinSetup(result.Source);
    result.Histogram = ComputeHistogram(result.Source, setup);

    // The CSV is written only after the histogram is complete, so an error earlier in the function
    // leaves no file.
    if (!request.Csv.empty())
        WriteFileAtomic(request.Csv, HistogramCsv(result.Histogram, result.Source.Decimals, request.DecimalSeparator));
    return result;
}

} // namespace ws
