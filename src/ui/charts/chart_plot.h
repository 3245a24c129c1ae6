#pragma once
// The chart of a chart window: QCustomPlot with a date-time bottom axis, left and right value axes and
// any number of custom value axes, a title, a vertical cursor bound to a series, an optional colour
// band, and the zoom history (view stack) kept in step with every zoom and pan:
//   mouse wheel / "+" "-" keys  zoom the time axis (one view per burst of wheel steps);
//   Shift + drag                 zooms to the dragged rectangle;
//   drag                         pans the time axis;
//   click                        moves the cursor (or drags it when grabbed).
#include <qcustomplot.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>

#include <memory>

#include "charts/view_stack.h"
#include "ui/charts/signal_plottable.h"
#include "ui/charts/time_axis_ticker.h"

namespace ws::ui {

class TChartPlot : public QCustomPlot, public IViewStackChart {
    Q_OBJECT
public:
    explicit TChartPlot(QWidget* parent = nullptr);
    ~TChartPlot() override;

    // --- Titles ---
    void SetTitle(const QString& firstLine, const QString& secondLine = {});
    QString TitleFirstLine() const { return titleFirst_; }
    QString TitleSecondLine() const { return titleSecond_; }
    void SetSubTitle(const QString& text);  // hidden when empty
    QString SubTitle() const { return subTitle_; }
    QCPTextElement* TitleElement() const { return title_; }

    // --- Axes ---
    TTimeAxisTicker* TimeTicker() const { return ticker_.data(); }
    QCPAxis* AddCustomAxis();
    const QList<QCPAxis*>& CustomAxes() const { return custom_; }
    // Left, right and custom axes, in that order.
    QList<QCPAxis*> ValueAxes() const;
    // An automatic axis follows the full value range of its visible series.
    void SetAxisAutomatic(QCPAxis* axis, bool automatic);
    bool AxisAutomatic(QCPAxis* axis) const { return automatic_.contains(axis); }
    void RescaleAutomaticAxes();
    // Value axes to the values their visible series take within the visible time range; an axis
    // without such values, or with one value only, becomes automatic.
    void AdjustAxesToVisibleTime();
    // Fraction of the plot height that an automatic axis keeps free below its series (0: none).
    void SetBottomReserve(QCPAxis* axis, double fraction);
    // Custom axes to their visible series within the visible time range.
    void RescaleCustomAxes();
    // Automatic value axes to the values their visible series take within the visible time range, with
    // a small margin (after a zoom or a pan of the time axis, while FitValuesToTime is on).
    void FitAutomaticAxesToVisibleTime();
    bool FitValuesToTime() const { return fitValuesToTime_; }
    void SetFitValuesToTime(bool on) { fitValuesToTime_ = on; }
    // The value range of the visible series on the axis over the visible time; false when none has a point there.
    bool VisibleValueRange(const QCPAxis* axis, double& lo, double& hi) const;
    // Updates the bottom axis title from the visible range (and the automatic time axis).
    void UpdateBottomTitle();

    // --- Series ---
    TSignalPlottable* AddSeries(const ArrayOfSignalPoint* points, QCPAxis* valueAxis, const QString& title,
                                const QColor& color);
    QList<TSignalPlottable*> Series() const;
    TSignalPlottable* SeriesAt(int index) const;
    void SetMarkers(bool on);
    // The legend sits below the chart, never over the data, and lists the visible series; with fewer
    // than two it hides. The right and custom axes hide while none of their series is visible. Call
    // after series are added, shown or hidden.
    void SyncLegendAndAxes();
    // Legend entries per row for the plot's width.
    void UpdateLegendWrap();

