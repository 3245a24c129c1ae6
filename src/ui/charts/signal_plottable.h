#pragma once
// A line series drawn straight from a point array of a document: keys are the points' date-times,
// values their values. Nothing is copied into the plot; once points outnumber the pixel columns the
// series is drawn from a min/max envelope pyramid, one stroke per column, so a repaint costs about
// the same for a thousand points as for five million.
#include <qcustomplot.h>

#include "charts/envelope_pyramid.h"
#include "model/signal_point.h"

namespace ws::ui {

class TSignalPlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    TSignalPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis);

    // The points to draw (not owned; the document keeps them). Call again after they changed.
    void SetPoints(const ArrayOfSignalPoint* points);
    void PointsChanged();
    const ArrayOfSignalPoint* Points() const { return points_; }
    int32_t PointCount() const { return points_ ? points_->Count() : 0; }

    // Small square markers at the points while they are few enough to be told apart.
    void SetMarkers(bool on) { markers_ = on; }
    bool Markers() const { return markers_; }

    // Index of the first point at or after the time (PointCount() when none).
    int32_t LowerIndex(double time) const;
    // Points whose times lie within [from, to]: first index and count.
    void VisibleRange(double from, double to, int32_t& first, int32_t& count) const;
    // Smallest and largest value of points [first, last); false when there is none.
    bool ValueRange(int32_t first, int32_t last, double& lo, double& hi) const;
    // Largest and smallest value with their first positions, sum and count of points [first, last).
    TRangeStatistics Statistics(int32_t first, int32_t last) const { return pyramid_.Statistics(first, last); }

    // Where several series share the chart, a dense trace (drawn as its envelope) is see-through, so
    // that it does not hide the traces drawn before it.
    void SetTranslucentWhenDense(bool on) { translucentWhenDense_ = on; }
    bool TranslucentWhenDense() const { return translucentWhenDense_; }

    // The dense trace over points [a, b) for the plot area `rect` and the present axis ranges: per pixel
    // column two vertices at the column's left edge, the smallest and the largest value of the points
    // whose keys fall in the column: each column spans the same values as the line through all points.
    QVector<QPointF> EnvelopeLine(const QRect& rect, int32_t a, int32_t b) const;

    // Number of line vertices the last draw produced (for benchmarks and tests).
    int LastVertexCount() const { return lastVertices_; }

    double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    const SignalPoint* Data() const { return points_ ? points_->data() : nullptr; }

    const ArrayOfSignalPoint* points_ = nullptr;
    TEnvelopePyramid pyramid_;
    bool markers_ = false;
    bool translucentWhenDense_ = false;
    int lastVertices_ = 0;
};

} // namespace ws::ui
