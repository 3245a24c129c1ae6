/*
 * Draws the logger as a turned box and drives its view. TLogger3DView holds the tilt records, the
 * current record index, the correction choice and the four roll colours; TLogger3DCanvas reads
 * them through friend access at each paint. SetRecord, SetCorrection and the animation's Tick all
 * end in Refresh, which rewrites the time and angle labels and schedules a repaint.
 * OfferLogger3DView adds a toolbar action that builds the view on first use and shows the same
 * view again on later clicks.
 */
#include "ui/charts/logger_3d_view.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "charts/signal_document.h"
#include "core/date_time.h"
#include "ui/charts/animation_controls.h"
#include "ui/charts/chart_child.h"

namespace ws::ui {

namespace {
// Degrees to radians.
constexpr double RadiansPerDegree = 0.017453292519943295769;

struct Vec3 {
    double x, y, z;
};

// Right-handed rotations about x, y and z by an angle in radians; each one leaves the coordinate
// on its own axis unchanged.
Vec3 RotX(Vec3 v, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
Vec3 RotY(Vec3 v, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
Vec3 RotZ(Vec3 v, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}
} // namespace

QString LoggerAngleText(const QString& label, double degrees) {
    const double a = std::fabs(degrees);
    // " 0.00;-0.00": a blank stands where a minus would.
    QString value = (degrees < 0 && QString::number(a, 'f', 2) != QStringLiteral("0.00") ? QStringLiteral("-")
                                                                                          : QStringLiteral(" ")) +
                    QString::number(a, 'f', 2);
    // The thresholds sit where two decimals gain a digit: 9.996 shows as 10.00. With the label
    // "Roll: ", -5.2 gives "Roll:   -5.20°" and 12.3 gives "Roll:   12.30°", and both have the
    // same width.
    const QString pad = a < 9.995 ? QStringLiteral("  ") : a < 99.995 ? QStringLiteral(" ") : QString();
    return label + pad + value + QChar(0x00B0);
}

// The drawing: a long box (the logger housing) seen slightly from above, painter's order by depth.
class TLogger3DCanvas : public QWidget {
public:
    // The canvas is a child of the view and reads it through a reference at every paint.
    explicit TLogger3DCanvas(TLogger3DView& view) : QWidget(&view), view_(view) {
        setMinimumSize(260, 220);
        setObjectName(QStringLiteral("canvas"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::white);
        const double roll = view_.AppliedRoll() * RadiansPerDegree;
        const double pitch = view_.AppliedPitch() * RadiansPerDegree;
        // Yaw is negated before use.
        const double yaw = -view_.Yaw() * RadiansPerDegree;
        // Half extents of the box: 3.2 long on x and 0.9 by 0.9 across.
        const double hx = 1.6, hy = 0.45, hz = 0.45;
        Vec3 corners[8];
        for (int i = 0; i < 8; ++i) {
            // Bits 0, 1 and 2 of i pick the sign of x, y and z, so corner 5 is (+x, -y, +z). The
            // face lists below name corners by these indices.
            Vec3 v{(i & 1) ? hx : -hx, (i & 2) ? hy : -hy, (i & 4) ? hz : -hz};
            // Roll turns the box about x, then pitch about z, then yaw about y, all about the
            // box's centre.
            v = RotX(v, roll);
            v = RotZ(v, pitch);
            v = RotY(v, yaw);
            // A fixed view from a little above and to the side.
            v = RotY(RotX(v, 0.35), -0.5);
            corners[i] = v;
        }
        // The box's longest diagonal is about 3.44 units, which is less than 4.2. So at this scale
        // the turned box fits inside the smaller side of the widget.
        const double scale = std::min(width(), height()) / 4.2;
        // An orthographic projection: z is dropped and y is flipped, because screen y grows
        // downward.
        auto screen = [&](const Vec3& v) { return QPointF(width() / 2.0 + v.x * scale, height() / 2.0 - v.y * scale); };
        struct Face {
            int c[4];
            QColor color;
        };
        // The four long faces carry the roll colours (-90, 0, 90, 180); the end caps are grey.
        const Face faces[6] = {
            {{0, 1, 5, 4}, view_.RollColor(0)},  // -y
            {{4, 5, 7, 6}, view_.RollColor(1)},  // +z
            {{2, 3, 7, 6}, view_.RollColor(2)},  // +y
            {{0, 1, 3, 2}, view_.RollColor(3)},  // -z
            {{0, 2, 6, 4}, QColor(0xA0, 0xA0, 0xA4)},
            {{1, 3, 7, 5}, QColor(0x80, 0x80, 0x80)},
        };
        int order[6] = {0, 1, 2, 3, 4, 5};
        // A face's depth is the sum of the z values of its four corners.
        auto depth = [&](const Face& f) {
            double z = 0;
            for (int k : f.c) z += corners[k].z;
            return z;
        };
        // Faces are painted from the smallest summed z to the largest, so later faces cover
        // earlier ones where they overlap.
        std::sort(order, order + 6, [&](int a, int b) { return depth(faces[a]) < depth(faces[b]); });
        p.setPen(QPen(Qt::black, 1));
        for (int i : order) {
            QPolygonF poly;
            for (int k : faces[i].c) poly << screen(corners[k]);
            p.setBrush(faces[i].color);
            p.drawPolygon(poly);
        }
    }

private:
    TLogger3DView& view_;
};

// The default colours of the four long faces, in the order -90, 0, 90, 180.
TLogger3DView::TLogger3DView(std::vector<TTiltRecord> records, QWidget* parent)
    : QWidget(parent), records_(std::move(records)),
      colors_{QColor(0xFF, 0x00, 0x00), QColor(0x00, 0x80, 0x00), QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0xFF, 0x00)} {
    setObjectName(QStringLiteral("Logger3DView"));
    setWindowTitle(QStringLiteral("3D logger"));
    auto* layout = new QVBoxLayout(this);
    animation_ = new TAnimationControls(this);
    layout->addWidget(animation_);
    auto* body = new QHBoxLayout();
    canvas_ = new TLogger3DCanvas(*this);
    body->addWidget(canvas_, 1);
    auto* side = new QVBoxLayout();
    time_ = new QLabel(this);
    angles_ = new QLabel(this);
    angles_->setObjectName(QStringLiteral("angles"));
    angles_->setFont(QFont(QStringLiteral("Monospace")));
    side->addWidget(time_);
    side->addWidget(angles_);
    side->addStretch();
    body->addLayout(side);
    layout->addLayout(body, 1);
    connect(animation_, &TAnimationControls::Tick, this, &TLogger3DView::OnTick);
    // This runs after the labels and the canvas exist, because Refresh writes to them.
    SetRecord(0);
}

void TLogger3DView::SetRecord(int index) {
    // An empty list keeps index 0. Otherwise the index is clamped, so 12 with ten records becomes
    // 9.
    record_ = records_.empty() ? 0 : std::clamp(index, 0, RecordCount() - 1);
    Refresh();
}

void TLogger3DView::SetCorrection(Correction c) {
    correction_ = c;
    Refresh();
}

double TLogger3DView::AppliedPitch() const {
    // Correction::Roll leaves pitch out and Correction::Pitch leaves roll out; PitchAndRoll
    // applies both.
    if (records_.empty() || correction_ == Correction::Roll) return 0;
    return records_[static_cast<size_t>(record_)].Pitch;
}

double TLogger3DView::AppliedRoll() const {
    if (records_.empty() || correction_ == Correction::Pitch) return 0;
    return records_[static_cast<size_t>(record_)].Roll;
}

void TLogger3DView::SetRollColor(int face, const QColor& color) {
    // A face outside 0..3 is ignored. Only the canvas repaints, because the labels show no
    // colours.
    if (face < 0 || face > 3) return;
    colors_[static_cast<size_t>(face)] = color;
    canvas_->update();
}

QString TLogger3DView::AnglesText() const {
    return LoggerAngleText(QStringLiteral("Roll: "), AppliedRoll()) + QLatin1Char('\n') +
           LoggerAngleText(QStringLiteral("Pitch: "), AppliedPitch()) + QLatin1Char('\n') +
           LoggerAngleText(QStringLiteral("Yaw: "), Yaw());
}

void TLogger3DView::OnTick() {
    // On the last record, or with no records at all, the animation pauses and goes back to the
    // first record.
    if (record_ + 1 >= RecordCount()) {
        animation_->Pause();
        SetRecord(0);
        return;
    }
    SetRecord(record_ + 1);
}

void TLogger3DView::Refresh() {
    angles_->setText(AnglesText());
    // Without records the label says so instead of showing a time.
    time_->setText(records_.empty() ? QStringLiteral("No records")
                                    : QString::fromStdString(FormatIsoMs(records_[static_cast<size_t>(record_)].Time)));
    canvas_->update();
}

void TLogger3DView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // In Qt menu text, && shows a single ampersand.
    const std::pair<const char*, Correction> choices[] = {{"Correct pitch", Correction::Pitch},
                                                          {"Correct roll", Correction::Roll},
                                                          {"Correct pitch && roll", Correction::PitchAndRoll}};
    for (const auto& [text, c] : choices) {
        QAction* a = menu.addAction(QString::fromUtf8(text));
        a->setCheckable(true);
        // The menu is built again on every right click, so the check marks show the correction at
        // the moment it opens.
        a->setChecked(correction_ == c);
        // The init-capture c = c copies the structured binding's value into the lambda.
        connect(a, &QAction::triggered, this, [this, c = c] { SetCorrection(c); });
    }
    QMenu* colors = menu.addMenu(QStringLiteral("Roll Colors"));
    const char* faces[4] = {"-90", "0", "90", "180"};
    for (int i = 0; i < 4; ++i) {
        connect(colors->addAction(QString::fromLatin1(faces[i])), &QAction::triggered, this, [this, i] {
            // The dialog opens at the face's current colour. A cancelled dialog returns an invalid
            // colour, which is ignored.
            const QColor c = QColorDialog::getColor(RollColor(i), this, QStringLiteral("Roll Colors"));
            if (c.isValid()) SetRollColor(i, c);
        });
    }
    menu.exec(event->globalPos());
}

bool OfferLogger3DView(TChartChild& window) {
    TSignalDocument* document = window.Document();
    // No action is offered when the window has no document, the document has no tilt channels
    // (FindTiltChannels is negative), or the window has no toolbar.
    if (!document || FindTiltChannels(*document) < 0) return false;
    QToolBar* bar = window.findChild<QToolBar*>();
    if (!bar) return false;
    QAction* show = bar->addAction(QStringLiteral("Display 3D logger"));
    show->setObjectName(QStringLiteral("Display3DLogger"));
    // The QPointer is captured by value in a mutable lambda, so it keeps the view between clicks.
    // It becomes null if the view is destroyed, and the next click then builds a new view.
    QPointer<TLogger3DView> view;
    QObject::connect(show, &QAction::triggered, &window, [&window, document, view]() mutable {
        if (!view) {
            // The records are read from the document only when the view is first created.
            view = new TLogger3DView(TiltRecords(*document, FindTiltChannels(*document)), &window);
            // As a tool window whose parent is the chart window, the view floats over that window.
            view->setWindowFlag(Qt::Tool);
            view->resize(520, 320);
        }
        view->show();
        view->raise();
    });
    return true;
}

} // namespace ws::ui
