// "Create Overlay Chart" in the workbench: a sample logger file opened as a user would (a project with
// the logger file and the signal chart of its signal 0), the dialog's lines, filter and OK rules, and
// the overlay chart window that opens, and the progress window shown while it is built.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <stdexcept>

#include "charts/overlay_chart_data.h"
#include "project/project_manager.h"
#include "support/workbench_fixture.h"
#include "ui/charts/overlay_chart_window.h"
#include "ui/dialogs/chart_creation_progress_window.h"
#include "ui/dialogs/overlay_candidate_dialog.h"
#include "ui/main/command_table.h"

using namespace ws;
using namespace ws::ui;
using wstest::WindowsOf;

namespace {

void Choose(TCreateOverlayGraphWindow* d, int timeShift) {
    d->TimeShiftGroup()->button(timeShift)->click();
}

} // namespace

class TestOverlayCandidateDialog : public QObject {
    Q_OBJECT
private slots:
    void linesFilterOkAndTheWindow() {
        wstest::Workbench wb;
        wb.OpenSample("Trip.DAT", 300);
        TMainForm& w = wb.w;
        QVERIFY(w.Command(Cmd::OverlayChart)->isEnabled());
        bool seen = false;
        wb.a.BeforeConfirm = [&](QDialog* dd) {
            auto* d = qobject_cast<TCreateOverlayGraphWindow*>(dd);
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Create Overlay Chart"));
            // The two channels of the project's logger file (the signal chart that opened with it is not
            // saved into the project).
            QCOMPARE(d->CandidateList()->count(), 2);
            // Lines start with the project's display name ("Use Alias" decides which).
            const QString label = QString::fromStdString(w.Projects().Current()->DisplayName());
            QVERIFY(d->CandidateList()->item(0)->text().startsWith(label + QStringLiteral(" - ")));
            QVERIFY(d->CandidateList()->item(1)->text().contains(QStringLiteral(" - DAT (")));
            const QString caption = QString::fromStdString(d->Candidates()[0].SignalCaption);
            QCOMPARE(d->FilterBox()->itemText(0), QStringLiteral("* All"));
            QCOMPARE(d->FilterBox()->itemText(1), QStringLiteral("* Type"));
            QCOMPARE(d->FilterBox()->itemText(2), QStringLiteral("- ") + caption);
            QCOMPARE(d->FilterBox()->itemText(4), QStringLiteral("* Project"));
            QCOMPARE(d->FilterBox()->itemText(5), QStringLiteral("+ ") + label);
            QCOMPARE(d->FilterBox()->itemText(6), QStringLiteral("- ") + caption);
            QCOMPARE(d->FilterBox()->count(), 8);
            // Reset on opening: "None", interpolation off, OK off.
            QCOMPARE(d->TimeShiftGroup()->checkedId(), 0);
            QVERIFY(!d->InterpolationCheck()->isChecked());
            QVERIFY(!d->OkButton()->isEnabled());
            QVERIFY(!d->BurstCountSpin()->isEnabled());
            QVERIFY(!d->AnnualWeeksCheck()->isEnabled());

            // One signal: not enough with "None" or the shift, enough with the daily comparison.
            d->ToggleLine(0);
            QCOMPARE(d->CandidateList()->item(0)->checkState(), Qt::Checked);
            QVERIFY(!d->OkButton()->isEnabled());
            Choose(d, 2);
            QVERIFY(!d->OkButton()->isEnabled());
            Choose(d, 3);
            QVERIFY(d->OkButton()->isEnabled());
            QVERIFY(d->FixOnePointCheck()->isEnabled());
            Choose(d, 5);
            QVERIFY(d->BurstCountSpin()->isEnabled());
            Choose(d, 1);
            QVERIFY(d->AnnualWeeksCheck()->isEnabled());

            // A caption line lists the candidates of that caption; the checked line stays in view
            // under any filter.
            d->FilterBox()->setCurrentIndex(3);  // the second channel's caption under "* Type"
            QCOMPARE(d->CandidateList()->count(), 2);
            QVERIFY(d->CandidateList()->item(0)->text().contains(
                QString::fromStdString(d->Candidates()[1].SignalCaption)));
            QCOMPARE(d->CandidateList()->item(1)->checkState(), Qt::Checked);
            d->FilterBox()->setCurrentIndex(6);  // the first channel's caption under the project
            QCOMPARE(d->CandidateList()->count(), 1);
            d->FilterBox()->setCurrentIndex(5);
            QCOMPARE(d->CandidateList()->count(), 2);
            d->FilterBox()->setCurrentIndex(0);
            QCOMPARE(d->CandidateList()->count(), 2);

            // A second signal and the weekly comparison.
            d->ToggleLine(1);
            Choose(d, 4);
            QVERIFY(d->OkButton()->isEnabled());
            seen = true;
        };
        w.Command(Cmd::OverlayChart)->trigger();
        QVERIFY(seen);
        const auto windows = WindowsOf<TOverlayChartWindow>(w);
        QCOMPARE(windows.size(), 1);
        TOverlayChartData* chart = windows.front()->Overlay();
        QVERIFY(!chart->HasFileName());
        QVERIFY(chart->DefinitionCount() >= 2);
        bool ovrl = false;
        for (const auto& e : chart->OperationHistory())
            ovrl |= e.Code == "OVRL" && e.Text.find("Weekly Overlay Chart from") != std::string::npos;
        QVERIFY(ovrl);
        QCOMPARE(windows.front()->windowTitle(), QStringLiteral("Overlay Chart (Unsaved)"));
    }

