#pragma once
// Point sets of the scatter views: the regression chart's models against the partner signal
// ("Scatter A/B", "Scatter B/A") and two or three series paired by position (Scatter 2D and 3D).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ws {

class TSignalDocument;

struct TScatterSeries {
    std::string Title;
    uint32_t Color = 0;  // 0x00BBGGRR
    std::vector<double> X, Y, Z;  // Z only in three-dimensional sets
};

// A/B (aOverB): x = "Signal B" (signal 1), y = the models of A (signals 2, 5, 8, 12) and "Signal A";
// B/A: x = "Signal A", y = signals 3, 6, 9, 13 and "Signal B". Points pair by time (sameness rule);
// values that are not finite are left out. Titles are the signals' labels (else their names), colours
// the overlay palette by position. ws::Error when the document has not the sixteen signals of a
// regression chart.
std::vector<TScatterSeries> RegressionScatter(const TSignalDocument& regression, bool aOverB);

// (x[i], y[i]) for i below the shorter length; non-finite pairs left out.
TScatterSeries PairByPosition(std::span<const double> x, std::span<const double> y);
// (x[i], y[i], z[i]) likewise.
TScatterSeries TripleByPosition(std::span<const double> x, std::span<const double> y, std::span<const double> z);

// Colour of the overlay palette for a signal position (modulo 15), 0x00BBGGRR.
uint32_t OverlayPaletteColor(int32_t position);

} // namespace ws
