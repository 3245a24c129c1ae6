/*
 * A QCustomPlot plottable that draws events or patterns as horizontal bars, with one lane per type
 * on the value axis, coloured by type. SetBars takes a count function and an accessor. Rebuild
 * copies every drawable item's start, end and type into arrays sorted by start, plus a running
 * maximum of the ends; the copy is only refreshed when Rebuild runs again. Drawing, BarsIn and hit
 * testing all narrow the bars to candidates with two binary searches over those arrays. Drawing
 * merges touching bars of a lane into one rectangle, so dense data costs few draw calls.
 */
#include "ui/charts/interval_bars_plottable.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "model/event_definition.h"

namespace ws::ui {

TIntervalBarsPlottable::TIntervalBarsPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis) {
    // QCustomPlot selection is off, and selectTest then reports no hit for selectable-only
    // queries. BarAt finds bars directly.
    setSelectable(QCP::stNone);
    setAntialiased(false);
    setPen(Qt::NoPen);
}

void TIntervalBarsPlottable::SetBars(CountFn count, AtFn at) {
    count_ = std::move(count);
    at_ = std::move(at);
    Rebuild();
}

void TIntervalBarsPlottable::Rebuild() {
    order_.clear();
    starts_.clear();
    maxEnd_.clear();
    ends_.clear();
    types_.clear();
    maxType_ = -1;
    // Without a count function there are no bars.
    const int32_t n = count_ ? count_() : 0;
    std::vector<int32_t> all(static_cast<size_t>(std::max(0, n)));
    std::iota(all.begin(), all.end(), 0);
    std::vector<double> start(all.size()), end(all.size());
    std::vector<int32_t> type(all.size());
    for (int32_t i = 0; i < n; ++i) {
        const TData* d = at_(i);
        // A null item gets a NaN span, so it is dropped below.
        start[static_cast<size_t>(i)] = d ? d->Start : std::nan("");
        end[static_cast<size_t>(i)] = d ? d->End : std::nan("");
        type[static_cast<size_t>(i)] = d ? d->Type : -1;
    }
    // Bars without a sound span are left out of the index (they cannot be drawn).
    std::erase_if(all, [&](int32_t i) {
        return !std::isfinite(start[static_cast<size_t>(i)]) || !std::isfinite(end[static_cast<size_t>(i)]);
    });
    // Events are kept in start order already; a stable sort costs little then.
    std::stable_sort(all.begin(), all.end(),
                     [&](int32_t a, int32_t b) { return start[static_cast<size_t>(a)] < start[static_cast<size_t>(b)]; });
    order_ = std::move(all);
    starts_.reserve(order_.size());
    maxEnd_.reserve(order_.size());
    ends_.reserve(order_.size());
    types_.reserve(order_.size());
    // running is the largest end (or start, for a reversed bar) so far, which keeps maxEnd_
    // non-decreasing and searchable. For example, spans [0,10], [2,4], [5,6] give maxEnd_ {10, 10,
    // 10}.
    double running = -std::numeric_limits<double>::infinity();
    for (int32_t i : order_) {
        const double s = start[static_cast<size_t>(i)], e = end[static_cast<size_t>(i)];
        starts_.push_back(s);
        ends_.push_back(e);
        types_.push_back(type[static_cast<size_t>(i)]);
        running = std::max(running, std::max(s, e));
        maxEnd_.push_back(running);
        // maxType_ stays -1 when no drawable bar remains, and then the value range reports none.
        maxType_ = std::max(maxType_, type[static_cast<size_t>(i)]);
    }
}

// For example, with starts {0, 2, 5} and maxEnd_ {10, 10, 10}: from=3, to=4 gives first=0, last=2,
// and from=11 gives first=3, with no candidates.
void TIntervalBarsPlottable::Candidates(double from, double to, size_t& first, size_t& last) const {
    // Every bar before `first` ends before `from` (running maximum); every one from `last` on starts after `to`.
    first = static_cast<size_t>(std::lower_bound(maxEnd_.begin(), maxEnd_.end(), from) - maxEnd_.begin());
    last = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), to) - starts_.begin());
    // Leaves an empty range, never a reversed one.
    if (last < first) last = first;
}

std::vector<int32_t> TIntervalBarsPlottable::BarsIn(double from, double to) const {
    size_t first = 0, last = 0;
    Candidates(from, to, first, last);
    std::vector<int32_t> out;
    for (size_t k = first; k < last; ++k)
        if (std::max(starts_[k], ends_[k]) >= from) out.push_back(order_[k]);
    return out;
}

QColor TIntervalBarsPlottable::ColorOf(int32_t type) const {
    // Type -1 and any type without a colour draw grey.
    return type >= 0 && static_cast<size_t>(type) < colors_.size() ? colors_[static_cast<size_t>(type)]
                                                                     : QColor(Qt::gray);
}

QCPRange TIntervalBarsPlottable::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    foundRange = !order_.empty();
    if (!foundRange) return {};
    // The key range runs from the first start to the largest end.
    return QCPRange(starts_.front(), maxEnd_.back());
}

