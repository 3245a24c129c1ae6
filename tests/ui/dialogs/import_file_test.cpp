// "Import File to New SFP Project": the user fills the dialog from File > Import, the preview shows the
// file's columns as they will be read, and OK makes the project and opens its data window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "charts/signal_document.h"
#include "core/date_time.h"
#include "model/signal_definition_manager.h"
#include "project/project_manager.h"
#include "project/single_file_project.h"
#include "support/import_support.h"
#include "support/workbench_fixture.h"
#include "ui/charts/chart_child.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/dialogs/import_file.h"

using namespace ws;
using namespace ws::ui;
using wstest::WindowsOf;
namespace fs = std::filesystem;

namespace {

// A title line and three rows of two channels; numbers, semicolons and comma decimals.
constexpr const char* Text = "Nr;Time;Temp;Depth\r\n1;01.06.2009 12:00:00;10,5;3,1\r\n"
                             "2;01.06.2009 12:00:10;10,7;3,3\r\n3;01.06.2009 12:00:20;10,9;3,5\r\n";

// Finds the unit combo box in column 1 of the given row and selects the entry whose item data
// equals the unit name. A missing combo or unit fails the test, but QVERIFY only returns from this
// helper, so the caller carries on.
void ChooseUnit(QTableWidget* channels, int row, const QString& unitName) {
    auto* combo = qobject_cast<QComboBox*>(channels->cellWidget(row, 1));
    QVERIFY(combo);
    const int index = combo->findData(unitName);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
}

// The caller owns the returned dialog. Each project name n maps to projects/n/n.SFP, and the last
// callback always answers false.
TImportFile* StandaloneDialog(const fs::path& projects) {
    return new TImportFile(
        SignalDefinitionManager(), [projects](const std::string& n) { return projects / n / (n + ".SFP"); },
        [] { return false; });
}

} // namespace

