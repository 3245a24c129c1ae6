/*
 * Shows signal series against a time axis in a QCustomPlot, with left, right and added value axes,
 * title rows, a wrapped legend row, and either a cursor line or a time band as the tool. Series
 * come in through AddSeries; SyncLegendAndAxes then rebuilds the legend and shows only the value
 * axes in use, and the rescale methods fit the axes listed in automatic_. Pans, zooms and steps
 * move the time axis, keep the cursor or band in view, and record the view once StartViewStack has
 * created viewStack_. Wheel zooms stay pending until the wheel rests; every other view change
 * calls FlushPendingZoom first, so the wheel zoom is recorded as its own step.
 */
#include "ui/charts/chart_plot.h"

#include <algorithm>
#include <cmath>

namespace ws::ui {

namespace {
// Distance in pixels within which a press grabs the cursor line or a band edge.
constexpr int GrabPixels = 4;
// A press that moves no further than this is a click; selection rectangles narrower than this are
// ignored.
constexpr int ClickPixels = 3;
constexpr int WheelQuietMs = 350;

// Rounds a time down to the start of its hour, taking one unit as a day: 0.3 gives floor(7.2) / 24
// = 7/24.
double HourStart(double t) { return std::floor(t * 24.0) / 24.0; }
} // namespace

TChartPlot::TChartPlot(QWidget* parent) : QCustomPlot(parent), ticker_(new TTimeAxisTicker) {
    setNoAntialiasingOnDrag(true);
    setNotAntialiasedElements(QCP::aeAll);
    setFocusPolicy(Qt::StrongFocus);
    // Drag and wheel act only on the time axis; value axes change through the dialogs, rectangle
    // zoom and rescaling.
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    axisRect()->setRangeDrag(Qt::Horizontal);
    axisRect()->setRangeZoom(Qt::Horizontal);
    axisRect()->setRangeDragAxes(xAxis, nullptr);
    axisRect()->setRangeZoomAxes(xAxis, nullptr);
    // Each wheel step scales the shown time span by 0.85.
    axisRect()->setRangeZoomFactor(0.85);
    setSelectionRectMode(QCP::srmNone);
    // Only reached when mousePressEvent switches to srmCustom on a Shift press.
    connect(selectionRect(), &QCPSelectionRect::accepted, this, &TChartPlot::OnSelectionRect);

    // Both standard value axes start out fitted automatically; AddCustomAxis adds each new axis to
    // this set.
    automatic_ = {yAxis, yAxis2};
    xAxis->setTicker(ticker_);
    // The ticker learns how much room its labels have before every layout.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        const QFontMetrics fm(xAxis->tickLabelFont());
        ticker_->SetLabelSpace(axisRect()->width(), [fm](const QString& s) { return fm.horizontalAdvance(s); });
        UpdateLegendWrap();
    });
    xAxis->grid()->setVisible(true);
    yAxis2->setVisible(false);
    xAxis2->setVisible(false);

    // Rows 0 and 1 take the title and subtitle, which pushes the axis rectangle to row 2; the
    // legend goes to row 3. A stretch factor of 0.001 keeps the text rows at their minimum height.
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString(), QFont(font().family(), font().pointSize() + 1, QFont::Bold));
    plotLayout()->addElement(0, 0, title_);
    connect(title_, &QCPTextElement::clicked, this, [this] { emit TitleClicked(); });
    plotLayout()->insertRow(1);
    subTitleElement_ = new QCPTextElement(this, QString(), font());
    plotLayout()->addElement(1, 0, subTitleElement_);
    plotLayout()->setRowStretchFactor(0, 0.001);
    plotLayout()->setRowStretchFactor(1, 0.001);
    subTitleElement_->setVisible(false);
    title_->setVisible(false);
    // Legend in its own row under the axis rectangle, filled across and wrapped to the width; only
    // SyncLegendAndAxes puts series into it.
    setAutoAddPlottableToLegend(false);
    // The legend must leave the inset layout before it can be added to the plot layout.
    axisRect()->insetLayout()->take(legend);
    plotLayout()->addElement(3, 0, legend);
    plotLayout()->setRowStretchFactor(3, 0.001);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    legend->setBorderPen(Qt::NoPen);
    legend->setMargins(QMargins(4, 2, 4, 2));
    legend->setVisible(false);

    connect(this, &QCustomPlot::axisClick, this,
            [this](QCPAxis* axis, QCPAxis::SelectablePart, QMouseEvent*) { emit AxisClicked(axis); });
    connect(this, &QCustomPlot::plottableClick, this, [this](QCPAbstractPlottable* p, int, QMouseEvent*) {
        if (auto* s = qobject_cast<TSignalPlottable*>(p)) emit SeriesClicked(s);
    });
    // Fires for drags, zooms and setRange alike, so the bottom title and the cursor items follow
    // every time change.
    connect(xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this] {
        UpdateBottomTitle();
        PlaceCursorItems();
        emit ViewChanged();
    });

    cursorLine_ = new QCPItemStraightLine(this);
    cursorLine_->setPen(QPen(QColor(200, 0, 0), 1, Qt::DashLine));
    cursorLine_->setSelectable(false);
    bandRect_ = new QCPItemRect(this);
    bandRect_->setPen(Qt::NoPen);
    bandRect_->setBrush(QColor(255, 220, 120, 110));
    bandRect_->setSelectable(false);
    bandRect_->setVisible(false);
    // Y in axis-rect ratio: 0 to 1 spans the full plot height whatever the value range; X stays in
    // time coordinates.
    bandRect_->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    bandRect_->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    cursorLine_->point1->setTypeY(QCPItemPosition::ptAxisRectRatio);
    cursorLine_->point2->setTypeY(QCPItemPosition::ptAxisRectRatio);

    setToolTip(QStringLiteral("Wheel or + / -: zoom the time axis\nShift + drag: zoom to a rectangle\n"
                              "Drag: move along the time axis\nClick: move the cursor"));
    // Single-shot and restarted by every wheel step, so it fires only after 350 ms without a step.
    wheelTimer_.setSingleShot(true);
    wheelTimer_.setInterval(WheelQuietMs);
    connect(&wheelTimer_, &QTimer::timeout, this, &TChartPlot::FlushPendingZoom);
}