QCPRange TIntervalBarsPlottable::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    foundRange = maxType_ >= 0;
    if (!foundRange) return {};
    // Lane t is centred on value t and spans t±HalfLane.
    return QCPRange(-HalfLane, maxType_ + HalfLane);
}

void TIntervalBarsPlottable::draw(QCPPainter* painter) {
    lastRects_ = 0;
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    if (!keyAxis || !valueAxis || order_.empty()) return;
    const QCPRange keys = keyAxis->range();
    size_t first = 0, last = 0;
    Candidates(keys.lower, keys.upper, first, last);
    if (first >= last) return;

    // One pending rectangle per lane, widened while the next bar of the lane touches its pixel columns.
    struct Pending {
        double x0 = 0, x1 = 0;
        bool open = false;
    };
    // Slot lane+1 holds lane -1 in slot 0, giving one slot for each lane from -1 to maxType_.
    std::vector<Pending> lanes(static_cast<size_t>(std::max(0, maxType_) + 2));
    // Pixel edges are clamped to just beyond the clip rectangle, so bars reaching far off screen
    // keep bounded coordinates.
    const double left = clipRect().left() - 2.0, right = clipRect().right() + 2.0;
    painter->setPen(Qt::NoPen);
    auto flush = [&](int32_t lane) {
        Pending& p = lanes[static_cast<size_t>(lane + 1)];
        if (!p.open) return;
        const double y0 = valueAxis->coordToPixel(lane - HalfLane);
        const double y1 = valueAxis->coordToPixel(lane + HalfLane);
        painter->setBrush(ColorOf(lane));
        painter->drawRect(QRectF(QPointF(p.x0, std::min(y0, y1)), QPointF(p.x1, std::max(y0, y1))));
        ++lastRects_;
        p.open = false;
    };
    for (size_t k = first; k < last; ++k) {
        if (std::max(starts_[k], ends_[k]) < keys.lower) continue;
        // The clamp keeps the slot index inside lanes for any stored type.
        const int32_t lane = std::clamp(types_[k], -1, maxType_);
        double a = keyAxis->coordToPixel(starts_[k]);
        double b = keyAxis->coordToPixel(ends_[k]);
        if (a > b) std::swap(a, b);
        a = std::clamp(std::floor(a), left, right);
        b = std::clamp(std::max(std::ceil(b), a + 1.0), left, right);  // at least one pixel wide
        Pending& p = lanes[static_cast<size_t>(lane + 1)];
        // A bar merges when it overlaps the pending rectangle or lies within a pixel of it. For
        // example, pixels [10,12] then [13,15] become [10,15].
        if (p.open && a <= p.x1 + 1.0 && b >= p.x0 - 1.0) {
            p.x0 = std::min(p.x0, a);
            p.x1 = std::max(p.x1, b);
            continue;
        }
        flush(lane);
        p = {a, b, true};
    }
    // Draws whatever rectangle is still pending in each lane.
    for (int32_t lane = -1; lane <= maxType_; ++lane) flush(lane);
}

void TIntervalBarsPlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    painter->setPen(Qt::NoPen);
    // The legend icon is a half-height bar in the first type's colour.
    painter->setBrush(colors_.empty() ? QColor(Qt::gray) : colors_.front());
    painter->drawRect(rect.adjusted(0, rect.height() / 4, 0, -rect.height() / 4));
}

int32_t TIntervalBarsPlottable::BarAt(const QPointF& pos) const {
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    if (!keyAxis || !valueAxis || order_.empty()) return -1;
    const double v = valueAxis->pixelToCoord(pos.y());
    // Picks the nearest lane. A point more than HalfLane from it hits nothing.
    const int32_t lane = static_cast<int32_t>(std::lround(v));
    if (std::fabs(v - lane) > HalfLane) return -1;
    // A pixel either side, so a bar of one pixel can be hit.
    double k1 = keyAxis->pixelToCoord(pos.x() - 1), k2 = keyAxis->pixelToCoord(pos.x() + 1);
    if (k1 > k2) std::swap(k1, k2);
    size_t first = 0, last = 0;
    Candidates(k1, k2, first, last);
    // Among the bars of the lane under the cursor, the shortest wins, so a short bar inside a long
    // one can still be picked.
    int32_t best = -1;
    double shortest = std::numeric_limits<double>::infinity();
    for (size_t k = first; k < last; ++k) {
        if (types_[k] != lane || std::max(starts_[k], ends_[k]) < k1) continue;
        const double length = std::fabs(ends_[k] - starts_[k]);
        if (length < shortest) {
            shortest = length;
            best = order_[k];
        }
    }
    return best;
}

double TIntervalBarsPlottable::selectTest(const QPointF& pos, bool onlySelectable, QVariant*) const {
    if (onlySelectable && mSelectable == QCP::stNone) return -1;
    // Returns distance 0 on a hit and -1 otherwise, with no grading by distance.
    return BarAt(pos) >= 0 ? 0 : -1;
}

} // namespace ws::ui
