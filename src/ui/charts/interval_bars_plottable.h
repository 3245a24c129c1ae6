#pragma once
// Gantt bars of events or pattern occurrences (anything with a type, a start and an end): one lane per
// type index on the value axis (lane t spans t - 0.4 .. t + 0.4), each bar in its type's colour.
// The bars are indexed by start with a running maximum of the ends, so a repaint looks at the visible
// bars only, and bars of a lane that fall into the same pixel columns are drawn as one rectangle:
// 100,000 events cost a few hundred rectangles on screen.
#include <qcustomplot.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ws {
class TData;
}

namespace ws::ui {

class TIntervalBarsPlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    TIntervalBarsPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis);

    // The bars: their number and bar i (not owned; the document keeps them). Call Rebuild after they change.
    using CountFn = std::function<int32_t()>;
    using AtFn = std::function<const TData*(int32_t)>;
    void SetBars(CountFn count, AtFn at);
    // The types' colours, by type index; a bar of an unknown type is grey.
    void SetTypeColors(std::vector<QColor> colors) { colors_ = std::move(colors); }
    const std::vector<QColor>& TypeColors() const { return colors_; }
    // Re-reads the bars and rebuilds the index.
    void Rebuild();

    // The bars whose span meets [from, to], in start order (as indices into the bar list).
    std::vector<int32_t> BarsIn(double from, double to) const;
    // The bar drawn at the pixel position (the shortest one when several meet there), -1 for none.
    int32_t BarAt(const QPointF& pos) const;
    // Bar count as last read, and the rectangles the last draw produced (for benchmarks and tests).
    int32_t BarCount() const { return static_cast<int32_t>(order_.size()); }
    int LastRectCount() const { return lastRects_; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

    static constexpr double HalfLane = 0.4;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    // Positions in order_ of the bars that may meet [from, to]: [first, last).
    void Candidates(double from, double to, size_t& first, size_t& last) const;
    QColor ColorOf(int32_t type) const;

    CountFn count_;
    AtFn at_;
    std::vector<QColor> colors_;
    std::vector<int32_t> order_;    // bar indices by start
    std::vector<double> starts_;    // starts in that order
    std::vector<double> maxEnd_;    // running maximum of the ends in that order
    std::vector<double> ends_;
    std::vector<int32_t> types_;
    int32_t maxType_ = -1;
    int lastRects_ = 0;
};

} // namespace ws::ui
