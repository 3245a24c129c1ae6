#pragma once
// The values of one signal of a chart, in point order, for comparing a result with expected numbers.
#include <cstdint>
#include <vector>

#include "charts/signal_document.h"

namespace wstest {

inline std::vector<double> SignalValues(const ws::TSignalDocument& chart, int32_t signal) {
    std::vector<double> v;
    v.reserve(static_cast<size_t>(chart.PointArray(signal).Count()));
    for (const ws::SignalPoint& p : chart.PointArray(signal).Points()) v.push_back(p.Value);
    return v;
}

} // namespace wstest
