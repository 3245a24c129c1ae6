#include "charts/view_stack.h"

#include <algorithm>

namespace ws {

TViewStack::TViewStack(IViewStackChart& chart) : chart_(chart) {
    rows_.resize(InitialRows);
    const int32_t customs = std::max<int32_t>(0, chart_.CustomAxisCount());
    for (auto& r : rows_) r.custom.assign(static_cast<size_t>(customs) * 2, 0.0);
}

void TViewStack::Push() {
    if (count_ >= capacity_) {
        capacity_ += GrowRows;
        rows_.resize(capacity_);
    }
    Row& row = rows_[count_];
    for (int a = 0; a < 4; ++a) {
        const auto axis = static_cast<IViewStackChart::Axis>(a);
        row.axes[2 * a] = chart_.AxisMinimum(axis);
        row.axes[2 * a + 1] = chart_.AxisMaximum(axis);
    }
    // Custom axes are recorded as the chart has them now, so a chart that gained an axis after the
    // stack was made still gets it restored.
    const int32_t customs = std::max<int32_t>(0, chart_.CustomAxisCount());
    row.custom.resize(static_cast<size_t>(customs) * 2);
    for (int32_t i = 0; i < customs; ++i) {
        row.custom[2 * i] = chart_.CustomAxisMinimum(i);
        row.custom[2 * i + 1] = chart_.CustomAxisMaximum(i);
    }
    ++count_;
    top_ = count_;
}

void TViewStack::PushInitial() {
    if (count_ == 0 && chart_.AxisMaximum(IViewStackChart::Bottom) > 0) Push();
}

void TViewStack::GoTo(int32_t row) {
    if (row >= top_ || row < 0) return;  // callers guard the lower end; stay safe anyway
    const Row& r = rows_[row];
    for (int a = 0; a < 4; ++a) {
        const double lo = std::min(r.axes[2 * a], r.axes[2 * a + 1]);
        const double hi = std::max(r.axes[2 * a], r.axes[2 * a + 1]);
        chart_.SetAxisRange(static_cast<IViewStackChart::Axis>(a), lo, hi);
    }
    // Axes that appeared or vanished since the row was recorded: restore those both know.
    const int32_t customs = std::min<int32_t>(chart_.CustomAxisCount(), static_cast<int32_t>(r.custom.size() / 2));
    for (int32_t i = 0; i < customs; ++i) {
        const double lo = std::min(r.custom[2 * i], r.custom[2 * i + 1]);
        const double hi = std::max(r.custom[2 * i], r.custom[2 * i + 1]);
        chart_.SetCustomAxisRange(i, lo, hi);
    }
    count_ = row + 1;
}

} // namespace ws
