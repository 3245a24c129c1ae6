#pragma once
// A signal chart (SDX) with point arrays big enough to span many of the runs the reader reads them in
// and more than the file stream's buffer, built byte by byte from the stored layout (no writer
// involved). Point i of array a: time kT0 + i seconds, value BigChartValue(a, i), number i + 1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/chart_fixtures.h"

namespace wstest {

// Multiples of 0.25 below 2^40: every value and every sum of them is exact in double.
inline double BigChartValue(int array, int32_t i) { return array * 1000.0 + i * 0.25; }

// The sum of the values of an array of n points: n * 1000 a + 0.25 * (0 + 1 + ... + n - 1).
inline double BigChartSum(int array, int32_t n) {
    return n * 1000.0 * array + 0.125 * static_cast<double>(n) * static_cast<double>(n - 1);
}

struct BigSignalChart {
    std::string bytes;
    std::vector<int32_t> counts;
    std::vector<size_t> arrayStart;  // where each array's count is stored
    size_t recordBytes = 0;          // 24 from signal section version 2 on, 20 before
};

// Container version 1 (information first), signal section version sectionVersion (1 or 4), no headers
// and no definitions, then the arrays.
inline BigSignalChart MakeBigSignalChart(int sectionVersion, const std::vector<int32_t>& counts) {
    ByteBuilder b;
    b.opening(1, 1);
    b.u8(0).str("Big chart").i32(0);  // information: version 0, description, no history
    b.u8(static_cast<uint8_t>(sectionVersion)).i32(0);
    if (sectionVersion >= 4) b.i32(0);  // sampling frequency
    b.i32(0);                           // definitions
    b.i32(static_cast<int32_t>(counts.size()));
    BigSignalChart chart;
    chart.counts = counts;
    chart.recordBytes = sectionVersion >= 2 ? 24 : 20;
    for (size_t a = 0; a < counts.size(); ++a) {
        chart.arrayStart.push_back(b.size());
        b.i32(counts[a]);
        for (int32_t i = 0; i < counts[a]; ++i) {
            const double t = kT0 + i * kSec, v = BigChartValue(static_cast<int>(a), i);
            if (sectionVersion >= 2) b.point24(t, v, i + 1);
            else b.point20(i + 1, t, v);
        }
    }
    chart.bytes = b.bytes();
    return chart;
}

}  // namespace wstest
