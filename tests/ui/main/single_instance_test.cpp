// One workbench per data root: a second start hands its file to the running instance and ends with
// exit code 0, and never touches the running instance's scratch tables.
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <fstream>
#include <thread>

#include "ui/main/single_instance.h"
#include "ui/main/startup.h"

using namespace ws::ui;
namespace fs = std::filesystem;

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondInstanceCannotTakeTheRoot() {
        QTemporaryDir dir;
        const fs::path root = fs::path(dir.path().toStdString()) / "home";
        TSingleInstance first(root);
        QVERIFY(first.Acquire());
        TSingleInstance second(root);
        QVERIFY(!second.Acquire());
        // Another data root is another workbench.
        TSingleInstance other(fs::path(dir.path().toStdString()) / "other");
        QVERIFY(other.Acquire());
        first.Release();
        QVERIFY(second.Acquire());
    }

    void handOverDeliversTheFile() {
        QTemporaryDir dir;
        const fs::path root = fs::path(dir.path().toStdString()) / "home";
        TSingleInstance first(root);
        QVERIFY(first.Acquire());
        QSignalSpy open(&first, &TSingleInstance::OpenRequested);
        QSignalSpy activate(&first, &TSingleInstance::ActivateRequested);
        // The second instance blocks until answered, so it runs beside this event loop.
        const QString name = QStringLiteral("/data/odd name\nwith newline %41.DAT");
        bool delivered = false, activated = false;
        std::thread second([&] {
            delivered = TSingleInstance::HandOver(root, name, 5000);
            activated = TSingleInstance::HandOver(root, QString(), 5000);
        });
        QTRY_COMPARE(open.count(), 1);
        QTRY_COMPARE(activate.count(), 1);
        second.join();
        QVERIFY(delivered && activated);
        QCOMPARE(open.at(0).at(0).toString(), name);
    }

    void nobodyAnsweringIsReported() {
        QTemporaryDir dir;
        QVERIFY(!TSingleInstance::HandOver(fs::path(dir.path().toStdString()) / "empty", QStringLiteral("x.DAT"), 300));
    }

    void secondProgramStartHandsOverAndKeepsTheTables() {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../wavesifter");
        if (!QFileInfo::exists(program)) QSKIP("the wavesifter program is not built");
        QTemporaryDir dir;
        const fs::path root = fs::path(dir.path().toStdString()) / "home";
        PrepareDataRoot(root);
        TSingleInstance running(root);
        QVERIFY(running.Acquire());
        // A scratch table of the running instance.
        const fs::path table = root / "db" / "SignalT_0Trip_TS1.db";
        std::ofstream(table) << "table";
        QSignalSpy open(&running, &TSingleInstance::OpenRequested);
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.setWorkingDirectory(dir.path());
        second.start(program, {QStringLiteral("--home"), QString::fromStdString(root.string()),
                               QStringLiteral("relative/Trip.DAT")});
        QVERIFY(second.waitForStarted());
        // The event loop must run while the second start waits for its answer.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_COMPARE(open.count(), 1);
        // Named relative to the second start's folder, handed over absolute.
        QCOMPARE(open.at(0).at(0).toString(), QDir(dir.path()).absoluteFilePath(QStringLiteral("relative/Trip.DAT")));
        QVERIFY(fs::exists(table));
        QVERIFY(QString::fromLocal8Bit(second.readAllStandardError())
                    .contains(QStringLiteral("Only a single Wavesifter can be run at a time")));
    }
};

QTEST_MAIN(TestSingleInstance)
#include "single_instance_test.moc"