    // --- View ---
    // Time axis to the time range of every visible series, value axes automatic; redrawn at once or,
    // without redraw, at the next event loop pass.
    void ShowAll(bool redraw = true);
    TViewStack* ViewStack() const { return viewStack_.get(); }
    // Makes the view stack for the axes the chart has now and records the first view.
    void StartViewStack();
    // Zooms the time axis around its middle (factor < 1 zooms in) and records the view.
    void ZoomTime(double factor);
    void ZoomToTime(double from, double to);
    // "Zoom Out" / "Zoom In" / back to the first view.
    void StepBack();
    void StepForward();
    void BackToFirstView();
    // Records a pending wheel zoom at once.
    void FlushPendingZoom();

    // --- Cursor and band ---
    void SetCursorSeries(TSignalPlottable* series);
    TSignalPlottable* CursorSeries() const { return cursorSeries_; }
    int CursorIndex() const { return cursorIndex_; }
    double CursorTime() const { return cursorTime_; }
    // Moves the cursor to point index of its series (clamped); emits CursorMoved unless quiet.
    void SetCursorIndex(int index, bool quiet = false);
    // Moves the cursor to the series point nearest to the time.
    void SetCursorTime(double time, bool quiet = false);
    void SetBandMode(bool band);
    bool BandMode() const { return bandMode_; }
    double BandStart() const { return bandStart_; }
    double BandEnd() const { return bandEnd_; }
    void SetBand(double start, double end);
    // The cursor into the visible range when it lies outside (KeepCursorInView).
    bool KeepCursorInView();
    // Cursor and band edges into the visible range (KeepToolsInView).
    void KeepToolsInView();

    // --- IViewStackChart ---
    double AxisMinimum(Axis axis) const override;
    double AxisMaximum(Axis axis) const override;
    void SetAxisRange(Axis axis, double minimum, double maximum) override;
    int32_t CustomAxisCount() const override { return static_cast<int32_t>(custom_.size()); }
    double CustomAxisMinimum(int32_t index) const override;
    double CustomAxisMaximum(int32_t index) const override;
    void SetCustomAxisRange(int32_t index, double minimum, double maximum) override;

signals:
    void CursorMoved(int index, double time);
    void Zoomed();
    void Scrolled();
    void ViewChanged();  // after any change of the visible time range
    void TitleClicked();
    void AxisClicked(QCPAxis* axis);
    void SeriesClicked(ws::ui::TSignalPlottable* series);
    void BandMenuRequested(const QPoint& globalPos);
    void BandChanged();
    // A left click that moved the cursor (not a drag), at the clicked position.
    void ChartClicked(const QPointF& pos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool fitValuesToTime_ = true;
    QHash<QCPAxis*, double> bottomReserve_;
    // The range of an automatic axis from its values: a small margin and the bottom reserve.
    void SetAutomaticRange(QCPAxis* axis, double lo, double hi);
    QCPAxis* ViewAxis(Axis axis) const;
    void AfterZoom();
    void PlaceCursorItems();
    void OnSelectionRect(const QRect& rect, QMouseEvent* event);
    QCPAxis* AxisOf(TSignalPlottable* s) const { return s->valueAxis(); }

    QCPTextElement* title_ = nullptr;
    QCPTextElement* subTitleElement_ = nullptr;
    QString titleFirst_, titleSecond_, subTitle_;
    QSharedPointer<TTimeAxisTicker> ticker_;
    QList<QCPAxis*> custom_;
    QSet<QCPAxis*> automatic_;
    std::unique_ptr<TViewStack> viewStack_;
    QTimer wheelTimer_;
    bool wheelPending_ = false;

    QCPItemStraightLine* cursorLine_ = nullptr;
    QCPItemRect* bandRect_ = nullptr;
    TSignalPlottable* cursorSeries_ = nullptr;
    int cursorIndex_ = 0;
    double cursorTime_ = 0;
    bool bandMode_ = false;
    double bandStart_ = 0, bandEnd_ = 0;

    enum class Drag { None, Pan, Cursor, BandStart, BandEnd };
    Drag drag_ = Drag::None;
    QPoint pressPos_;
    bool moved_ = false;
};

} // namespace ws::ui
