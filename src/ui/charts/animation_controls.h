#pragma once
// Play, pause, step and back over the records of a view: a timer whose interval is one of seven
// speeds (25 ms to 10 s), shown as "<interval>ms". "Step" and "Back" move among the speeds.
#include <QTimer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace ws::ui {

class TAnimationControls : public QWidget {
    Q_OBJECT
public:
    explicit TAnimationControls(QWidget* parent = nullptr);

    // 1 to 7: 25, 100, 500, 1000, 2000, 5000, 10000 ms.
    void SetSpeedStep(int step);
    int SpeedStep() const { return step_; }
    int IntervalMs() const;
    QString SpeedText() const;
    bool IsPlaying() const { return timer_.isActive(); }

    void Play();
    void Pause();
    void Step();  // one speed step on (a longer interval)
    void Back();  // one speed step back (a shorter interval)

signals:
    // One timer tick: the view moves one record forward.
    void Tick();

private:
    QTimer timer_;
    QLabel* speed_;
    int step_ = 4;
};

} // namespace ws::ui
