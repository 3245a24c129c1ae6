// The text viewer behind "View File Data" and File > Print: a text file loads in chunks without holding
// up the window, a chart file shows as its description, and the printed pages hold every line.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QtTest>

#include <fstream>

#include "support/small_signal_chart.h"
#include "support/temp_dir.h"
#include "support/workbench_fixture.h"
#include "ui/charts/signal_chart_window.h"
#include "ui/main/file_reader_child.h"

using namespace ws;
using namespace ws::ui;
namespace fs = std::filesystem;

namespace {

// A text file of `lines` lines "line k" (k from 1) with the given line end.
fs::path WriteNumberedLines(const fs::path& file, int lines, const std::string& end) {
    std::ofstream out(file, std::ios::binary);
    for (int k = 1; k <= lines; ++k) out << "line " << k << end;
    return file;
}

// Letters and spaces only: what pdftotext gives back for wrapped text may break it anywhere.
QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

} // namespace

class TestFileReaderChild : public QObject {
    Q_OBJECT
private slots:
    // Each line end splits lines alike; a large file is not read whole before the window shows.
    void textFilesLoadInChunksWithEveryLineEnd() {
        const struct {
            const char* name;
            std::string end;
        } cases[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
        for (const auto& c : cases) {
            wstest::TempDir dir("viewer");
            // 200,000 lines of about 12 bytes: 2.4 MB, several chunks.
            const fs::path file = WriteNumberedLines(dir.path() / "big.txt", 200000, c.end);
            TFileReaderChild viewer;
            viewer.Load(file);
            QVERIFY2(!viewer.Loaded(), c.name);  // the rest follows between events
            QSignalSpy finished(&viewer, &TFileReaderChild::LoadFinished);
            while (!viewer.Loaded()) QCoreApplication::processEvents();
            QCOMPARE(finished.count(), 1);
            QPlainTextEdit* edit = viewer.Editor();
            // 200,000 lines and the empty block after the last line end.
            QCOMPARE(edit->document()->blockCount(), 200001);
            QCOMPARE(edit->document()->findBlockByNumber(0).text(), QStringLiteral("line 1"));
            QCOMPARE(edit->document()->findBlockByNumber(199999).text(), QStringLiteral("line 200000"));
            QCOMPARE(viewer.windowTitle(), QString::fromStdString(file.string()));
            QVERIFY(!viewer.Changed());
            QVERIFY(edit->isReadOnly());
        }
    }

    void aChartFileShowsItsDescription() {
        wstest::TempDir dir("viewer");
        const fs::path chart = dir.path() / "small.SDX";
        wstest::WriteSmallSignalChart(chart);
        TFileReaderChild viewer;
        viewer.Load(chart);
        QVERIFY(viewer.Loaded());
        QVERIFY(viewer.ShowsDescription());
        const QString text = viewer.Editor()->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("SDX")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Celsius")), qPrintable(text));
        QVERIFY2(!text.contains(QChar(0)), "raw bytes shown");
    }

    void aMissingFileOpensNoViewer() {
        wstest::Workbench wb(wstest::Workbench::Hidden);
        const int before = static_cast<int>(wb.w.mdiArea()->subWindowList().size());
        bool threw = false;
        try {
            OpenTextViewer(wb.w, wb.root / "none.txt");
        } catch (const std::exception& e) {
            threw = QString::fromUtf8(e.what()).contains(QStringLiteral("none.txt"));
        }
        QVERIFY(threw);
        QCOMPARE(static_cast<int>(wb.w.mdiArea()->subWindowList().size()), before);
    }

    // "View File Data" of a saved signal chart opens the viewer on its file, and File > Print is on for
    // both windows.
    void viewFileDataOpensTheViewerAndPrintIsEnabled() {
        wstest::Workbench wb;
        wb.OpenSample("view.DAT", 30);
        auto signal = wstest::WindowsOf<TSignalChartWindow>(wb.w);
        QCOMPARE(signal.size(), 1);
        QVERIFY(signal.front()->SaveChart());
        wb.w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(signal.front()->parentWidget()));
        wb.w.UpdateCommandStates();
        QVERIFY(wb.w.Command(Cmd::Print)->isEnabled());
        QAction* view = nullptr;
        for (QAction* a : signal.front()->findChild<QToolBar*>()->actions())
            if (a->text() == QStringLiteral("View File Data")) view = a;
        QVERIFY(view);
        view->trigger();
        TFileReaderChild* viewer = TFileReaderChild::FromSubWindow(wb.w.mdiArea()->activeSubWindow());
        QVERIFY2(viewer, qPrintable(wstest::Messages(wb.w)));
        QCOMPARE(viewer->Path(), signal.front()->GetDocument()->FileName());
        QVERIFY(viewer->ShowsDescription());
        wb.w.UpdateCommandStates();
        QVERIFY(wb.w.Command(Cmd::Print)->isEnabled());
    }

    // Every line is printed, long ones wrapped rather than cut, leading tabs kept, lone CR splitting.
    void printedPagesHoldEveryLine() {
        wstest::TempDir dir("viewer");
        const fs::path file = dir.path() / "report.txt";
        // 10,000 numbered lines (more than one page can hold), then one line of 300 letters, a line
        // starting with a tab and two lines split by a lone CR.
        QString longLine;
        for (int k = 0; k < 300; ++k) longLine += QChar('a' + k % 26);
        {
            std::ofstream out(file, std::ios::binary);
            for (int k = 1; k <= 10000; ++k) out << "line " << k << "\r\n";
            out << longLine.toStdString() << "\r\n" << "\tindented\r\n" << "first\rsecond\n";
        }
        TFileReaderChild viewer;
        viewer.Load(file);
        const QStringList lines = viewer.PrintLines();
        QCOMPARE(lines.size(), 10000 + 4);
        QCOMPARE(lines[10000], longLine);
        QCOMPARE(lines[10001], QStringLiteral("\tindented"));
        QCOMPARE(lines[10002], QStringLiteral("first"));
        QCOMPARE(lines[10003], QStringLiteral("second"));

        const fs::path pdf = dir.path() / "report.pdf";
        QVERIFY(viewer.PrintToPdf(QString::fromStdString(pdf.string())));
        const QString text = wstest::PdfText(pdf);
        QVERIFY2(text.contains(QString::fromStdString(file.string())), qPrintable(text.left(300)));  // the caption
        for (const char* expected : {"line 1\n", "line 5000\n", "line 10000\n", "indented", "first", "second"})
            QVERIFY2(text.contains(QString::fromLatin1(expected)), expected);
        QVERIFY2(Squeezed(text).contains(longLine), "the long line is not whole");
    }

    // A selection prints only the selected lines.
    void aSelectionPrintsOnlyItsLines() {
        wstest::TempDir dir("viewer");
        const fs::path file = WriteNumberedLines(dir.path() / "sel.txt", 10, "\n");
        TFileReaderChild viewer;
        viewer.Load(file);
        QTextCursor c(viewer.Editor()->document()->findBlockByNumber(2));  // "line 3"
        c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);  // to the end of "line 5"
        viewer.Editor()->setTextCursor(c);
        QCOMPARE(viewer.PrintLines(), (QStringList{"line 3", "line 4", "line 5"}));
    }
};

QTEST_MAIN(TestFileReaderChild)
#include "file_reader_child_test.moc"
