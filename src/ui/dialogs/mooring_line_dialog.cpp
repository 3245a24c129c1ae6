/*
 * Builds the mooring-line dialog, turns its rows into a chart request, and runs the whole command
 * from ShowMooringLineDialog. The grid keeps one empty input row at the bottom: picking a recorder
 * in it appends a fresh input row, and FillRequest leaves that last row out. Column 0 holds the
 * delete mark handled by ClickDeleteMark, column 1 a combo whose index 0 is a blank entry, and
 * column 2 a position spin box. SetRecorders must run before the rows are used, because rows map
 * their combo index minus one into recorders_.
 */
#include "ui/dialogs/mooring_line_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

#include "charts/overlay_chart_data.h"
#include "core/errors.h"
#include "core/user_interface.h"
#include "project/project_manager.h"
#include "project/wavesifter_project.h"
#include "ui/dialogs/chart_creation_progress_window.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_date_time.h"
#include "ui/main/qt_user_interface.h"

namespace ws::ui {

namespace {
constexpr const char* Caption = "Create mooring line chart";
// Stored as UTF-8 bytes and read with fromUtf8 when a row is made.
constexpr const char* DeleteMark = "\xE2\x9C\x96";  // heavy multiplication x
} // namespace

TMooringLineDialog::TMooringLineDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(Caption));
    setObjectName(QStringLiteral("MooringLineDialog"));
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, 3, this);
    grid_->setHorizontalHeaderLabels({QString(), QStringLiteral("Recorder"), QStringLiteral("Position / Depth")});
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setMinimumSize(420, 200);
    layout->addWidget(grid_, 1);
    // Only clicks in column 0 act; they delete the row or clear the input row.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0) ClickDeleteMark(row);
    });

    filter_ = new QCheckBox(QStringLiteral("Filter by date"), this);
    layout->addWidget(filter_);
    auto* dates = new QWidget(this);
    auto* row = new QHBoxLayout(dates);
    row->setContentsMargins(0, 0, 0, 0);
    const QDateTime now = QDateTime::currentDateTime();
    start_ = new QDateTimeEdit(now, dates);
    end_ = new QDateTimeEdit(now, dates);
    for (QDateTimeEdit* e : {start_, end_}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        e->setCalendarPopup(true);
    }
    row->addWidget(new QLabel(QStringLiteral("Start"), dates));
    row->addWidget(start_);
    row->addWidget(new QLabel(QStringLiteral("End"), dates));
    row->addWidget(end_);
    // The pickers stay hidden until Filter by date is checked, and FillRequest reads them only in
    // that case.
    dates->setVisible(false);
    layout->addWidget(dates);
    connect(filter_, &QCheckBox::toggled, dates, &QWidget::setVisible);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TMooringLineDialog::SetRecorders(const std::vector<TMooringRecorder>& recorders) {
    recorders_ = recorders;
    // Clearing first drops earlier rows, whose combos list the previous recorders.
    grid_->setRowCount(0);
    AddInputRow();
}

void TMooringLineDialog::AddInputRow() {
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    auto* mark = new QTableWidgetItem(QString::fromUtf8(DeleteMark));
    mark->setFlags(Qt::ItemIsEnabled);
    mark->setTextAlignment(Qt::AlignCenter);
    grid_->setItem(row, 0, mark);
    auto* recorder = new QComboBox(grid_);
    // The blank entry at index 0 means no recorder, so combo index i refers to recorders_[i - 1].
    recorder->addItem(QString());
    for (const auto& r : recorders_) recorder->addItem(QString::fromStdString(r.Name));
    grid_->setCellWidget(row, 1, recorder);
    auto* position = new QSpinBox(grid_);
    // The whole int range is allowed, so negative positions are accepted.
    position->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    grid_->setCellWidget(row, 2, position);
    connect(recorder, &QComboBox::currentIndexChanged, this, [this, recorder](int index) {
        // Choosing a recorder in the input row (the last) opens a new input row below it.
        const int last = grid_->rowCount() - 1;
        // Comparing with the last row's widget means only the current input row grows the grid.
        // Re-choosing in a filled row, or going back to the blank entry (index 0), adds nothing.
        if (index > 0 && grid_->cellWidget(last, 1) == recorder) AddInputRow();
    });
}