// Each slot builds its own workbench or temporary folder, so no state carries over between tests.
class TestImportFile : public QObject {
    Q_OBJECT
private slots:
    // Writes Text to a source file beside the data root and opens the dialog through File >
    // Import. The dialog is filled in BeforeConfirm, which runs while the dialog is up and before
    // it is confirmed; the test then checks the project and windows that OK produced.
    void importFromTheMenuOpensTheProjectWithItsDataWindow() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        const fs::path source = wb.root.parent_path() / "trip.txt";
        wstest::WriteAll(source, Text);
        QVERIFY(w.Command(Cmd::Import)->isEnabled());
        QVERIFY(w.Command(Cmd::ImportFile)->isEnabled());
        bool seen = false;
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* f = qobject_cast<TImportFile*>(d);
            if (!f) return;
            seen = true;
            QCOMPARE(f->windowTitle(), QStringLiteral("Import File to New SFP Project"));
            // OK stays disabled until a source file and a project name are given.
            QVERIFY(!f->OkButton()->isEnabled());
            f->FileEdit()->setText(QString::fromStdString(source.string()));
            // Forbidden characters vanish as they are typed.
            QTest::keyClicks(f->NameEdit(), QStringLiteral("Tr?i*p"));
            QCOMPARE(f->NameEdit()->text(), QStringLiteral("Trip"));
            QVERIFY(f->PathLabel()->text().endsWith(QStringLiteral("Trip.SFP")));
            f->SeparatorCombo()->setCurrentIndex(2);  // Semicolon
            // With measurement numbers on, the first file column is read as a number column, which
            // the preview headers below show as "Number".
            f->NumbersCheck()->setChecked(true);
            f->ChannelSpin()->setValue(2);
            // The preview: the title line skipped, then the columns as read.
            QTableWidget* p = f->Preview();
            // Four preview rows are the title line plus three data rows. Five columns are the row
            // kind, then number, date and time, channel 1 and channel 2.
            QCOMPARE(p->rowCount(), 4);
            QCOMPARE(p->item(0, 0)->text(), QStringLiteral("skipped"));
            QCOMPARE(p->item(1, 0)->text(), QStringLiteral("data"));
            QCOMPARE(p->columnCount(), 5);
            QCOMPARE(p->horizontalHeaderItem(1)->text(), QStringLiteral("Number"));
            QCOMPARE(p->horizontalHeaderItem(2)->text(), QStringLiteral("Date and time"));
            QCOMPARE(p->horizontalHeaderItem(4)->text(), QStringLiteral("Channel 2"));
            // Row 3 is the last data line; cells keep the file's text, comma decimal included.
            QCOMPARE(p->item(3, 2)->text(), QStringLiteral("01.06.2009 12:00:20"));
            QCOMPARE(p->item(3, 4)->text(), QStringLiteral("3,5"));
            QCOMPARE(f->Channels()->rowCount(), 2);
            ChooseUnit(f->Channels(), 0, QStringLiteral("Celsius"));
            ChooseUnit(f->Channels(), 1, QStringLiteral("Meter"));
            // Column 2 of a channel row holds its decimals spin box and column 3 its inverted
            // check box; here channel 2 gets 1 decimal and is inverted.
            qobject_cast<QSpinBox*>(f->Channels()->cellWidget(1, 2))->setValue(1);
            qobject_cast<QCheckBox*>(f->Channels()->cellWidget(1, 3))->setChecked(true);
            QVERIFY(f->OkButton()->isEnabled());
            QCOMPARE(f->Status()->text(), QStringLiteral("Status: OK"));
        };
        // The action opens the dialog modally; returning from trigger means the filled dialog was
        // confirmed and the import ran.
        w.Command(Cmd::Import)->trigger();
        QVERIFY(seen);
        // An empty message log means the import raised no error; on failure the logged messages
        // are printed.
        QVERIFY2(w.Ui().MessageLog().empty(), qPrintable(wstest::Messages(w)));

        const TSingleFileProject* sfp = w.Projects().CurrentSfp();
        QVERIFY(sfp);
        QCOMPARE(QString::fromStdString(sfp->Name), QStringLiteral("Trip"));
        // The comments record the full source path after the fixed prefix.
        QCOMPARE(QString::fromStdString(sfp->Comments), QStringLiteral("Imported data from: ") + QString::fromStdString(source.string()));
        // The data file takes the source file's base name, not the project name, and sits in the
        // project's folder.
        QVERIFY(fs::is_regular_file(w.Projects().SfpFileFor("Trip").parent_path() / "trip.DAT"));

        // The data window shows the imported channels; the signal chart of the first opened beside it.
        TChartChild* data = nullptr;
        // Any chart child that is not a signal chart window counts as the data window; if several
        // match, the last one is kept.
        for (TChartChild* c : WindowsOf<TChartChild>(w))
            if (!qobject_cast<TSignalChartWindow*>(c)) data = c;
        QVERIFY(data);
        TSignalDocument* doc = data->Document();
        QCOMPARE(doc->ArrayCount(), 2);
        QCOMPARE(doc->PointCount(0), 3);
        QCOMPARE(doc->PointCount(1), 3);
        QCOMPARE(doc->Point(0, 0).Value, 10.5);
        QCOMPARE(doc->Point(1, 2).Value, 3.5);
        // Times are the file's own, written out here.
        QVERIFY(std::abs(doc->Point(1, 2).Time - wstest::At(2009, 6, 1, 12, 0, 20)) < 1e-9);
        QCOMPARE(WindowsOf<TSignalChartWindow>(w).size(), 1);
    }

    // Runs the dialog on its own, without a main window. The unique_ptr deletes it at the end.
    void choicesKeepEachOtherConsistent() {
        wstest::TempDir dir("import-dialog");
        std::unique_ptr<TImportFile> f(StandaloneDialog(dir.path()));
        // Comma separator with the comma decimal point: the decimal point becomes the dot, and back.
        f->SeparatorCombo()->setCurrentIndex(3);
        QCOMPARE(f->DecimalCombo()->currentIndex(), 1);
        f->DecimalCombo()->setCurrentIndex(0);
        QCOMPARE(f->SeparatorCombo()->currentIndex(), 2);
        // Blank separator needs separate date and time; joining them brings back the tab.
        f->SeparatorCombo()->setCurrentIndex(1);
        QCOMPARE(f->DateTimeColumnsCombo()->currentIndex(), 1);
        f->DateTimeColumnsCombo()->setCurrentIndex(0);
        QCOMPARE(f->SeparatorCombo()->currentIndex(), 0);
        // Start time: its fields enabled, the date formats not; the decimal point stays choosable.
        f->TimeSourceRadio(2)->setChecked(true);
        QVERIFY(f->StartEdit()->isEnabled());
        QVERIFY(f->IntervalSpin()->isEnabled());
        QVERIFY(!f->DateFormatCombo()->isEnabled());
        QVERIFY(f->DecimalCombo()->isEnabled());
        f->TimeSourceRadio(1)->setChecked(true);
        QVERIFY(!f->StartEdit()->isEnabled());
        QVERIFY(f->DateFormatCombo()->isEnabled());
        // The request carries what the fields say.
        f->IntervalSpin()->setValue(250);
        f->IntervalUnitCombo()->setCurrentIndex(0);
        f->TimeSourceRadio(2)->setChecked(true);
        const TTextImportRequest r = f->Request();
        QCOMPARE(r.Settings.TimeSource, TImportTimeSource::StartTime);
        QCOMPARE(r.Settings.IntervalCount, int64_t{250});
        QCOMPARE(r.Settings.IntervalUnit, TImportIntervalUnit::Milliseconds);
        QCOMPARE(r.Channels.size(), size_t{1});
        // The default is a single channel with 4 decimals.
        QCOMPARE(r.Channels[0].Decimals, 4);
    }

    void aFailedImportSaysWhyAndMakesNoProject() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        const fs::path source = wb.root.parent_path() / "bad.txt";
        wstest::WriteAll(source, "1;01.06.2009 12:00:00;1,5\n12a;01.06.2009 12:00:01;2,5\n");
        wb.a.BeforeConfirm = [&](QDialog* d) {
            auto* f = qobject_cast<TImportFile*>(d);
            if (!f) return;
            f->FileEdit()->setText(QString::fromStdString(source.string()));
            f->NameEdit()->setText(QStringLiteral("Bad"));
            f->SeparatorCombo()->setCurrentIndex(2);
            f->NumbersCheck()->setChecked(true);
        };
        // The dialog call returns false on a failed import, and no project folder is left behind.
        QVERIFY(!w.ImportTextFileDialog());
        QVERIFY(!fs::exists(w.Projects().SfpFileFor("Bad").parent_path()));
        const QString messages = wstest::Messages(w);
        QVERIFY2(messages.contains(QStringLiteral("Abort: Import failed.")), qPrintable(messages));
        QVERIFY2(messages.contains(QStringLiteral("2: Non-numeric measurement number \"12a\"")), qPrintable(messages));
    }
};

// QTEST_MAIN supplies main, which runs every private slot in order.
QTEST_MAIN(TestImportFile)
#include "import_file_test.moc"