TChartPlot::~TChartPlot() = default;

// --- Titles ---

void TChartPlot::SetTitle(const QString& firstLine, const QString& secondLine) {
    // Kept apart from the displayed text; an empty first line with a non-empty second still yields
    // a leading newline.
    titleFirst_ = firstLine;
    titleSecond_ = secondLine;
    QString text = firstLine;
    if (!secondLine.isEmpty()) text += QLatin1Char('\n') + secondLine;
    title_->setText(text);
    // Hidden when empty so its row takes no height.
    title_->setVisible(!text.isEmpty());
}

void TChartPlot::SetSubTitle(const QString& text) {
    subTitle_ = text;
    subTitleElement_->setText(text);
    subTitleElement_->setVisible(!text.isEmpty());
}

void TChartPlot::SyncLegendAndAxes() {
    // Rebuilt in series order.
    legend->clearItems();
    int shown = 0;
    for (TSignalPlottable* s : Series())
        if (s->visible()) {
            s->addToLegend();
            ++shown;
        }
    // A legend appears only for two or more visible series; one series needs no legend.
    legend->setVisible(shown > 1);
    for (TSignalPlottable* s : Series()) s->SetTranslucentWhenDense(shown > 1);
    UpdateLegendWrap();
    // yAxis is never hidden; the right axis and the added axes show only while a visible plottable
    // uses them.
    QList<QCPAxis*> optional{yAxis2};
    optional.append(custom_);
    for (QCPAxis* axis : optional) {
        bool used = false;
        // Any visible plottable on the axis keeps it (bars of events or patterns too).
        for (int i = 0; i < plottableCount(); ++i)
            if (plottable(i)->visible() && plottable(i)->valueAxis() == axis) used = true;
        // An axis that comes back with a series shown again takes that series' values in view; it
        // kept the range it had while hidden, which may show none of them.
        double lo = 0, hi = 0;
        if (used && !axis->visible() && VisibleValueRange(axis, lo, hi)) {
            if (lo == hi) {
                lo -= 1;
                hi += 1;
            }
            // 3% margin on each side: a range of 10 to 20 becomes 9.7 to 20.3.
            const double margin = (hi - lo) * 0.03;
            axis->setRange(lo - margin, hi + margin);
        }
        axis->setVisible(used);
    }
}

