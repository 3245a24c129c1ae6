#include "ui/charts/signal_plottable.h"

#include <algorithm>
#include <cmath>

namespace ws::ui {

namespace {
// Opacity of a dense trace among several: the ones below still show through two layers.
constexpr int DenseAlpha = 140;

// Index of the first point in [from, to) at or after the time (`to` when none). Searched outward from
// `from`: the next column's boundary lies near the last one, and a search over the whole rest of a
// long recording would jump across gigabytes of points, each step a cache miss.
int32_t FirstAtOrAfter(const SignalPoint* p, int32_t from, int32_t to, double time) {
    if (from >= to || !(p[from].Time < time)) return from;
    int32_t below = from;  // p[below].Time < time
    int64_t step = 1;
    while (below + step < to && p[below + step].Time < time) {
        below += static_cast<int32_t>(step);
        step *= 2;
    }
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(to, below + step));
    return static_cast<int32_t>(
        std::lower_bound(p + below + 1, p + end, time, [](const SignalPoint& s, double t) { return s.Time < t; }) - p);
}
} // namespace

TSignalPlottable::TSignalPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis) {
    setSelectable(QCP::stNone);
    setAntialiased(false);
}

void TSignalPlottable::SetPoints(const ArrayOfSignalPoint* points) {
    points_ = points;
    PointsChanged();
}

void TSignalPlottable::PointsChanged() {
    if (points_) pyramid_.Build(points_->data(), points_->Count());
    else pyramid_.Clear();
}

int32_t TSignalPlottable::LowerIndex(double time) const {
    const SignalPoint* p = Data();
    const int32_t n = PointCount();
    if (!p || n == 0) return 0;
    return static_cast<int32_t>(
        std::lower_bound(p, p + n, time, [](const SignalPoint& a, double t) { return a.Time < t; }) - p);
}

void TSignalPlottable::VisibleRange(double from, double to, int32_t& first, int32_t& count) const {
    const SignalPoint* p = Data();
    const int32_t n = PointCount();
    first = LowerIndex(from);
    if (!p || first >= n) {
        count = 0;
        return;
    }
    const int32_t end = static_cast<int32_t>(
        std::upper_bound(p + first, p + n, to, [](double t, const SignalPoint& a) { return t < a.Time; }) - p);
    count = end - first;
}

bool TSignalPlottable::ValueRange(int32_t first, int32_t last, double& lo, double& hi) const {
    return pyramid_.MinMax(first, last, lo, hi);
}

QCPRange TSignalPlottable::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    const int32_t n = PointCount();
    foundRange = n > 0;
    if (!foundRange) return {};
    const SignalPoint* p = Data();
    QCPRange r(p[0].Time, p[n - 1].Time);
    if (r.lower == r.upper) r = QCPRange(r.lower - 0.5 / 24, r.upper + 0.5 / 24);
    return r;
}

QCPRange TSignalPlottable::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange& inKeyRange) const {
    int32_t first = 0, last = PointCount();
    if (inKeyRange != QCPRange()) {
        int32_t count = 0;
        VisibleRange(inKeyRange.lower, inKeyRange.upper, first, count);
        last = first + count;
    }
    double lo = 0, hi = 0;
    foundRange = pyramid_.MinMax(first, last, lo, hi);
    if (!foundRange) return {};
    return QCPRange(lo, hi);
}

