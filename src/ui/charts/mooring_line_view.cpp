/*
 * Draws a mooring line at one chosen instant of a chart, with the loggers on it and their
 * looseness marks, and offers that drawing from a chart window's toolbar. The constructor reads
 * the positions, the block count and the instant times from the chart once. SetInstant then
 * computes the logger states for one instant with MooringStatesAt and turns them into a shape
 * using the flexibility value. Redraw plots that shape's Bézier chain, the logger points, the
 * marks, the title and the time label. Animation ticks either step through the instants or call
 * the step set by FollowChart.
 */
#include "ui/charts/mooring_line_view.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>

#include "app/mooring_line.h"
#include "charts/overlay_chart_data.h"
#include "core/date_time.h"
#include "field/mooring_line_chart.h"
#include "ui/charts/animation_controls.h"
#include "ui/charts/chart_child.h"

namespace ws::ui {

namespace {
// Points drawn per Bézier segment.
constexpr int CurveSteps = 24;

// General format, with 12 significant digits so that rounding noise of the sums stays hidden.
QString General(double v) { return QString::number(v, 'g', 12); }
} // namespace

// positions_, blocks_ and times_ are filled before any widget exists, because the SetInstant(0)
// call at the end reads all three.
TMooringLineView::TMooringLineView(const TOverlayChartData& chart, QWidget* parent) : QWidget(parent), chart_(chart) {
    setObjectName(QStringLiteral("MooringLineView"));
    setWindowTitle(QStringLiteral("Mooring line"));
    positions_ = chart.Integers();
    blocks_ = MooringBlockCount(chart, positions_);
    times_ = MooringInstantTimes(chart);

    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout();
    tools->addWidget(new QLabel(QStringLiteral("Rope Flexibility"), this));
    flexibility_ = new QDoubleSpinBox(this);
    flexibility_->setObjectName(QStringLiteral("flexibility"));
    flexibility_->setRange(0, 1000);
    flexibility_->setDecimals(1);
    // Any later change of this value re-runs SetInstant on the current instant (see the connection
    // below), so the shape follows the spin box at once.
    flexibility_->setValue(1);
    tools->addWidget(flexibility_);
    isometricBox_ = new QCheckBox(QStringLiteral("Isometric"), this);
    tools->addWidget(isometricBox_);
    animation_ = new TAnimationControls(this);
    tools->addWidget(animation_);
    time_ = new QLabel(this);
    time_->setObjectName(QStringLiteral("time"));
    tools->addWidget(time_);
    layout->addLayout(tools);

    plot_ = new QCustomPlot(this);
    plot_->setMinimumSize(360, 300);
    plot_->plotLayout()->insertRow(0);
    title_ = new QCPTextElement(plot_, QString(), QFont(font().family(), 10, QFont::Bold));
    plot_->plotLayout()->addElement(0, 0, title_);
    plot_->xAxis->setLabel(QStringLiteral("Horizontal offset"));
    plot_->yAxis->setLabel(QStringLiteral("Depth"));
    // The depth caption comes from definition 1 only when the chart has at least one block;
    // otherwise the label stays "Depth".
    if (blocks_ > 0) {
        const TSignalDefinition* depth = chart.Definition(1);
        if (depth) plot_->yAxis->setLabel(QString::fromStdString(depth->AxisCaption()));
    }
    plot_->yAxis->setRangeReversed(true);  // depth grows downwards
    // A QCPCurve keeps its points in key order rather than sorted by x, so the line can double
    // back horizontally; Redraw uses the running point index as the key.
    line_ = new QCPCurve(plot_->xAxis, plot_->yAxis);
    line_->setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    loggers_ = plot_->addGraph();
    loggers_->setLineStyle(QCPGraph::lsNone);
    loggers_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, QPen(Qt::black), QBrush(QColor(0xFF, 0x80, 0x40)), 10));
    loggers_->setSelectable(QCP::stSingleData);
    layout->addWidget(plot_, 1);

    // Only a click on the logger graph toggles the marks; clicks on the line are ignored.
    connect(plot_, &QCustomPlot::plottableClick, this, [this](QCPAbstractPlottable* p, int, QMouseEvent*) {
        if (p == loggers_) SetMarksVisible(!marksVisible_);
    });
    connect(flexibility_, &QDoubleSpinBox::valueChanged, this, [this] { SetInstant(instant_); });
    connect(isometricBox_, &QCheckBox::toggled, this, &TMooringLineView::SetIsometric);
    connect(animation_, &TAnimationControls::Tick, this, &TMooringLineView::OnTick);
    SetInstant(0);
}

