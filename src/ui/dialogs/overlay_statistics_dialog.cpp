/*
 * Builds and runs the Overlay Statistics dialog for an overlay chart. Fill lists the chart's
 * signals and sets From/To to the earliest and latest point times, UpdateControls enables OK, and
 * FillRequest turns the controls into a request. OverlayStatisticsFlow reuses one dialog kept as a
 * direct child of the main form. It runs the statistics use case into a scratch folder, reopens
 * the written chart and opens it unsaved in a new window under the overlay's project.
 */
#include "ui/dialogs/overlay_statistics_dialog.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <limits>

#include "charts/document_factory.h"
#include "charts/overlay_chart_data.h"
#include "core/errors.h"
#include "operations/history_codes.h"
#include "project/wavesifter_project.h"
#include "ui/charts/master_chart_form.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_date_time.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

TOverlayStatisticsDialog::TOverlayStatisticsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Overlay Statistics"));
    auto* layout = new QVBoxLayout(this);
    signals_ = new QListWidget(this);
    signals_->setMinimumSize(360, 160);
    layout->addWidget(signals_);
    auto* form = new QFormLayout;
    from_ = new QDateTimeEdit(this);
    to_ = new QDateTimeEdit(this);
    for (QDateTimeEdit* e : {from_, to_}) e->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    form->addRow(QStringLiteral("From"), from_);
    form->addRow(QStringLiteral("To"), to_);
    layout->addLayout(form);
    interpolate_ = new QCheckBox(QStringLiteral("Interpolate Signals"), this);
    layout->addWidget(interpolate_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("OK"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(signals_, &QListWidget::itemChanged, this, [this] { UpdateControls(); });
    connect(from_, &QDateTimeEdit::dateTimeChanged, this, [this] { UpdateControls(); });
    connect(to_, &QDateTimeEdit::dateTimeChanged, this, [this] { UpdateControls(); });
}

void TOverlayStatisticsDialog::Fill(const TOverlayChartData& chart) {
    // Without the blocker, itemChanged would call UpdateControls for every line added; it runs
    // once at the end instead.
    const QSignalBlocker block(signals_);
    signals_->clear();
    // Only indexes that have both a point array and a definition are listed, so list row i is
    // signal i here and in FillRequest.
    const int32_t n = std::min(chart.ArrayCount(), chart.DefinitionCount());
    // Starting at +infinity and -infinity lets the first non-empty array set both; if every array
    // is empty, first stays above last and the edits keep their previous times.
    double first = std::numeric_limits<double>::infinity(), last = -first;
    for (int32_t i = 0; i < n; ++i) {
        const TSignalDefinition* d = chart.Definition(i);
        const QString title = Q(d->FileSource.empty() ? d->Description : d->FileSource + " " + d->Description);
        auto* item = new QListWidgetItem(QStringLiteral("%1 - %2 %3").arg(i + 1).arg(title, Q(d->ShortCaption())), signals_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Signal 0 is the reference: a line starts checked only when both its group and its unit
        // match signal 0's, so signal 0 itself is always checked.
        const bool same = d->GroupName() == chart.Definition(0)->GroupName() && d->UnitName() == chart.Definition(0)->UnitName();
        item->setCheckState(same ? Qt::Checked : Qt::Unchecked);
        const auto pts = chart.PointArray(i).Points();
        if (!pts.empty()) {
            // Each array's first and last points are taken as its earliest and latest times.
            first = std::min(first, pts.front().Time);
            last = std::max(last, pts.back().Time);
        }
    }
    if (first <= last) {
        from_->setDateTime(ToQDateTime(first));
        to_->setDateTime(ToQDateTime(last));
    }
    interpolate_->setChecked(false);
    UpdateControls();
}

void TOverlayStatisticsDialog::FillRequest(TOverlayStatisticsRequest& request) const {
    request.Signals.clear();
    for (int i = 0; i < signals_->count(); ++i)
        if (signals_->item(i)->checkState() == Qt::Checked) request.Signals.push_back(i);
    // The edits show whole seconds: the window is widened to the whole seconds around the points.
    request.From = FromQDateTime(from_->dateTime());
    // 0.999999 s is 0.999999 / 86400 ≈ 1.157e-5 days; with To showing 12:00:05, the window ends
    // just before 12:00:06, so a point at 12:00:05.5 is still included.
    request.To = FromQDateTime(to_->dateTime()) + (1.0 - 1e-6) / 86400.0;
    request.Interpolate = interpolate_->isChecked();
}

void TOverlayStatisticsDialog::UpdateControls() {
    bool any = false;
    for (int i = 0; i < signals_->count(); ++i) any |= signals_->item(i)->checkState() == Qt::Checked;
    // From equal to To is allowed; OK stays disabled while no line is checked.
    ok_->setEnabled(any && from_->dateTime() <= to_->dateTime());
}

bool OverlayStatisticsFlow(TMainForm& main, TMasterChartForm& window) {
    auto* overlay = dynamic_cast<TOverlayChartData*>(window.GetDocument());
    // The request names the chart by its file name, so an unsaved chart ends the command before
    // the dialog appears.
    if (!overlay || !window.EnsureSaved()) return false;
    // One dialog per main form, found among its direct children and created on first use; Fill
    // resets the checks, times and interpolation each time.
    auto* dialog = main.findChild<TOverlayStatisticsDialog*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) dialog = new TOverlayStatisticsDialog(&main);
    dialog->Fill(*overlay);
    if (main.Ui().ExecDialog(dialog) != QDialog::Accepted) return false;
    TOverlayStatisticsRequest request;
    dialog->FillRequest(request);
    request.Chart = overlay->FileName();
    // The use case writes the chart; the workbench takes it back as a new, unsaved chart of the project.
    QTemporaryDir scratch;
    // QTemporaryDir removes its folder when scratch leaves scope at the end of this function, so
    // the written chart is opened here before that.
    if (!scratch.isValid()) throw Error("No temporary folder for the overlay statistics");
    request.Output = std::filesystem::path(scratch.path().toStdString()) / "overlay.STO";
    OverlayStatisticsToChart(request);
    ResultDataPtr chart = OpenDocument(request.Output, LoadFull, AnyKind, nullptr);
    // An empty file name leaves the chart unsaved and detached from the scratch file that is about
    // to be deleted.
    chart->SetFileName({});
    // Until the user saves it, the chart's own history lines name no file.
    for (THistoryEntry& e : chart->OperationHistory())
        if (e.Source == request.Output.filename().string()) e.Source = history::UnSaved;
    chart->SetProject(overlay->Project());
    // True only when the new chart window actually opens.
    return main.OpenChartWindow(std::move(chart), true) != nullptr;
}

} // namespace ws::ui
