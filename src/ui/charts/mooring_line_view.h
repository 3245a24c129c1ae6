#pragma once
// The mooring-line view of a mooring-line chart: the line at one instant drawn as its chain of Bézier
// segments with the loggers on it, the title with floating length, slack and center depth, the
// loggers' looseness marks (a click on a logger toggles them), "Rope Flexibility", "Isometric" and
// the animation over the instants.
#include <QWidget>

#include <functional>
#include <vector>

#include "field/mooring_line.h"

class QCheckBox;
class QCPCurve;
class QCPGraph;
class QCPItemText;
class QCPTextElement;
class QCustomPlot;
class QDoubleSpinBox;
class QLabel;

namespace ws {
class TOverlayChartData;
class TSignalDocument;
}

namespace ws::ui {

class TAnimationControls;
class TChartChild;

class TMooringLineView : public QWidget {
    Q_OBJECT
public:
    // chart: a mooring-line chart with its derived signals (the view only reads it).
    explicit TMooringLineView(const TOverlayChartData& chart, QWidget* parent = nullptr);

    int InstantCount() const { return static_cast<int>(times_.size()); }
    int Instant() const { return instant_; }
    // Computes the line at instant index (clamped) and redraws.
    void SetInstant(int index);
    // The instant at or before a time (the chart cursor's).
    void SetTime(double time);

    QString TitleText() const;
    bool MarksVisible() const { return marksVisible_; }
    void SetMarksVisible(bool visible);
    QStringList MarkTexts() const;
    void SetFlexibility(double f);
    double Flexibility() const;
    void SetIsometric(bool on);
    const TMooringShape& Shape() const { return shape_; }
    TAnimationControls* Animation() const { return animation_; }
    QCustomPlot* Plot() const { return plot_; }
    // In a chart window the animation walks the chart's cursor instead (the view follows the cursor):
    // each tick calls step.
    void FollowChart(std::function<void()> step) { step_ = std::move(step); }

signals:
    void InstantChanged(int index, double time);
    void VisibilityChanged(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Redraw();
    void ApplyScale();
    void OnTick();

    const TOverlayChartData& chart_;
    int32_t blocks_ = 0;
    std::vector<int32_t> positions_;
    std::vector<double> times_;
    std::vector<TMooringLoggerState> states_;
    TMooringShape shape_;
    int instant_ = 0;
    bool marksVisible_ = true;
    bool isometric_ = false;
    std::function<void()> step_;

    QCustomPlot* plot_;
    QCPTextElement* title_;
    QCPCurve* line_;
    QCPGraph* loggers_;
    std::vector<QCPItemText*> marks_;
    QDoubleSpinBox* flexibility_;
    QCheckBox* isometricBox_;
    TAnimationControls* animation_;
    QLabel* time_;
};

// Offers "Display mooring line" in a chart window whose document is a mooring-line chart: computes the
// derived signals (in memory, once: a saved chart that has them is left as it is) and adds the tool
// that opens the view. Call before the window is built. False for any other document.
bool OfferMooringLineView(TChartChild& window);

} // namespace ws::ui