int TMooringLineDialog::RowCount() const { return grid_->rowCount(); }

int TMooringLineDialog::RecorderOf(int row) const {
    auto* box = qobject_cast<QComboBox*>(grid_->cellWidget(row, 1));
    // The blank entry gives -1, and so does a cell without a combo.
    return box ? box->currentIndex() - 1 : -1;
}

int TMooringLineDialog::PositionOf(int row) const {
    auto* spin = qobject_cast<QSpinBox*>(grid_->cellWidget(row, 2));
    return spin ? spin->value() : 0;
}

void TMooringLineDialog::SetRecorder(int row, int recorder) {
    // recorder -1 selects the blank entry; in the input row, any recorder of 0 or more triggers
    // AddInputRow through the index-change signal.
    if (auto* box = qobject_cast<QComboBox*>(grid_->cellWidget(row, 1))) box->setCurrentIndex(recorder + 1);
}

void TMooringLineDialog::SetPosition(int row, int position) {
    if (auto* spin = qobject_cast<QSpinBox*>(grid_->cellWidget(row, 2))) spin->setValue(position);
}

void TMooringLineDialog::ClickDeleteMark(int row) {
    if (row < 0 || row >= grid_->rowCount()) return;
    if (row == grid_->rowCount() - 1) {
        // The input row is reset, not removed, so the grid keeps an input row; signals are blocked
        // while its combo goes back to the blank entry.
        QSignalBlocker block(grid_->cellWidget(row, 1));
        SetRecorder(row, -1);
        SetPosition(row, 0);
        return;
    }
    grid_->removeRow(row);
}

void TMooringLineDialog::FillRequest(TMooringLineRequest& request) const {
    request.Loggers.clear();
    // row + 1 < rowCount leaves out the last (input) row, and rows still at the blank entry are
    // skipped. With 3 rows, only rows 0 and 1 are read.
    for (int row = 0; row + 1 < grid_->rowCount(); ++row) {
        const int r = RecorderOf(row);
        if (r < 0 || r >= static_cast<int>(recorders_.size())) continue;
        request.Loggers.push_back({recorders_[static_cast<size_t>(r)].Name, PositionOf(row)});
    }
    // Reset first, so a reused request without the filter carries no earlier dates.
    request.From.reset();
    request.To.reset();
    if (filter_->isChecked()) {
        request.From = FromQDateTime(start_->dateTime());
        request.To = FromQDateTime(end_->dateTime());
    }
}

bool ShowMooringLineDialog(TMainForm& main) {
    TWavesifterProject* project = main.Projects().Current();
    std::vector<TMooringRecorder> recorders;
    if (project) recorders = ListMooringRecorders(*project);
    // Also reached when there is no current project, because the list then stays empty.
    if (recorders.empty()) {
        main.Ui().ShowMessage({Caption, "No DAT file in this project matches a Depth/Tilt logger!", MessageType::Warning});
        return false;
    }
    TMooringLineDialog dialog(&main);
    dialog.SetRecorders(recorders);
    TMooringLineRequest request;
    // Cancel returns before anything is built.
    if (main.Ui().ExecDialog(&dialog) != QDialog::Accepted) return false;
    dialog.FillRequest(request);
    request.Project = project;
    request.KeepChart = true;
    std::unique_ptr<TOverlayChartData> chart;
    std::string error;
    TMasterChartForm* window = nullptr;
    {
        // Closed before a failure is reported: the message must not wait behind disabled windows.
        TChartCreationProgress progress(main);
        // A build failure is kept as text so it can be reported after this scope ends.
        try {
            chart = CreateMooringLineChart(request).Chart;
        } catch (const std::exception& e) {
            error = e.what();
        }
        // A window is opened only when a chart was built; the chart is moved into it as result
        // data, which leaves chart empty.
        if (chart) window = main.OpenChartWindow(std::unique_ptr<TWavesifterResultData>(std::move(chart)), false);
    }
    // Runs whether or not building worked; window is null after a failure.
    ShowBuiltChart(main, window);
    if (!error.empty()) {
        main.Ui().ShowMessage({Caption, error, MessageType::Error});
        return false;
    }
    // The main window is refreshed only on success.
    main.RefreshMainWindow();
    return true;
}

} // namespace ws::ui