void TSignalPlottable::draw(QCPPainter* painter) {
    lastVertices_ = 0;
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    const SignalPoint* p = Data();
    const int32_t n = PointCount();
    if (!keyAxis || !valueAxis || !p || n == 0) return;

    const QCPRange keys = keyAxis->range();
    int32_t first = 0, count = 0;
    VisibleRange(keys.lower, keys.upper, first, count);
    // One point beyond each edge, so the line runs into the frame.
    int32_t a = std::max(0, first - 1);
    int32_t b = std::min(n, first + count + 1);
    if (b <= a) return;

    const QRect rect = clipRect();
    const int width = std::max(1, rect.width());
    painter->setPen(mPen);
    painter->setBrush(Qt::NoBrush);
    applyDefaultAntialiasingHint(painter);

    if (b - a <= 2 * width) {
        // Few points: the line itself, broken at values that are not numbers.
        QVector<QPointF> line;
        line.reserve(b - a);
        for (int32_t i = a; i < b; ++i) {
            const double v = p[i].Value;
            if (std::isnan(v)) {
                if (line.size() > 1) painter->drawPolyline(line.constData(), static_cast<int>(line.size()));
                lastVertices_ += static_cast<int>(line.size());
                line.clear();
                continue;
            }
            line.append(QPointF(keyAxis->coordToPixel(p[i].Time), valueAxis->coordToPixel(v)));
        }
        if (line.size() > 1) painter->drawPolyline(line.constData(), static_cast<int>(line.size()));
        else if (line.size() == 1) painter->drawPoint(line.first());
        lastVertices_ += static_cast<int>(line.size());
        if (markers_ && b - a <= width / 3) {
            painter->setBrush(mPen.color());
            for (const QPointF& pt : line) painter->drawRect(QRectF(pt.x() - 2, pt.y() - 2, 4, 4));
        }
        return;
    }

    // Many points: one vertical stroke per pixel column, from the column's smallest to its largest value.
    if (translucentWhenDense_) {
        QPen pen = mPen;
        QColor color = pen.color();
        color.setAlpha(std::min(color.alpha(), DenseAlpha));
        pen.setColor(color);
        painter->setPen(pen);
    }
    const QVector<QPointF> line = EnvelopeLine(rect, a, b);
    if (line.size() > 1) painter->drawPolyline(line.constData(), static_cast<int>(line.size()));
    lastVertices_ = static_cast<int>(line.size());
}

QVector<QPointF> TSignalPlottable::EnvelopeLine(const QRect& rect, int32_t a, int32_t b) const {
    QVector<QPointF> line;
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    const SignalPoint* p = Data();
    a = std::max(a, 0);
    b = std::min(b, PointCount());
    if (!keyAxis || !valueAxis || !p || b <= a) return line;
    const int width = std::max(1, rect.width());
    // Consecutive strokes are joined (the end of one is the start of the next on the same side), so the
    // trace stays continuous.
    line.reserve(2 * width + 4);
    const bool reversed = keyAxis->rangeReversed();
    const int x0 = reversed ? rect.right() : rect.left();
    const int step = reversed ? -1 : 1;
    int32_t index = a;
    bool up = true;
    for (int c = 0; c <= width; ++c) {
        const double px = x0 + c * step;
        const double kEnd = keyAxis->pixelToCoord(px + step);
        // Points whose keys fall before the next column's start.
        const int32_t end = FirstAtOrAfter(p, index, b, kEnd);
        double lo = 0, hi = 0;
        if (end > index && pyramid_.MinMax(index, end, lo, hi)) {
            const double ylo = valueAxis->coordToPixel(lo);
            const double yhi = valueAxis->coordToPixel(hi);
            if (up) {
                line.append(QPointF(px, ylo));
                line.append(QPointF(px, yhi));
            } else {
                line.append(QPointF(px, yhi));
                line.append(QPointF(px, ylo));
            }
            up = !up;
        }
        index = end;
        if (index >= b) break;
    }
    return line;
}

void TSignalPlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    painter->setPen(mPen);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}

double TSignalPlottable::selectTest(const QPointF& pos, bool onlySelectable, QVariant*) const {
    if (onlySelectable && mSelectable == QCP::stNone) return -1;
    QCPAxis* keyAxis = mKeyAxis.data();
    QCPAxis* valueAxis = mValueAxis.data();
    const int32_t n = PointCount();
    if (!keyAxis || !valueAxis || n == 0 || !clipRect().contains(pos.toPoint())) return -1;
    // The values within a few pixels left and right of the click.
    const double k1 = keyAxis->pixelToCoord(pos.x() - 3);
    const double k2 = keyAxis->pixelToCoord(pos.x() + 3);
    int32_t first = 0, count = 0;
    VisibleRange(std::min(k1, k2), std::max(k1, k2), first, count);
    int32_t a = std::max(0, first - 1), b = std::min(n, first + count + 1);
    double lo = 0, hi = 0;
    if (!pyramid_.MinMax(a, b, lo, hi)) return -1;
    const double y1 = valueAxis->coordToPixel(lo), y2 = valueAxis->coordToPixel(hi);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    double d = 0;
    if (pos.y() < top) d = top - pos.y();
    else if (pos.y() > bottom) d = pos.y() - bottom;
    return d;
}

} // namespace ws::ui