void TChartPlot::UpdateLegendWrap() {
    if (!legend->visible()) return;
    const QFontMetrics fm(legend->font());
    int widest = 0;
    for (int i = 0; i < legend->itemCount(); ++i)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(legend->item(i)))
            widest = std::max(widest, fm.horizontalAdvance(item->plottable()->name()));
    // Icon, padding and spacing beside each name.
    const int perItem = widest + legend->iconSize().width() + legend->iconTextPadding() + 16;
    // Number of legend columns, at least 1. With items 135 px wide and a 700 px plot, (700 − 20) /
    // 135 gives 5 columns.
    const int wrap = std::max(1, (width() - 20) / std::max(1, perItem));
    if (wrap != legend->wrap()) {
        legend->setWrap(wrap);
        // Passing true to setFillOrder rearranges the present items into the new column count.
        legend->setFillOrder(legend->fillOrder(), true);  // re-flows the present items
    }
}

// --- Axes ---

QCPAxis* TChartPlot::AddCustomAxis() {
    // The position in custom_ is the index used by CustomAxisMinimum, CustomAxisMaximum and
    // SetCustomAxisRange.
    QCPAxis* axis = axisRect()->addAxis(QCPAxis::atRight);
    axis->setTickLabelRotation(0);
    axis->grid()->setVisible(false);
    axis->setLabelPadding(4);
    custom_.append(axis);
    automatic_.insert(axis);
    return axis;
}

QList<QCPAxis*> TChartPlot::ValueAxes() const {
    // Order: left, right, then the added axes in the order they were added.
    QList<QCPAxis*> axes{yAxis, yAxis2};
    axes.append(custom_);
    return axes;
}

void TChartPlot::SetAxisAutomatic(QCPAxis* axis, bool on) {
    if (on) automatic_.insert(axis);
    else automatic_.remove(axis);
}

// Each automatic axis is fitted to the whole data of its visible series, not just the shown time.
// A flat range gets ±1; an axis with no data keeps its range.
void TChartPlot::RescaleAutomaticAxes() {
    for (QCPAxis* axis : ValueAxes()) {
        if (!automatic_.contains(axis)) continue;
        bool any = false;
        QCPRange range;
        for (TSignalPlottable* s : Series()) {
            if (!s->visible() || s->valueAxis() != axis) continue;
            bool found = false;
            const QCPRange r = s->getValueRange(found);
            if (!found) continue;
            range = any ? QCPRange(std::min(range.lower, r.lower), std::max(range.upper, r.upper)) : r;
            any = true;
        }
        if (!any) continue;
        if (range.lower == range.upper) range = QCPRange(range.lower - 1, range.upper + 1);
        SetAutomaticRange(axis, range.lower, range.upper);
    }
}

void TChartPlot::SetBottomReserve(QCPAxis* axis, double fraction) {
    // Zero or less removes the reserve; the cap of 0.9 keeps 1 − reserve in the formula below from
    // nearing zero.
    if (fraction <= 0) bottomReserve_.remove(axis);
    else bottomReserve_.insert(axis, std::min(fraction, 0.9));
}

void TChartPlot::SetAutomaticRange(QCPAxis* axis, double lo, double hi) {
    const double margin = (hi - lo) * 0.03;
    lo -= margin;
    hi += margin;
    // Room kept free at the bottom of the plot (for bars drawn under the series): the range grows on the
    // side that is drawn at the bottom.
    const double reserve = bottomReserve_.value(axis, 0.0);
    if (reserve > 0) {
        // Makes the data span (1 − reserve) of the new span: span 10 and reserve 0.2 give extra
        // 2.5, and 10 / 12.5 = 0.8.
        const double extra = (hi - lo) * reserve / (1 - reserve);
        // On a reversed axis the upper end is drawn at the bottom.
        if (axis->rangeReversed()) hi += extra;
        else lo -= extra;
    }
    axis->setRange(lo, hi);
}

// Combines each visible series' points inside the shown time span. lo and hi are written only when
// it returns true.
bool TChartPlot::VisibleValueRange(const QCPAxis* axis, double& lo, double& hi) const {
    const QCPRange keys = xAxis->range();
    bool any = false;
    for (TSignalPlottable* s : Series()) {
        if (!s->visible() || s->valueAxis() != axis) continue;
        int32_t first = 0, count = 0;
        s->VisibleRange(keys.lower, keys.upper, first, count);
        double a = 0, b = 0;
        if (!s->ValueRange(first, first + count, a, b)) continue;
        lo = any ? std::min(lo, a) : a;
        hi = any ? std::max(hi, b) : b;
        any = true;
    }
    return any;
}