void TMooringLineView::SetInstant(int index) {
    // With no times the index is forced to 0, because std::clamp with an upper bound of -1 below
    // the lower bound 0 would be undefined. With 5 instants, 7 becomes 4 and -2 becomes 0.
    instant_ = times_.empty() ? 0 : std::clamp(index, 0, InstantCount() - 1);
    if (times_.empty()) {
        states_.clear();
    } else {
        MooringStatesAt(chart_, blocks_, positions_, times_[static_cast<size_t>(instant_)], states_);
    }
    // The shape is rebuilt even when there are no states, so the previous drawing is replaced
    // rather than left on screen.
    MooringShape(states_, flexibility_->value(), shape_);
    Redraw();
    if (!times_.empty()) emit InstantChanged(instant_, times_[static_cast<size_t>(instant_)]);
}

void TMooringLineView::SetTime(double time) {
    // The 1e-8 tolerance lets a time equal to an instant, give or take rounding, select that
    // instant. With times {0.5, 0.6}: 0.55 selects instant 0, 0.6 selects 1, and 0.4 falls back to
    // instant 0.
    const auto after = std::upper_bound(times_.begin(), times_.end(), time + 1e-8);
    SetInstant(after == times_.begin() ? 0 : static_cast<int>(after - times_.begin()) - 1);
}

QString TMooringLineView::TitleText() const {
    // Center depth is rounded to a whole number, so 12.6 shows as "13".
    return QStringLiteral("Floating: ") + General(shape_.Floating) + QStringLiteral(";Looseness: ") +
           General(shape_.Slack) + QStringLiteral(";Center: ") + QString::number(shape_.CenterDepth, 'f', 0);
}

QStringList TMooringLineView::MarkTexts() const {
    QStringList out;
    // Each looseness fraction becomes a percentage, so 0.125 gives "12.5%". Redraw pairs text i
    // with logger i.
    for (double l : shape_.Looseness) out << General(l * 100) + QStringLiteral("%");
    return out;
}

void TMooringLineView::SetMarksVisible(bool visible) {
    marksVisible_ = visible;
    for (QCPItemText* m : marks_) m->setVisible(visible);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// QDoubleSpinBox emits valueChanged only when the value differs, and that signal recomputes the
// current instant.
void TMooringLineView::SetFlexibility(double f) { flexibility_->setValue(f); }
double TMooringLineView::Flexibility() const { return flexibility_->value(); }

void TMooringLineView::SetIsometric(bool on) {
    isometric_ = on;
    // The box's toggled signal calls back into this method. On that second call the box already
    // matches, so the recursion stops there.
    if (isometricBox_->isChecked() != on) isometricBox_->setChecked(on);
    ApplyScale();
    plot_->replot();
}

void TMooringLineView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit VisibilityChanged(true);
}

void TMooringLineView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit VisibilityChanged(false);
}

void TMooringLineView::OnTick() {
    // While following a chart, the step moves the chart's cursor instead, and the view is updated
    // through that cursor.
    if (step_) {
        step_();
        return;
    }
    // At the last instant the animation pauses and rewinds. With 10 instants, instant 9 gives 10
    // >= 10.
    if (instant_ + 1 >= InstantCount()) {
        animation_->Pause();
        SetInstant(0);
        return;
    }
    SetInstant(instant_ + 1);
}

