#pragma once
// A three-dimensional point cloud drawn with QPainter: the points scaled into a unit cube, turned by
// two angles and projected; dragging with the mouse turns the cube.
#include <QWidget>

#include <vector>

#include "statistics/scatter_points.h"

namespace ws::ui {

class TScatter3DView : public QWidget {
    Q_OBJECT
public:
    explicit TScatter3DView(QWidget* parent = nullptr);

    void SetPoints(TScatterSeries points, QStringList axisTitles);
    // The turn about the vertical axis and the tilt, in degrees.
    void SetAngles(double yaw, double pitch);
    double Yaw() const { return yaw_; }
    double Pitch() const { return pitch_; }
    int PointCount() const { return static_cast<int>(points_.X.size()); }
    // Where a point of the unit cube lands on the widget.
    QPointF Project(double x, double y, double z) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TScatterSeries points_;
    QStringList titles_;
    double low_[3] = {0, 0, 0}, span_[3] = {1, 1, 1};
    double yaw_ = 35, pitch_ = 25;
    QPoint last_;
};

} // namespace ws::ui