// Axes whose visible data vary are set to exactly that min..max, with no margin, and stop being
// automatic. The rest become automatic and are fitted to their full data by RescaleAutomaticAxes.
void TChartPlot::AdjustAxesToVisibleTime() {
    for (QCPAxis* axis : ValueAxes()) {
        double lo = 0, hi = 0;
        const bool any = VisibleValueRange(axis, lo, hi);
        if (!any || lo == hi) {
            automatic_.insert(axis);
        } else {
            automatic_.remove(axis);
            axis->setRange(lo, hi);
        }
    }
    RescaleAutomaticAxes();
    replot();
}

// Unlike AdjustAxesToVisibleTime, leaves the automatic set alone and applies margin and bottom
// reserve; it does not replot.
void TChartPlot::FitAutomaticAxesToVisibleTime() {
    for (QCPAxis* axis : ValueAxes()) {
        if (!automatic_.contains(axis)) continue;
        double lo = 0, hi = 0;
        if (!VisibleValueRange(axis, lo, hi)) continue;
        if (lo == hi) {
            lo -= 1;
            hi += 1;
        }
        SetAutomaticRange(axis, lo, hi);
    }
}

// Fits every added axis to its visible data, automatic or not, with no margin; called after each
// zoom.
void TChartPlot::RescaleCustomAxes() {
    for (QCPAxis* axis : custom_) {
        double lo = 0, hi = 0;
        const bool any = VisibleValueRange(axis, lo, hi);
        if (!any) continue;
        if (lo == hi) {
            lo -= 1;
            hi += 1;
        }
        axis->setRange(lo, hi);
    }
}

void TChartPlot::UpdateBottomTitle() {
    const QCPRange r = xAxis->range();
    xAxis->setLabel(QString::fromStdString(BottomAxisTitle(r.lower, r.upper, true)));
}

// --- Series ---

TSignalPlottable* TChartPlot::AddSeries(const ArrayOfSignalPoint* points, QCPAxis* valueAxis, const QString& title,
                                        const QColor& color) {
    // A null valueAxis puts the series on the left axis. The series is not put into the legend
    // here; SyncLegendAndAxes does that.
    auto* s = new TSignalPlottable(xAxis, valueAxis ? valueAxis : yAxis);
    s->setName(title);
    s->setPen(QPen(color, 1));
    s->SetPoints(points);
    return s;
}

// Keeps only TSignalPlottable plottables, in plottable order; other plottables such as bars are
// left out. The const_cast is needed because plottable(i) is non-const.
QList<TSignalPlottable*> TChartPlot::Series() const {
    QList<TSignalPlottable*> list;
    for (int i = 0; i < plottableCount(); ++i)
        if (auto* s = qobject_cast<TSignalPlottable*>(const_cast<TChartPlot*>(this)->plottable(i))) list.append(s);
    return list;
}

TSignalPlottable* TChartPlot::SeriesAt(int index) const {
    const QList<TSignalPlottable*> list = Series();
    return index >= 0 && index < list.size() ? list[index] : nullptr;
}

void TChartPlot::SetMarkers(bool on) {
    for (TSignalPlottable* s : Series()) s->SetMarkers(on);
    replot();
}

// --- View ---

void TChartPlot::ShowAll(bool redraw) {
    bool any = false;
    QCPRange keys;
    for (TSignalPlottable* s : Series()) {
        if (!s->visible()) continue;
        bool found = false;
        const QCPRange r = s->getKeyRange(found);
        if (!found) continue;
        keys = any ? QCPRange(std::min(keys.lower, r.lower), std::max(keys.upper, r.upper)) : r;
        any = true;
    }
    if (any) xAxis->setRange(keys);
    xAxis2->setRange(xAxis->range());
    RescaleAutomaticAxes();
    replot(redraw ? QCustomPlot::rpRefreshHint : QCustomPlot::rpQueuedReplot);
}

// Until this is called viewStack_ is null, and no zoom or pan is recorded.
void TChartPlot::StartViewStack() {
    viewStack_ = std::make_unique<TViewStack>(*this);
    viewStack_->PushInitial();
}

