// The mooring-line view (title, looseness marks, flexibility, animation) and the 3-D logger view
// (angle texts, corrections, roll colours, animation) over small documents built here.
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <qcustomplot.h>

#include "charts/overlay_chart_data.h"
#include "field/mooring_line_chart.h"
#include "support/mooring_loggers.h"
#include "ui/charts/animation_controls.h"
#include "ui/charts/logger_3d_view.h"
#include "ui/charts/mooring_line_view.h"

using namespace ws;
using namespace ws::ui;

namespace {
constexpr double T0 = 45000, Min = 1.0 / 1440;
}

class TestMooringViews : public QObject {
    Q_OBJECT
private slots:
    void mooringLineViewShowsTheInstant() {
        // Worked examples: minute 0 positions 0/10/20 with depths 0.5/0.8/15; minute 1 depths 5/10/25.
        auto a = wstest::MooringLogger({{T0, 0.5, 90, 0, 1}, {T0 + Min, 5, 90, 0, 1}}, "A");
        auto b = wstest::MooringLogger({{T0, 0.8, 90, 0, 1}, {T0 + Min, 10, 90, 0, 1}}, "B");
        auto c = wstest::MooringLogger({{T0, 15, 90, 0, 1}, {T0 + Min, 25, 90, 0, 1}}, "C");
        auto chart = BuildMooringLineChart({{"a", a.get(), 0}, {"b", b.get(), 10}, {"c", c.get(), 20}}, {}, {});
        QVERIFY(AddMooringDerivedSignals(*chart));
        TMooringLineView view(*chart);
        view.resize(600, 500);
        view.show();
        QCOMPARE(view.InstantCount(), 2);
        QCOMPARE(view.TitleText(), QStringLiteral("Floating: 10;Looseness: -4.5;Center: 1"));
        QCOMPARE(view.MarkTexts(), (QStringList{QStringLiteral("97%"), QStringLiteral("27.5%"), QStringLiteral("-42%")}));
        QVERIFY(view.MarksVisible());
        view.SetMarksVisible(false);
        QVERIFY(!view.MarksVisible());
        view.SetTime(T0 + 1.5 * Min);
        QCOMPARE(view.Instant(), 1);
        // Minute 1: nothing floats, slack 20 - 20 = 0, center b at 10.
        QCOMPARE(view.TitleText(), QStringLiteral("Floating: 0;Looseness: 0;Center: 10"));
        // Flexibility 0: straight segments; a rope of 10 falling 5 is short of 10 first at 8 tenths
        // (64 + 25 < 100 < 81 + 25): 8.5 tenths to the left.
        view.SetFlexibility(0);
        QCOMPARE(view.Shape().Loggers.size(), size_t(3));
        QVERIFY(std::fabs(view.Shape().Loggers[1].X + 8.5) < 1e-9);
        view.SetIsometric(true);
        QVERIFY(view.Plot()->xAxis->range().size() > 0);

        // Animation: speed step 4 (1000 ms) first; step and back move among the speeds.
        TAnimationControls* anim = view.Animation();
        QCOMPARE(anim->SpeedText(), QStringLiteral("1000ms"));
        anim->Back();
        anim->Back();
        anim->Back();
        anim->Back();
        QCOMPARE(anim->SpeedText(), QStringLiteral("25ms"));
        anim->Step();
        QCOMPARE(anim->IntervalMs(), 100);
        for (int i = 0; i < 9; ++i) anim->Step();
        QCOMPARE(anim->IntervalMs(), 10000);
        anim->SetSpeedStep(1);
        view.SetInstant(0);
        QSignalSpy moves(&view, &TMooringLineView::InstantChanged);
        anim->Play();
        QVERIFY(anim->IsPlaying());
        // One instant forward per tick; at the end it stops and rewinds to the first instant.
        QTRY_VERIFY_WITH_TIMEOUT(!anim->IsPlaying(), 2000);
        QCOMPARE(moves.size(), 2);
        QCOMPARE(moves[0][0].toInt(), 1);
        QCOMPARE(moves[1][0].toInt(), 0);
        QCOMPARE(view.Instant(), 0);
    }

    void angleTextsAlignByMagnitude() {
        QCOMPARE(LoggerAngleText(QStringLiteral("Roll: "), 5.5), QStringLiteral("Roll:    5.50\u00B0"));
        QCOMPARE(LoggerAngleText(QStringLiteral("Roll: "), -45.25), QStringLiteral("Roll:  -45.25\u00B0"));
        QCOMPARE(LoggerAngleText(QStringLiteral("Pitch: "), 123.456), QStringLiteral("Pitch:  123.46\u00B0"));
        QCOMPARE(LoggerAngleText(QStringLiteral("Yaw: "), 0), QStringLiteral("Yaw:    0.00\u00B0"));
    }

    void logger3DViewAppliesTheCorrections() {
        auto doc = wstest::MooringLogger({{T0, 1, 10, 20, 30}, {T0 + Min, 1, -1, -1, 0}}, "A");
        TLogger3DView view(TiltRecords(*doc, FindTiltChannels(*doc)));
        view.resize(500, 300);
        view.show();
        QCOMPARE(view.RecordCount(), 2);
        // atan2(30, 10) and atan2(30, 20) in degrees (numpy reference in the core tests).
        QVERIFY(std::fabs(view.AppliedPitch() - 71.56505117707799) < 1e-9);
        QVERIFY(std::fabs(view.AppliedRoll() - 56.309932474020208) < 1e-9);
        QVERIFY(view.AnglesText().startsWith(QStringLiteral("Roll:   56.31\u00B0\nPitch:   71.57\u00B0\nYaw:")));
        view.SetCorrection(TLogger3DView::Correction::Pitch);
        QCOMPARE(view.AppliedRoll(), 0.0);
        QVERIFY(view.AppliedPitch() > 71);
        view.SetCorrection(TLogger3DView::Correction::Roll);
        QCOMPARE(view.AppliedPitch(), 0.0);
        view.SetRollColor(2, QColor(Qt::magenta));
        QCOMPARE(view.RollColor(2), QColor(Qt::magenta));
        view.SetCorrection(TLogger3DView::Correction::PitchAndRoll);
        view.SetRecord(1);
        QCOMPARE(view.AppliedPitch(), 180.0);
    }
};

QTEST_MAIN(TestMooringViews)
#include "mooring_views_test.moc"