void TMooringLineView::Redraw() {
    // The chain: each segment sampled from its four control points.
    QVector<QCPCurveData> curve;
    const auto& p = shape_.Line;
    // Segments share their end points: segment s uses p[s]..p[s+3], and the next one starts at
    // p[s+3]. The start point is therefore added once, and each segment adds samples k =
    // 1..CurveSteps. Seven points make two segments and 1 + 2*24 = 49 curve points; any trailing
    // points short of a full segment are not drawn.
    if (!p.empty()) curve.push_back(QCPCurveData(0, p[0].X, p[0].Y));
    for (size_t s = 0; s + 3 < p.size(); s += 3) {
        for (int k = 1; k <= CurveSteps; ++k) {
            const double t = static_cast<double>(k) / CurveSteps, u = 1 - t;
            // These are the cubic Bernstein weights. They sum to 1, and at t = 1 only d is
            // non-zero, so each segment ends exactly on p[s+3].
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            curve.push_back(QCPCurveData(static_cast<double>(curve.size()),
                                         a * p[s].X + b * p[s + 1].X + c * p[s + 2].X + d * p[s + 3].X,
                                         a * p[s].Y + b * p[s + 1].Y + c * p[s + 2].Y + d * p[s + 3].Y));
        }
    }
    line_->data()->set(curve, true);
    QVector<double> xs, ys;
    for (const auto& l : shape_.Loggers) xs << l.X, ys << l.Y;
    loggers_->setData(xs, ys, true);

    const QStringList texts = MarkTexts();
    // Text items are only ever added, never deleted. Spare items are hidden and reused when the
    // logger count grows again.
    while (marks_.size() < static_cast<size_t>(texts.size())) {
        auto* m = new QCPItemText(plot_);
        m->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
        m->setPadding(QMargins(6, 0, 0, 2));
        marks_.push_back(m);
    }
    for (size_t i = 0; i < marks_.size(); ++i) {
        const bool used = i < static_cast<size_t>(texts.size());
        marks_[i]->setVisible(used && marksVisible_);
        if (!used) continue;
        marks_[i]->setText(texts[static_cast<int>(i)]);
        marks_[i]->position->setCoords(shape_.Loggers[i].X, shape_.Loggers[i].Y);
    }
    title_->setText(TitleText());
    time_->setText(times_.empty() ? QString()
                                  : QString::fromStdString(FormatIsoMs(times_[static_cast<size_t>(instant_)])));
    // The axes are rescaled on every redraw so that they follow the new shape.
    ApplyScale();
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TMooringLineView::ApplyScale() {
    line_->rescaleAxes();
    // The first call fits the axes to the line; the second, with onlyEnlarge set, widens them to
    // include the loggers.
    loggers_->rescaleAxes(true);
    // The margin on each side is 10% of the range, but at least 1. A range of 0..50 becomes
    // -5..55, and 0..4 becomes -1..5.
    const double mx = std::max(1.0, plot_->xAxis->range().size() * 0.1);
    const double my = std::max(1.0, plot_->yAxis->range().size() * 0.1);
    plot_->xAxis->setRange(plot_->xAxis->range().lower - mx, plot_->xAxis->range().upper + mx);
    plot_->yAxis->setRange(plot_->yAxis->range().lower - my, plot_->yAxis->range().upper + my);
    if (isometric_) {
        // One unit as long on screen both ways: pixels per millimetre may differ between the axes.
        const QScreen* screen = plot_->screen() ? plot_->screen() : QGuiApplication::primaryScreen();
        // Falls back to a ratio of 1 when there is no screen or the ratio is not positive. For
        // example, 96 dpi across and 120 dpi down give 1.25, so the x scale ratio set is 0.8.
        const double ratio = screen ? screen->physicalDotsPerInchY() / screen->physicalDotsPerInchX() : 1.0;
        plot_->xAxis->setScaleRatio(plot_->yAxis, ratio > 0 ? 1.0 / ratio : 1.0);
    }
}

// Returns false, and adds nothing, for documents that are not overlay charts or that have no
// mooring blocks. The derived signals are added before the toolbar is looked up.
bool OfferMooringLineView(TChartChild& window) {
    auto* chart = dynamic_cast<TOverlayChartData*>(window.Document());
    if (!chart || MooringBlockCount(*chart, chart->Integers()) == 0) return false;
    AddMooringDerivedSignals(*chart);
    QToolBar* bar = window.findChild<QToolBar*>();
    if (!bar) return false;
    QAction* show = bar->addAction(QStringLiteral("Display mooring line"));
    show->setObjectName(QStringLiteral("DisplayMooringLine"));
    // The lambda keeps its own copy of this QPointer between triggers. Once the view is destroyed
    // the pointer reads null, and the next trigger builds a new view.
    QPointer<TMooringLineView> view;
    // The connection's context is the window, so the lambda is not invoked after the window is
    // destroyed.
    QObject::connect(show, &QAction::triggered, &window, [&window, chart, view]() mutable {
        if (!view) {
            view = new TMooringLineView(*chart, &window);
            // Qt::Tool gives the view a separate tool window even though it has a parent.
            view->setWindowFlag(Qt::Tool);
            view->Animation()->SetSpeedStep(4);
            view->resize(560, 460);
        }
        view->show();
        view->raise();
    });
    return true;
}

} // namespace ws::ui
