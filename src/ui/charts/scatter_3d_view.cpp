/*
 * Draws a rotatable 3D point cloud. SetPoints stores one series and records each axis's minimum
 * and span. paintEvent uses those to map each drawn point into cube coordinates -1..1 and passes
 * it through Project, which turns by the yaw, tilts by the pitch and scales to the widget. Mouse
 * drags change both angles through SetAngles, which schedules a repaint.
 */
#include "ui/charts/scatter_3d_view.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ws::ui {

TScatter3DView::TScatter3DView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(300, 300);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
}

void TScatter3DView::SetPoints(TScatterSeries points, QStringList axisTitles) {
    points_ = std::move(points);
    titles_ = std::move(axisTitles);
    const std::vector<double>* axes[3] = {&points_.X, &points_.Y, &points_.Z};
    for (int a = 0; a < 3; ++a) {
        if (axes[a]->empty()) continue;
        // An empty axis keeps its previous low and span. When all values are equal, the span
        // becomes 1, so with every X at 5 each point maps to x = -1 instead of dividing by zero.
        const auto [lo, hi] = std::minmax_element(axes[a]->begin(), axes[a]->end());
        low_[a] = *lo;
        span_[a] = *hi > *lo ? *hi - *lo : 1;
    }
    update();
}

void TScatter3DView::SetAngles(double yaw, double pitch) {
    // fmod keeps the yaw between -360 and 360 with its sign; the pitch is clamped short of ±90
    // degrees.
    yaw_ = std::fmod(yaw, 360.0);
    pitch_ = std::clamp(pitch, -89.0, 89.0);
    update();
}

QPointF TScatter3DView::Project(double x, double y, double z) const {
    // Cube coordinates -1..1; z (the third series) is drawn upwards.
    const double yaw = yaw_ * M_PI / 180, pitch = pitch_ * M_PI / 180;
    // Turns the point about the vertical (z) axis by the yaw; x1 becomes the screen horizontal and
    // y1 the depth that the tilt mixes in.
    const double x1 = x * std::cos(yaw) - y * std::sin(yaw);
    const double y1 = x * std::sin(yaw) + y * std::cos(yaw);
    const double up = z * std::cos(pitch) - y1 * std::sin(pitch);
    // The cube's half-width is 30% of the smaller widget side, so at 400×300 a point at x1 = 1
    // lies 90 pixels right of the centre.
    const double scale = std::min(width(), height()) * 0.3;
    // Screen y grows downwards, so "up" is subtracted.
    return {width() / 2.0 + x1 * scale, height() / 2.0 - up * scale};
}

void TScatter3DView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The cube's edges and the three axis titles.
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    // Four (a, b) pairs with three lines each give the cube's 12 edges.
    for (int a = -1; a <= 1; a += 2)
        for (int b = -1; b <= 1; b += 2) {
            painter.drawLine(Project(-1, a, b), Project(1, a, b));
            painter.drawLine(Project(a, -1, b), Project(a, 1, b));
            painter.drawLine(Project(a, b, -1), Project(a, b, 1));
        }
    painter.setPen(Qt::black);
    const QPointF ends[3] = {Project(1.15, -1, -1), Project(-1, 1.15, -1), Project(-1, -1, 1.15)};
    for (int a = 0; a < 3 && a < titles_.size(); ++a) painter.drawText(ends[a], titles_[a]);
    // At most about 200,000 points are drawn; the rest are stepped over evenly.
    const size_t n = points_.X.size();
    // For example, 1,000,000 points give a step of 5, drawing 200,000; any count below 400,000
    // gives step 1 and draws every point.
    const size_t step = std::max<size_t>(1, n / 200000);
    const uint32_t c = points_.Color;
    // The colour is stored with red in the low byte, then green, then blue.
    painter.setPen(QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), 3));
    for (size_t i = 0; i < n; i += step) {
        const double x = 2 * (points_.X[i] - low_[0]) / span_[0] - 1;
        const double y = 2 * (points_.Y[i] - low_[1]) / span_[1] - 1;
        const double z = 2 * (points_.Z[i] - low_[2]) / span_[2] - 1;
        painter.drawPoint(Project(x, y, z));
    }
}

void TScatter3DView::mousePressEvent(QMouseEvent* event) { last_ = event->position().toPoint(); }

void TScatter3DView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint now = event->position().toPoint();
    // Each pixel of drag turns the cube by half a degree; moving sideways changes the yaw and
    // moving vertically changes the pitch.
    SetAngles(yaw_ + (now.x() - last_.x()) * 0.5, pitch_ + (now.y() - last_.y()) * 0.5);
    last_ = now;
}

} // namespace ws::ui