    void cancelMakesNothing() {
        wstest::Workbench wb;
        wb.OpenSample("Trip.DAT", 50);
        const int before = wb.w.ChartWindows().size();
        wb.a.ConfirmDialogs = false;
        wb.w.Command(Cmd::OverlayChart)->trigger();
        QCOMPARE(wb.w.ChartWindows().size(), before);
    }

    void progressWindowShowsTheLoadingTexts() {
        wstest::Workbench wb;
        wb.OpenSample("Trip.DAT", 50);
        TMainForm& w = wb.w;
        auto* progress = new TChartCreationProgressWindow(&w);
        QStringList texts;
        bool othersEnabled = false, labelCreating = true;
        connect(progress, &TChartCreationProgressWindow::PointsTextChanged, this, [&](const QString& text) {
            texts << text;
            othersEnabled |= w.isEnabled();
            labelCreating &= progress->isVisible() && progress->LabelText().startsWith(QStringLiteral("Creating chart"));
        });
        wb.a.BeforeConfirm = [&](QDialog* dd) {
            auto* d = qobject_cast<TCreateOverlayGraphWindow*>(dd);
            QVERIFY(d);
            d->ToggleLine(0);
            d->ToggleLine(1);
        };
        w.Command(Cmd::OverlayChart)->trigger();
        QCOMPARE(WindowsOf<TOverlayChartWindow>(w).size(), 1);
        // Shown once the other windows are enabled again, so it becomes the active one.
        QCOMPARE(w.ActiveChartWindow(), static_cast<TMasterChartForm*>(WindowsOf<TOverlayChartWindow>(w).front()));
        // The overlay window's loading texts, one signal after the other.
        QCOMPARE(texts, QStringList({"Loading signals", "Loading signals: 1/2", "Loading signals: 2/2",
                                     "Setting up the chart"}));
        QVERIFY(!othersEnabled);
        QVERIFY(labelCreating);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Creating chart ..."));
        QCOMPARE(progress->LabelText(), QStringLiteral("Finished"));
        QCOMPARE(progress->PointsText(), QStringLiteral("Setting up the chart"));
        QVERIFY(progress->isHidden());
        QVERIFY(w.isEnabled());
        QCOMPARE(TChartCreationProgressWindow::Active(), nullptr);
    }

    void progressWindowCyclesItsLabelAndClosesOnFailure() {
        wstest::Workbench wb;
        TMainForm& w = wb.w;
        TChartCreationProgressWindow* progress = nullptr;
        bool thrown = false;
        try {
            TChartCreationProgress scope(w);
            progress = TChartCreationProgressWindow::Active();
            QVERIFY(progress);
            QVERIFY(progress->isVisible());
            QVERIFY(progress->isEnabled());
            QVERIFY(!w.isEnabled());
            QCOMPARE(progress->LabelText(), QStringLiteral("Creating chart..."));
            QVERIFY(progress->PointsText().isEmpty());
            const QStringList cycle{"Creating chart.", "Creating chart..", "Creating chart...", "Creating chart."};
            for (const QString& label : cycle) {
                progress->Tick();
                QCOMPARE(progress->LabelText(), label);
            }
            {
                // A flow inside a flow: the one window stays up.
                TChartCreationProgress inner(w);
                QCOMPARE(TChartCreationProgressWindow::Active(), progress);
            }
            QVERIFY(progress->isVisible());
            QVERIFY(!w.isEnabled());
            TChartCreationProgressWindow::SetLoadingText(QStringLiteral("Loading signals: 1/3"));
            QCOMPARE(progress->PointsText(), QStringLiteral("Loading signals: 1/3"));
            throw std::runtime_error("building failed part-way");
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(progress);
        QVERIFY(progress->isHidden());
        QCOMPARE(progress->LabelText(), QStringLiteral("Finished"));
        QVERIFY(w.isEnabled());
        QCOMPARE(TChartCreationProgressWindow::Active(), nullptr);
    }
};

QTEST_MAIN(TestOverlayCandidateDialog)
#include "overlay_candidate_dialog_test.moc"
