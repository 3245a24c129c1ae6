// The "Bird Geolocation" dialog: red fields and the OK button as the user types, the request it fills,
// and the whole command on a chart of temperature and light with a stand-in Rscript: the charts it
// opens, the KML it hands to the system and the LIG beside the chart.
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QtTest>

#include <cmath>
#include <cstdlib>

#include "app/geolocation.h"
#include "core/atomic_file.h"
#include "core/program_settings.h"
#include "model/signal_definition_manager.h"
#include "operations/series_chart.h"
#include "support/workbench_fixture.h"
#include "ui/dialogs/bird_geolocation_dialog.h"
#include "ui/main/qt_util.h"

using namespace ws;
using namespace ws::ui;
namespace fs = std::filesystem;

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    void Open(const QUrl& url) { Opened.append(url); }
};

class TestBirdGeolocationDialog : public QObject {
    Q_OBJECT
private slots:
    void fieldsTurnRedAndOkFollows() {
        TBirdGeolocationForm d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Bird Geolocation"));
        auto* pages = d.findChild<QTabWidget*>();
        QVERIFY(pages);
        QCOMPARE(pages->tabText(0), QStringLiteral("Time"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Behavior"));
        QVERIFY(d.OkEnabled());
        // The UTC field's three faults, then a valid text again.
        for (const char* bad : {"5+3", "1:2:3", "1h"}) {
            d.UtcField()->setText(QString::fromLatin1(bad));
            QVERIFY2(MarkedInvalid(d.UtcField()), bad);
            QVERIFY2(!d.OkEnabled(), bad);
        }
        QCOMPARE(d.UtcField()->toolTip(), QStringLiteral("Invalid character"));
        d.UtcField()->setText(QStringLiteral("+05:30"));
        QVERIFY(!MarkedInvalid(d.UtcField()));
        QVERIFY(d.OkEnabled());
        // A behaviour field that is no number keeps OK disabled, whichever it is.
        for (int b = 0; b < 3; ++b)
            for (int l = 0; l < 3; ++l) {
                QLineEdit* e = d.BehaviourField(b, l);
                const QString was = e->text();
                e->setText(QStringLiteral("ten"));
                QVERIFY(MarkedInvalid(e));
                QVERIFY(!d.OkEnabled());
                e->setText(was);
                QVERIFY(d.OkEnabled());
            }
    }

    void requestCarriesTheChoices() {
        TBirdGeolocationForm d;
        TGeolocationRequest base;
        base.Deployment = EncodeDate(2026, 6, 1);
        base.Capture = EncodeDate(2026, 6, 4);
        d.SetRequest(base);
        d.UtcField()->setText(QStringLiteral("-2"));
        d.BehaviourField(2, 0)->setText(QStringLiteral("250.5"));
        const TGeolocationRequest r = d.Request(base);
        QCOMPARE(r.Utc, std::string("-2"));
        QCOMPARE(r.Flight.Light, 250.5);
        QCOMPARE(r.Water.TemperatureLow, 5.0);
        QCOMPARE(r.Land.TemperatureHigh, 25.0);
        QCOMPARE(r.EquinoxDays, 15);
        QCOMPARE(r.CombineMinutes, 60.0);
        QCOMPARE(r.RemoveMinutes, 120.0);
        QCOMPARE(*r.Deployment, EncodeDate(2026, 6, 1));
        QCOMPARE(*r.Capture, EncodeDate(2026, 6, 4));
        QCOMPARE(r.SunElevation, -3.0);
    }

    void commandRunsOnTheActiveChart() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        // Temperature and light every 10 minutes for three June days, light from 06:00 to 18:00.
        auto& units = SignalDefinitionManager();
        auto temperature = std::make_shared<TDataSeries>(nullptr, 0, units.BuiltInUnit("Celsius"), 2, "Temp", "", 0, 0);
        auto light = std::make_shared<TDataSeries>(nullptr, 0, units.BuiltInUnit("Lux"), 0, "Light", "", 0, 0);
        const double june1 = EncodeDate(2026, 6, 1);
        for (int k = 0; k < 3 * 144; ++k) {
            const double t = june1 + k * 10.0 / 1440;
            const double hour = (t - std::floor(t)) * 24;
            light->AddPoint(k, hour >= 6 - 1e-9 && hour < 18 - 1e-9 ? 1000 : 1, t);
            temperature->AddPoint(k, 7, t);
        }
        TDataSeriesList list({temperature, light}, 0);
        auto chart = CreateSeriesListChart(list, "Bird 17", true);
        const fs::path folder = wb.root.parent_path();
        chart->SetFileName(folder / "bird.ODX");
        chart->Save();
        QVERIFY(w.OpenChartFile(QPath(folder / "bird.ODX")));
        const int before = static_cast<int>(w.ChartWindows().size());

        const fs::path fake = fs::path(WS_TEST_DATA).parent_path() / "support" / "fake_rscript.sh";
        w.Settings().IniFile().WriteString("Geolocation", "RscriptPath", fake.string());
        ::setenv("FAKE_RSCRIPT_MODE", "ok", 1);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
        bool seen = false;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            if (auto* g = qobject_cast<TBirdGeolocationForm*>(d)) {
                seen = true;
                QVERIFY(g->OkEnabled());
            }
        };
        QVERIFY(w.Command(Cmd::Geolocation)->isEnabled());
        // An existing LIG is replaced only after asking; "No" leaves everything as it was.
        WriteFileAtomic(folder / "Bird 17.LIG", "mine");
        wb.a.Buttons = {DialogButton::No};
        w.Command(Cmd::Geolocation)->trigger();
        QVERIFY(seen);
        QCOMPARE(ReadFileBytes(folder / "Bird 17.LIG"), std::string("mine"));
        QCOMPARE(static_cast<int>(w.ChartWindows().size()), before);
        QVERIFY(!fs::exists(folder / "Bird 17.KML"));
        QVERIFY(catcher.Opened.isEmpty());

        wb.a.Buttons = {DialogButton::Yes};
        w.Command(Cmd::Geolocation)->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        ::unsetenv("FAKE_RSCRIPT_MODE");
        // Behaviour and day/night charts opened; the KML and LIG beside the chart, named after it.
        QCOMPARE(static_cast<int>(w.ChartWindows().size()), before + 2);
        QVERIFY(fs::exists(folder / "Bird 17.KML"));
        QVERIFY(ReadFileBytes(folder / "Bird 17.LIG").rfind("ok,01/06/26 00:00:00,", 0) == 0);
        QCOMPARE(catcher.Opened.size(), 1);
        QCOMPARE(catcher.Opened[0].toLocalFile(), QPath(folder / "Bird 17.KML"));
    }
};

QTEST_MAIN(TestBirdGeolocationDialog)
#include "bird_geolocation_dialog_test.moc"