void TChartPlot::AfterZoom() {
    // Cleared first, so the pending wheel zoom is not recorded a second time by FlushPendingZoom.
    wheelPending_ = false;
    wheelTimer_.stop();
    KeepCursorInView();
    RescaleCustomAxes();
    // Pushed after the cursor and the added axes are adjusted, so the recorded view includes those
    // changes.
    if (viewStack_) viewStack_->Push();
    replot();
    emit Zoomed();
}

void TChartPlot::ZoomTime(double factor) {
    FlushPendingZoom();
    // Rejects zero, negative, NaN and infinite factors; 0.5 halves the span around its centre, 2.0
    // doubles it.
    if (!(factor > 0) || !std::isfinite(factor)) return;
    xAxis->scaleRange(factor, xAxis->range().center());
    AfterZoom();
}

void TChartPlot::ZoomToTime(double from, double to) {
    FlushPendingZoom();
    // An empty or reversed span is ignored.
    if (!(to > from)) return;
    xAxis->setRange(from, to);
    AfterZoom();
}

void TChartPlot::FlushPendingZoom() {
    if (!wheelPending_) return;
    AfterZoom();
}

void TChartPlot::StepBack() {
    FlushPendingZoom();
    // Zoomed is emitted and the plot is redrawn even when there is no earlier view to go to.
    if (viewStack_ && viewStack_->CanStepBack()) viewStack_->GoTo(viewStack_->Count() - 2);
    KeepCursorInView();
    replot();
    emit Zoomed();
}

void TChartPlot::StepForward() {
    FlushPendingZoom();
    if (viewStack_ && viewStack_->CanStepForward()) viewStack_->GoTo(viewStack_->Count());
    KeepCursorInView();
    replot();
    emit Zoomed();
}

void TChartPlot::BackToFirstView() {
    FlushPendingZoom();
    if (viewStack_ && viewStack_->Top() > 0) viewStack_->GoTo(0);
    KeepCursorInView();
    replot();
    emit Zoomed();
}

void TChartPlot::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        // "=" is accepted too, since it shares a key with "+" on common layouts.
        case Qt::Key_Equal:
            ZoomTime(0.5);
            return;
        case Qt::Key_Minus:
            ZoomTime(2.0);
            return;
        default:
            QCustomPlot::keyPressEvent(event);
    }
}

void TChartPlot::wheelEvent(QWheelEvent* event) {
    // The base class performs the zoom; only the recording is deferred.
    QCustomPlot::wheelEvent(event);
    // A burst of wheel steps is one zoom: the view is recorded once the wheel rests.
    wheelPending_ = true;
    wheelTimer_.start();
}

// --- Mouse ---

void TChartPlot::mousePressEvent(QMouseEvent* event) {
    FlushPendingZoom();
    pressPos_ = event->pos();
    moved_ = false;
    drag_ = Drag::None;
    const QRect area = axisRect()->rect();
    // A right press inside the band asks for the band menu and starts no pan.
    if (event->button() == Qt::RightButton && bandMode_ && area.contains(event->pos())) {
        const double t = xAxis->pixelToCoord(event->pos().x());
        if (t >= std::min(bandStart_, bandEnd_) && t <= std::max(bandStart_, bandEnd_)) {
            emit BandMenuRequested(event->globalPosition().toPoint());
            return;
        }
    }
    if (event->button() == Qt::LeftButton && area.contains(event->pos())) {
        const double x = event->pos().x();
        if (bandMode_) {
            // When both band edges are within reach, the start edge wins.
            if (std::fabs(x - xAxis->coordToPixel(bandStart_)) <= GrabPixels) drag_ = Drag::BandStart;
            else if (std::fabs(x - xAxis->coordToPixel(bandEnd_)) <= GrabPixels) drag_ = Drag::BandEnd;
        } else if (cursorLine_->visible() && std::fabs(x - xAxis->coordToPixel(cursorTime_)) <= GrabPixels) {
            drag_ = Drag::Cursor;
        }
        if (drag_ != Drag::None) return;  // the plot must not pan while a tool is dragged
        // Shift turns this press into a rectangle zoom; without it the press pans.
        setSelectionRectMode((event->modifiers() & Qt::ShiftModifier) ? QCP::srmCustom : QCP::srmNone);
        drag_ = Drag::Pan;
    }
    QCustomPlot::mousePressEvent(event);
}

