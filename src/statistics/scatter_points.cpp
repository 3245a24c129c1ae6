/*
 * Turns chart signals and plain arrays into the point sets that scatter views plot.
 * RegressionScatter pairs one input signal of a regression chart with each of its model signals by
 * time, using a forward-only cursor over the x signal. The position functions zip arrays index by
 * index. Every function drops any pair with a non-finite coordinate, and OverlayPaletteColor gives
 * each regression series the colour of its signal position.
 */
#include "statistics/scatter_points.h"

#include <algorithm>
#include <cmath>

#include "charts/signal_document.h"
#include "core/errors.h"

namespace ws {

uint32_t OverlayPaletteColor(int32_t position) {
    // #RRGGBB as listed, stored as 0x00BBGGRR.
    static const uint32_t rgb[15] = {0xFF0000, 0x0000FF, 0x008000, 0x804040, 0xFFFF00, 0x000080, 0x000000, 0x00FF00,
                                     0x808000, 0x00FFFF, 0x800080, 0xFF00FF, 0xA0A0A4, 0x808080, 0x008080};
    // The double modulo keeps negative positions in range: -1 gives ((-1 % 15) + 15) % 15 = 14.
    const uint32_t c = rgb[((position % 15) + 15) % 15];
    // Swaps the outer bytes, so 0x123456 becomes 0x563412.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

std::vector<TScatterSeries> RegressionScatter(const TSignalDocument& regression, bool aOverB) {
    if (std::min(regression.ArrayCount(), regression.DefinitionCount()) < 16)
        throw Error("The chart is no regression chart: it has not the sixteen signals of one");
    const int32_t xSignal = aOverB ? 1 : 0;
    // The model signals of the chosen side come first, then that side's own signal, in plotting
    // order.
    const int32_t ys[] = {aOverB ? 2 : 3, aOverB ? 5 : 6, aOverB ? 8 : 9, aOverB ? 12 : 13, aOverB ? 0 : 1};
    const auto x = regression.PointArray(xSignal).Points();
    std::vector<TScatterSeries> out;
    for (int32_t s : ys) {
        TScatterSeries series;
        const TSignalDefinition* def = regression.Definition(s);
        series.Title = def->FileSource.empty() ? def->Description : def->FileSource;
        series.Color = OverlayPaletteColor(s);
        const auto y = regression.PointArray(s).Points();
        series.X.reserve(y.size());
        series.Y.reserve(y.size());
        size_t j = 0;
        for (const SignalPoint& p : y) {
            while (j < x.size() && x[j].Time < p.Time && !SameTime(x[j].Time, p.Time)) ++j;
            if (j == x.size()) break;
            if (!SameTime(x[j].Time, p.Time)) continue;
            if (!std::isfinite(x[j].Value) || !std::isfinite(p.Value)) continue;
            series.X.push_back(x[j].Value);
            series.Y.push_back(p.Value);
        }
        out.push_back(std::move(series));
    }
    return out;
}

TScatterSeries PairByPosition(std::span<const double> x, std::span<const double> y) {
    TScatterSeries s;
    const size_t n = std::min(x.size(), y.size());
    s.X.reserve(n);
    s.Y.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
        s.X.push_back(x[i]);
        s.Y.push_back(y[i]);
    }
    return s;
}

TScatterSeries TripleByPosition(std::span<const double> x, std::span<const double> y, std::span<const double> z) {
    TScatterSeries s;
    const size_t n = std::min({x.size(), y.size(), z.size()});
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(z[i])) continue;
        s.X.push_back(x[i]);
        s.Y.push_back(y[i]);
        s.Z.push_back(z[i]);
    }
    return s;
}

} // namespace ws
