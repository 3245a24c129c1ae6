/*
 * A row of Play, Pause, Back and Step buttons and a speed label that drives one QTimer. Play and
 * Pause start and stop the timer, and each timeout is passed on as the Tick signal. Step and Back
 * move the speed index through the seven intervals in Intervals, and every change resets both the
 * timer interval and the label.
 */
#include "ui/charts/animation_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace ws::ui {

namespace {
// Indexed by step_ - 1; SetSpeedStep clamps step_ to 1..7, so the look-up never leaves the array.
constexpr int Intervals[7] = {25, 100, 500, 1000, 2000, 5000, 10000};

QToolButton* Button(QWidget* parent, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    // Each button's object name is its text, so a button can be found by name.
    b->setObjectName(text);
    b->setAutoRaise(true);
    return b;
}
} // namespace

TAnimationControls::TAnimationControls(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    QToolButton* play = Button(this, QStringLiteral("Play"));
    QToolButton* pause = Button(this, QStringLiteral("Pause"));
    QToolButton* back = Button(this, QStringLiteral("Back"));
    QToolButton* step = Button(this, QStringLiteral("Step"));
    speed_ = new QLabel(this);
    speed_->setObjectName(QStringLiteral("speed"));
    for (QWidget* w : {static_cast<QWidget*>(play), static_cast<QWidget*>(pause), static_cast<QWidget*>(back),
                       static_cast<QWidget*>(step), static_cast<QWidget*>(speed_)})
        row->addWidget(w);
    row->addStretch();
    connect(play, &QToolButton::clicked, this, &TAnimationControls::Play);
    connect(pause, &QToolButton::clicked, this, &TAnimationControls::Pause);
    connect(step, &QToolButton::clicked, this, &TAnimationControls::Step);
    connect(back, &QToolButton::clicked, this, &TAnimationControls::Back);
    connect(&timer_, &QTimer::timeout, this, &TAnimationControls::Tick);
    // Starts at the fourth speed, 1000 ms; this call is also what first fills the speed label.
    SetSpeedStep(4);
}

void TAnimationControls::SetSpeedStep(int step) {
    // Clamping holds the ends: Step at 7 computes clamp(8, 1, 7) = 7, so the interval stays 10000
    // ms.
    step_ = std::clamp(step, 1, 7);
    timer_.setInterval(IntervalMs());
    speed_->setText(SpeedText());
}

int TAnimationControls::IntervalMs() const { return Intervals[step_ - 1]; }
QString TAnimationControls::SpeedText() const { return QString::number(IntervalMs()) + QStringLiteral("ms"); }
void TAnimationControls::Play() { timer_.start(); }
void TAnimationControls::Pause() { timer_.stop(); }
void TAnimationControls::Step() { SetSpeedStep(step_ + 1); }
void TAnimationControls::Back() { SetSpeedStep(step_ - 1); }

} // namespace ws::ui