void TChartPlot::mouseMoveEvent(QMouseEvent* event) {
    // Once set, moved_ stays true until the next press.
    if ((event->pos() - pressPos_).manhattanLength() > ClickPixels) moved_ = true;
    const double t = xAxis->pixelToCoord(event->pos().x());
    switch (drag_) {
        case Drag::Cursor:
            SetCursorTime(t);
            return;
        case Drag::BandStart:
            // Dragged band edges snap to the start of the hour under the mouse.
            bandStart_ = HourStart(t);
            PlaceCursorItems();
            replot(QCustomPlot::rpQueuedReplot);
            emit BandChanged();
            return;
        case Drag::BandEnd:
            bandEnd_ = HourStart(t);
            PlaceCursorItems();
            replot(QCustomPlot::rpQueuedReplot);
            emit BandChanged();
            return;
        default:
            QCustomPlot::mouseMoveEvent(event);
    }
}

void TChartPlot::mouseReleaseEvent(QMouseEvent* event) {
    const Drag drag = drag_;
    drag_ = Drag::None;
    // Tool drags end here without passing to the base class, which saw no press for them.
    if (drag == Drag::Cursor || drag == Drag::BandStart || drag == Drag::BandEnd) return;
    const bool rectZoom = selectionRectMode() == QCP::srmCustom;
    QCustomPlot::mouseReleaseEvent(event);
    // Reset after the base class has finished, so the next press without Shift pans.
    setSelectionRectMode(QCP::srmNone);
    if (drag != Drag::Pan) return;
    if (!moved_) {
        // A click: the cursor jumps to the clicked time.
        if (event->button() == Qt::LeftButton && !bandMode_) {
            SetCursorTime(xAxis->pixelToCoord(event->pos().x()));
            emit ChartClicked(event->position());
        }
        return;
    }
    // A rectangle zoom was already handled by OnSelectionRect through the accepted signal.
    if (!rectZoom) {
        // A pan: tools follow into view and the view is recorded.
        KeepToolsInView();
        if (viewStack_) viewStack_->Push();
        replot();
        emit Scrolled();
    }
}

void TChartPlot::OnSelectionRect(const QRect& rect, QMouseEvent*) {
    // A rectangle under 3 px wide is taken as a stray Shift+click.
    if (rect.width() < ClickPixels) return;
    const double t1 = xAxis->pixelToCoord(rect.left());
    const double t2 = xAxis->pixelToCoord(rect.right());
    xAxis->setRange(std::min(t1, t2), std::max(t1, t2));
    // A rectangle at least 3 px tall also sets the visible standard value axes and takes them out
    // of automatic fitting; the added axes are refitted by AfterZoom.
    if (rect.height() >= ClickPixels) {
        for (QCPAxis* axis : {yAxis, yAxis2}) {
            if (!axis->visible()) continue;
            const double v1 = axis->pixelToCoord(rect.top());
            const double v2 = axis->pixelToCoord(rect.bottom());
            axis->setRange(std::min(v1, v2), std::max(v1, v2));
            automatic_.remove(axis);
        }
    }
    AfterZoom();
}

// --- Cursor and band ---

void TChartPlot::SetCursorSeries(TSignalPlottable* series) {
    cursorSeries_ = series;
    // Keeps the old index, clamped to the new series' length, without emitting CursorMoved.
    SetCursorIndex(cursorIndex_, true);
}

void TChartPlot::SetCursorIndex(int index, bool quiet) {
    const int n = cursorSeries_ ? cursorSeries_->PointCount() : 0;
    if (n == 0) {
        cursorIndex_ = 0;
        PlaceCursorItems();
        return;
    }
    // Clamped into the series: with 10 points, index 15 becomes 9. With no points the cursor time
    // stays as it was.
    cursorIndex_ = std::clamp(index, 0, n - 1);
    cursorTime_ = cursorSeries_->Points()->data()[cursorIndex_].Time;
    PlaceCursorItems();
    replot(QCustomPlot::rpQueuedReplot);
    if (!quiet) emit CursorMoved(cursorIndex_, cursorTime_);
}

