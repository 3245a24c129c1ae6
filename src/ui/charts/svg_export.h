#pragma once
// Writes what a QPainter draws as an SVG document (paths, polygons, text, images), so a chart can be
// exported as vector graphics. Enough of the painter's model for charts: pens, solid brushes,
// transforms and rectangular clipping. Qt's own SVG generator (up to Qt 6.6, the version Debian 12 ships
// is 6.4) ignores clipping, so a zoomed chart's curves would run over the axes and labels; this writer
// keeps every item inside its axis rectangle.
#include <QPaintDevice>
#include <QString>

#include <memory>

class QCustomPlot;

namespace ws::ui {

class TSvgPaintEngine;

class TSvgPaintDevice : public QPaintDevice {
public:
    TSvgPaintDevice(int width, int height);
    ~TSvgPaintDevice() override;
    QPaintEngine* paintEngine() const override;
    // The document drawn so far (complete once the painter has ended).
    QString Svg() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int width_, height_;
    std::unique_ptr<TSvgPaintEngine> engine_;
};

// Renders the plot at the given size into an SVG file (atomically). False with a message on failure.
bool ExportPlotSvg(QCustomPlot* plot, const QString& fileName, int width, int height, QString* error = nullptr);

} // namespace ws::ui
