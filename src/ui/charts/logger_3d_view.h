#pragma once
// The 3-D logger view of a logger data window: the logger drawn as a box turned by its roll (about
// x), pitch (about z) and yaw (negative, about y) at one record, its four long faces coloured by the
// "Roll Colors" (-90, 0, 90, 180), the angles written beside it, and the animation over the records.
// Pitch and roll come from the tilt channels (TiltAngles) and stay with the view: the logger's data
// document and its file are never changed.
#include <QColor>
#include <QWidget>

#include <array>
#include <vector>

#include "field/tilt_angles.h"

class QLabel;

namespace ws::ui {

class TAnimationControls;
class TChartChild;

// "Roll: " + value as " 0.00;-0.00" + "°", blanks in front so that values up to 999.99 line up.
QString LoggerAngleText(const QString& label, double degrees);

class TLogger3DCanvas;

class TLogger3DView : public QWidget {
    Q_OBJECT
public:
    enum class Correction { Pitch, Roll, PitchAndRoll };

    explicit TLogger3DView(std::vector<TTiltRecord> records, QWidget* parent = nullptr);

    int RecordCount() const { return static_cast<int>(records_.size()); }
    int Record() const { return record_; }
    void SetRecord(int index);
    void SetCorrection(Correction c);
    Correction CurrentCorrection() const { return correction_; }
    // The angles applied at the current record (0 for those the correction leaves out).
    double AppliedPitch() const;
    double AppliedRoll() const;
    double Yaw() const { return 0; }
    // 0 to 3 for -90, 0, 90, 180.
    void SetRollColor(int face, const QColor& color);
    QColor RollColor(int face) const { return colors_[static_cast<size_t>(face)]; }
    QString AnglesText() const;
    TAnimationControls* Animation() const { return animation_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class TLogger3DCanvas;
    void OnTick();
    void Refresh();

    std::vector<TTiltRecord> records_;
    int record_ = 0;
    Correction correction_ = Correction::PitchAndRoll;
    std::array<QColor, 4> colors_;
    TLogger3DCanvas* canvas_;
    QLabel* angles_;
    QLabel* time_;
    TAnimationControls* animation_;
};

// Offers "Display 3D logger" in a logger data window whose document has the three tilt channels.
bool OfferLogger3DView(TChartChild& window);

} // namespace ws::ui