void TChartPlot::SetCursorTime(double time, bool quiet) {
    const int n = cursorSeries_ ? cursorSeries_->PointCount() : 0;
    if (n == 0) {
        cursorTime_ = time;
        PlaceCursorItems();
        return;
    }
    int i = cursorSeries_->LowerIndex(time);
    const SignalPoint* p = cursorSeries_->Points()->data();
    if (i >= n) i = n - 1;
    else if (i > 0 && (time - p[i - 1].Time) <= (p[i].Time - time)) --i;
    SetCursorIndex(i, quiet);
}

void TChartPlot::SetBandMode(bool band) {
    bandMode_ = band;
    if (band) {
        // From the cursor to halfway between the cursor and the end of the time axis.
        bandStart_ = cursorTime_;
        // With the cursor at 10 and the axis ending at 20, the band covers 10 to 15.
        bandEnd_ = cursorTime_ + (xAxis->range().upper - cursorTime_) / 2;
    }
    PlaceCursorItems();
    replot();
}

void TChartPlot::SetBand(double start, double end) {
    // start may lie after end; drawing and the right-click test use min and max.
    bandStart_ = start;
    bandEnd_ = end;
    PlaceCursorItems();
    replot(QCustomPlot::rpQueuedReplot);
}

void TChartPlot::PlaceCursorItems() {
    // The cursor line is hidden in band mode and while the cursor series has no points.
    cursorLine_->setVisible(!bandMode_ && cursorSeries_ && cursorSeries_->PointCount() > 0);
    cursorLine_->point1->setCoords(cursorTime_, 0);
    cursorLine_->point2->setCoords(cursorTime_, 1);
    bandRect_->setVisible(bandMode_);
    bandRect_->topLeft->setCoords(std::min(bandStart_, bandEnd_), 0);
    bandRect_->bottomRight->setCoords(std::max(bandStart_, bandEnd_), 1);
}

bool TChartPlot::KeepCursorInView() {
    const QCPRange r = xAxis->range();
    if (!cursorSeries_ || cursorSeries_->PointCount() == 0) return false;
    if (cursorTime_ >= r.lower && cursorTime_ <= r.upper) return false;
    // Moves the cursor to the series point nearest the centre of the view; returns true only when
    // it moved.
    SetCursorTime(r.center());
    return true;
}

void TChartPlot::KeepToolsInView() {
    KeepCursorInView();
    if (!bandMode_) return;
    const QCPRange r = xAxis->range();
    // Each band edge outside the view moves to the centre; if both are outside, the band has zero
    // width.
    if (bandStart_ < r.lower || bandStart_ > r.upper) bandStart_ = r.center();
    if (bandEnd_ < r.lower || bandEnd_ > r.upper) bandEnd_ = r.center();
    PlaceCursorItems();
}

// --- IViewStackChart ---

QCPAxis* TChartPlot::ViewAxis(Axis axis) const {
    switch (axis) {
        case Left: return yAxis;
        case Right: return yAxis2;
        case Bottom: return xAxis;
        case Top: return xAxis2;
    }
    // Reached only with a value outside the enum.
    return xAxis;
}

double TChartPlot::AxisMinimum(Axis axis) const { return ViewAxis(axis)->range().lower; }
double TChartPlot::AxisMaximum(Axis axis) const { return ViewAxis(axis)->range().upper; }

void TChartPlot::SetAxisRange(Axis axis, double minimum, double maximum) {
    QCPAxis* a = ViewAxis(axis);
    // Setting a range by hand ends automatic fitting of that axis. A maximum not above the minimum
    // becomes minimum + 1e-9.
    automatic_.remove(a);
    if (maximum <= minimum) maximum = minimum + 1e-9;
    a->setRange(minimum, maximum);
}

double TChartPlot::CustomAxisMinimum(int32_t index) const {
    // An index outside custom_ gives 0.
    return index >= 0 && index < custom_.size() ? custom_[index]->range().lower : 0;
}
double TChartPlot::CustomAxisMaximum(int32_t index) const {
    return index >= 0 && index < custom_.size() ? custom_[index]->range().upper : 0;
}
void TChartPlot::SetCustomAxisRange(int32_t index, double minimum, double maximum) {
    // An index outside custom_ is ignored.
    if (index < 0 || index >= custom_.size()) return;
    automatic_.remove(custom_[index]);
    if (maximum <= minimum) maximum = minimum + 1e-9;
    custom_[index]->setRange(minimum, maximum);
}

} // namespace ws::ui
