// The project pickers: the chart list never lists its own file, lists only signal charts and, with a
// signal definition, only charts of the same unit; the series tree marks parents partly or fully
// checked and hands back the chosen signals.
#include <QComboBox>
#include <QListWidget>
#include <QtTest>

#include "charts/signal_chart_data.h"
#include "charts/signal_document.h"
#include "charts/wavesifter_result_data.h"
#include "operations/operation_extract.h"
#include "project/project_manager.h"
#include "project/save_into_project.h"
#include "project/wavesifter_project.h"
#include "support/ui_test_util.h"
#include "ui/main/project_pickers.h"

using namespace ws;
using namespace ws::ui;
using wstest::TempRoot;
namespace fs = std::filesystem;

namespace {
// A project with its logger data (temperature, depth) and three signal charts: temperature twice, depth once.
struct ProjectWithCharts {
    TempRoot t;
    std::unique_ptr<TProjectManager> pm;
    std::vector<fs::path> charts;
    ProjectWithCharts() {
        const auto dat = wstest::MakeSample(t.root.parent_path() / "Lagoon.DAT", 60);
        pm = std::make_unique<TProjectManager>(t.root, nullptr);
        if (!pm->SetCurrent(pm->NewSfpFromFile(dat, true), false)) throw Error("no project");
        TSingleFileProject* sfp = pm->CurrentSfp();
        auto* data = dynamic_cast<TSignalDocument*>(sfp->OpenDocument(0, LoadFull));
        for (int signal : {0, 0, 1}) {
            TOperationExtractData in;
            in.Document = data;
            in.SignalIndex = signal;
            TWavesifterResultData* kept = SaveIntoProject(ExtractSignal(in), "chart " + std::to_string(charts.size()));
            charts.push_back(kept->FileName());
        }
    }
};
} // namespace

class TestProjectPickers : public QObject {
    Q_OBJECT
private slots:
    void chartListSkipsItsOwnFileAndOtherKinds() {
        ProjectWithCharts p;
        TSelectSignalBox box;
        box.PFilePath = QString::fromStdString(p.charts[0].string());
        box.UseAlias = true;
        box.Fill(p.pm->Current());
        // The data file is no signal chart, the own file is never listed.
        QCOMPARE(box.PListBox()->count(), 2);
        QCOMPARE(box.PListBox()->item(0)->text(), QStringLiteral("chart 1"));
        QCOMPARE(box.PListBox()->item(1)->text(), QStringLiteral("chart 2"));
        QVERIFY(!box.FilterBox()->isEnabled());  // a single-file project
        QCOMPARE(box.FilterBox()->itemText(0), QStringLiteral("* All Projects"));
        QVERIFY(!box.SelectedDocument());
        box.PListBox()->setCurrentRow(1);
        QCOMPARE(box.SelectedPath(), QString::fromStdString(p.charts[2].string()));
        // With a signal definition only charts of the same unit remain.
        auto* first = dynamic_cast<TSignalDocument*>(p.pm->FileHandler().Find(p.charts[0]));
        QVERIFY(first);
        box.PSignalDef = first->Definition(0);
        box.Fill(p.pm->Current());
        QCOMPARE(box.PListBox()->count(), 1);
        QCOMPARE(box.PListBox()->item(0)->text(), QStringLiteral("chart 1"));
    }

    void seriesTreeChecksParentsAndCollectsSignals() {
        ProjectWithCharts p;
        TSelectDataSeriesFromProjectFrame frame;
        frame.Build(*p.pm, false);
        QTreeWidgetItem* root = frame.Tree()->topLevelItem(0);
        QVERIFY(root);
        QCOMPARE(root->childCount(), 4);  // the data file and three charts
        QTreeWidgetItem* data = root->child(0);
        QCOMPARE(data->childCount(), 2);
        QCOMPARE(frame.NodeState(data), TSelectDataSeriesFromProjectFrame::Unchecked);
        frame.Toggle(data->child(0));
        QCOMPARE(frame.NodeState(data), TSelectDataSeriesFromProjectFrame::Partly);
        QCOMPARE(frame.NodeState(root), TSelectDataSeriesFromProjectFrame::Partly);
        frame.Toggle(data->child(1));
        QCOMPARE(frame.NodeState(data), TSelectDataSeriesFromProjectFrame::Checked);
        DataSeriesListPtr list = frame.Collect();
        QCOMPARE(list->GetCount(), 2);
        QCOMPARE(list->GetItem(0)->GetCount(), 60);
        // A partly checked node unchecks its whole subtree; an unchecked one checks it.
        frame.Toggle(root);
        QCOMPARE(frame.NodeState(data->child(0)), TSelectDataSeriesFromProjectFrame::Unchecked);
        QCOMPARE(frame.Collect()->GetCount(), 0);
        frame.Toggle(root);
        QCOMPARE(frame.NodeState(root->child(3)->child(0)), TSelectDataSeriesFromProjectFrame::Checked);
        QCOMPARE(frame.Collect()->GetCount(), 5);
    }

    void singleChoiceIsARadio() {
        ProjectWithCharts p;
        TSelectDataSeriesFromProjectFrame frame;
        frame.Build(*p.pm, true);
        QTreeWidgetItem* root = frame.Tree()->topLevelItem(0);
        QCOMPARE(frame.NodeState(root), TSelectDataSeriesFromProjectFrame::NoBox);
        QTreeWidgetItem* a = root->child(1)->child(0);
        QTreeWidgetItem* b = root->child(3)->child(0);
        QCOMPARE(frame.NodeState(a), TSelectDataSeriesFromProjectFrame::RadioOff);
        frame.Toggle(a);
        frame.Toggle(b);
        QCOMPARE(frame.NodeState(a), TSelectDataSeriesFromProjectFrame::RadioOff);
        QCOMPARE(frame.NodeState(b), TSelectDataSeriesFromProjectFrame::RadioOn);
        DataSeriesListPtr list = frame.Collect();
        QCOMPARE(list->GetCount(), 1);
        // The chart's series as analyses see it: its project (for "Use project" and the result charts),
        // its signal's description and its points.
        const DataSeriesPtr picked = list->GetItem(0);
        auto* chart = dynamic_cast<TSignalDocument*>(p.pm->FileHandler().Find(p.charts[2]));
        QVERIFY(chart);
        QCOMPARE(picked->GetProject(), static_cast<TProject*>(p.pm->Current()));
        QCOMPARE(QString::fromStdString(picked->GetName()), QString::fromStdString(chart->Definition(0)->Description));
        QCOMPARE(picked->GetCount(), chart->PointCount(0));
        QCOMPARE(picked->GetValue(picked->GetCount() - 1), chart->Point(0, chart->PointCount(0) - 1).Value);
    }
};

QTEST_MAIN(TestProjectPickers)
#include "project_pickers_test.moc"
