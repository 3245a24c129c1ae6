/*
 * Builds the TActionSignal that actions read. TakeActionSignal checks the document kind and the
 * index, then copies one signal's point array into three parallel vectors. It also records the
 * definition, the first header's HeaderNumber34 and the stored sampling frequency. Name picks a
 * display name from the definition. The result keeps a raw pointer to the document, so the
 * document must outlive it.
 */
#include "actions/action_signal.h"

#include <algorithm>

#include "charts/signal_document.h"
#include "core/errors.h"
#include "model/signal_definition.h"

namespace ws {

std::string TActionSignal::Name() const {
    // Without a definition the name is an empty string.
    if (!Definition) return {};
    return Definition->Description.empty() ? Definition->ShortCaption() : Definition->Description;
}

TActionSignal TakeActionSignal(TSignalDocument& document, int32_t index) {
    const TFileKind kind = document.Kind();
    if (kind != TFileKind::SDX && kind != TFileKind::ODX && kind != TFileKind::STA && kind != TFileKind::DAT &&
        kind != TFileKind::DAB)
        throw Error("Invalid file type");
    // The usable count is the smaller of definitions and point arrays. For example, 3 definitions
    // and 2 arrays give 2 signals, so index 2 throws.
    const int32_t signals = std::min(document.DefinitionCount(), document.ArrayCount());
    if (index < 0 || index >= signals)
        throw Error("Signal index " + std::to_string(index) + " is out of range: the chart has " +
                    std::to_string(signals) + " signal(s)");
    TActionSignal s;
    s.Document = &document;
    s.Index = index;
    s.Definition = document.Definition(index);
    // Without a first header, FirstTag stays 0.
    if (const TChartFileHeader* h = document.Header0()) s.FirstTag = h->HeaderNumber34;
    s.SamplingFrequency = document.SamplingFrequency();
    const auto points = document.PointArray(index).Points();
    s.Values.reserve(points.size());
    s.Times.reserve(points.size());
    s.Numbers.reserve(points.size());
    // The three vectors stay index-aligned: position i in each holds the same source point.
    for (const SignalPoint& p : points) {
        s.Values.push_back(p.Value);
        s.Times.push_back(p.Time);
        s.Numbers.push_back(p.Number);
    }
    return s;
}

} // namespace ws
