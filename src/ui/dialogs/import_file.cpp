/*
 * Collects everything a text-file import into a new SFP project needs: the source file, the
 * project name, the column layout, the time source and each value column's unit, decimals and
 * inverted axis. Each change refreshes a preview of the file's first lines, split as
 * TImportDataReader will split them, and a status line that drives the OK button. On OK, TryAccept
 * checks the input, builds a reader to validate the settings and asks about overwriting. The
 * caller then reads the result through Request. Each row of the channel table holds widget cells.
 * Its unit combo lists the catalogue's units group by group, and FillUnitCombo, RowUnit and
 * SetRowUnit all depend on that order.
 */
#include "ui/dialogs/import_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/errors.h"
#include "import/text_line_reader.h"
#include "model/signal_definition_manager.h"
#include "model/signal_unit_group.h"
#include "ui/dialogs/import_channel_definition_window.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace fs = std::filesystem;

namespace {

QComboBox* Combo(QWidget* parent, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->addItems(items);
    return c;
}

// Characters a project name may not hold; removed as they are typed.
const QString Forbidden = QStringLiteral("\"*/:<>?\\|");

// Column indexes of the channel table, used for every cellWidget lookup.
enum ChannelColumn { ColColumn, ColUnit, ColDecimals, ColInverted };

} // namespace

TImportFile::TImportFile(tSignalDefinitionManager& catalogue, std::function<fs::path(const std::string&)> sfpFor,
                         std::function<bool()> askOverwrite, QWidget* parent)
    : QDialog(parent), catalogue_(catalogue), sfpFor_(std::move(sfpFor)), askOverwrite_(std::move(askOverwrite)) {
    setWindowTitle(QStringLiteral("Import File to New SFP Project"));
    auto* layout = new QVBoxLayout(this);

    auto* files = new QFormLayout;
    auto* fileRow = new QHBoxLayout;
    fileEdit_ = new QLineEdit(this);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    fileRow->addWidget(fileEdit_);
    fileRow->addWidget(browse);
    files->addRow(QStringLiteral("File to import"), fileRow);
    nameEdit_ = new QLineEdit(this);
    files->addRow(QStringLiteral("Project name"), nameEdit_);
    pathLabel_ = new QLabel(this);
    files->addRow(pathLabel_);
    layout->addLayout(files);

    auto* settingsRow = new QHBoxLayout;
    auto* columns = new QGroupBox(QStringLiteral("Columns"), this);
    auto* columnsForm = new QFormLayout(columns);
    // Settings casts this index straight to TImportSeparator, and the index tests elsewhere (1 for
    // Space, 3 for Comma) rely on this item order.
    separator_ = Combo(columns, {"Tab", "Space", "Semicolon", "Comma"});
    columnsForm->addRow(QStringLiteral("Column separator"), separator_);
    numbers_ = new QCheckBox(QStringLiteral("Measurement numbers included as first column"), columns);
    columnsForm->addRow(numbers_);
    channelCount_ = new QSpinBox(columns);
    // At least one data column is always required, and the upper bound comes from the reader.
    channelCount_->setRange(1, TImportDataReader::MaxChannels);
    columnsForm->addRow(QStringLiteral("Number of data columns"), channelCount_);
    comments_ = new QCheckBox(QStringLiteral("Last column included as data point comments"), columns);
    columnsForm->addRow(comments_);
    settingsRow->addWidget(columns);

    auto* time = new QGroupBox(QStringLiteral("Time"), this);
    auto* timeForm = new QFormLayout(time);
    // The radio order matches TImportTimeSource as Settings maps it: 0 for file columns, 1 for
    // fixed rate, 2 for start time.
    timeRadio_[0] = new QRadioButton(QStringLiteral("Date and time as first column (2nd if meas. numbers)"), time);
    timeRadio_[1] = new QRadioButton(QStringLiteral("Fixed sampling rate (specified in import file)"), time);
    timeRadio_[2] = new QRadioButton(QStringLiteral("Start time"), time);
    timeRadio_[0]->setChecked(true);
    for (QRadioButton* r : timeRadio_) timeForm->addRow(r);
    dateTimeColumns_ = Combo(time, {"Joined date and time", "Seperate date and time"});
    timeForm->addRow(QStringLiteral("Date and time columns"), dateTimeColumns_);
    dateFormat_ = Combo(time, {"dd mm yy", "mm dd yy"});
    timeForm->addRow(QStringLiteral("Date format"), dateFormat_);
    dateSeparator_ = Combo(time, {"Dot (.)", "Slash (/)", "Dash (-)"});
    timeForm->addRow(QStringLiteral("Date separation"), dateSeparator_);
    timeSeparator_ = Combo(time, {"Colon (:)", "Dot (.)"});
    timeForm->addRow(QStringLiteral("Time separation"), timeSeparator_);
    // Values need their decimal point whatever the time source.
    decimal_ = Combo(time, {"Comma (,)", "Dot (.)"});
    timeForm->addRow(QStringLiteral("Decimal point"), decimal_);
    start_ = new QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(0, 0)), time);
    start_->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    timeForm->addRow(QStringLiteral("Start"), start_);
    auto* intervalRow = new QHBoxLayout;
    interval_ = new QSpinBox(time);
    interval_->setRange(1, 1'000'000'000);
    intervalUnit_ = Combo(time, {"Milli seconds", "Seconds", "Minutes", "Hours", "Days"});
    // Index 1 selects "Seconds" as the default interval unit. Settings casts this index to
    // TImportIntervalUnit.
    intervalUnit_->setCurrentIndex(1);
    intervalRow->addWidget(interval_);
    intervalRow->addWidget(intervalUnit_);
    timeForm->addRow(QStringLiteral("Interval"), intervalRow);
    settingsRow->addWidget(time);
    layout->addLayout(settingsRow);

    layout->addWidget(new QLabel(QStringLiteral("First lines of the file, split as they will be read:"), this));
    preview_ = new QTableWidget(this);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setMinimumHeight(160);
    layout->addWidget(preview_);

    layout->addWidget(new QLabel(QStringLiteral("Channel definition per value column:"), this));
    channels_ = new QTableWidget(0, 4, this);
    channels_->setHorizontalHeaderLabels({"Column", "Unit", "Decimals", "Use inverted axis"});
    channels_->horizontalHeader()->setSectionResizeMode(ColUnit, QHeaderView::Stretch);
    channels_->horizontalHeader()->setSectionResizeMode(ColInverted, QHeaderView::ResizeToContents);
    channels_->verticalHeader()->hide();
    channels_->setMinimumHeight(110);
    layout->addWidget(channels_);
    auto* defineRow = new QHBoxLayout;
    define_ = new QPushButton(QStringLiteral("Define Channel..."), this);
    define_->setToolTip(QStringLiteral("The unit, decimals and axis of the selected value column (or double-click it)"));
    defineRow->addWidget(define_);
    defineRow->addStretch(1);
    layout->addLayout(defineRow);

    status_ = new QLabel(this);
    layout->addWidget(status_);
    // TryAccept is handed to the OK row as its check, and ok_ is enabled or disabled by
    // RefreshState.
    ok_ = AddOkCancelRow(this, layout, [this] { return TryAccept(); });

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("File to import"), fileEdit_->text(),
                                                       QStringLiteral("Text files (*.txt *.csv *.dat);;All files (*)"));
        if (!f.isEmpty()) fileEdit_->setText(f);
    });
    connect(fileEdit_, &QLineEdit::textChanged, this, [this] {
        RefreshPreview();
        RefreshState();
    });
    // textEdited fires only for user edits, so the setText below does not rerun this handler. Each
    // forbidden character that sits before the cursor moves the cursor back by one. For example,
    // in "a/" with the cursor at 2, the "/" at index 1 is dropped, leaving "a" with the cursor at
    // 1.
    connect(nameEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        QString kept;
        int cursor = nameEdit_->cursorPosition();
        for (int i = 0; i < text.size(); ++i) {
            if (Forbidden.contains(text[i])) {
                if (i < nameEdit_->cursorPosition()) --cursor;
            } else {
                kept += text[i];
            }
        }
        if (kept != text) {
            nameEdit_->setText(kept);
            nameEdit_->setCursorPosition(std::max(0, cursor));
        }
    });
    connect(nameEdit_, &QLineEdit::textChanged, this, [this] { RefreshState(); });
    // With no row selected, currentRow is -1 and the first channel is defined.
    connect(define_, &QPushButton::clicked, this, [this] { DefineChannel(std::max(0, channels_->currentRow())); });
    connect(channels_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { DefineChannel(row); });
    // Separator, date/time layout and decimal point constrain one another, and each handler may
    // change another combo, which fires that combo's handler.
    connect(separator_, &QComboBox::currentIndexChanged, this, [this] { SeparatorChosen(); });
    connect(dateTimeColumns_, &QComboBox::currentIndexChanged, this, [this] { DateTimeColumnsChosen(); });
    connect(decimal_, &QComboBox::currentIndexChanged, this, [this] { DecimalChosen(); });
    connect(channelCount_, &QSpinBox::valueChanged, this, [this] {
        BuildChannelRows();
        RefreshPreview();
    });
    for (QWidget* w : std::initializer_list<QWidget*>{numbers_, comments_})
        connect(static_cast<QCheckBox*>(w), &QCheckBox::toggled, this, [this] { RefreshPreview(); });
    for (QRadioButton* r : timeRadio_)
        connect(r, &QRadioButton::toggled, this, [this] {
            RefreshPreview();
            RefreshState();
        });
    for (QComboBox* c : {dateFormat_, dateSeparator_, timeSeparator_})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { RefreshPreview(); });

    BuildChannelRows();
    RefreshPreview();
    RefreshState();
    resize(900, 760);
}

// A Space separator cannot be used with a joined date and time, so the date and time are switched
// to separate columns. A Comma separator cannot be used with a decimal comma, so the decimal point
// becomes a dot. The handlers triggered this way then find nothing left to change, so the chain
// stops after one hop.
void TImportFile::SeparatorChosen() {
    if (separator_->currentIndex() == 1 && dateTimeColumns_->currentIndex() == 0) dateTimeColumns_->setCurrentIndex(1);
    if (separator_->currentIndex() == 3 && decimal_->currentIndex() == 0) decimal_->setCurrentIndex(1);
    RefreshPreview();
}

void TImportFile::DateTimeColumnsChosen() {
    // Choosing a joined date and time while the separator is Space moves the separator to Tab
    // instead.
    if (dateTimeColumns_->currentIndex() == 0 && separator_->currentIndex() == 1) separator_->setCurrentIndex(0);
    RefreshPreview();
}

void TImportFile::DecimalChosen() {
    // Choosing the decimal comma while the separator is Comma moves the separator to Semicolon.
    if (decimal_->currentIndex() == 0 && separator_->currentIndex() == 3) separator_->setCurrentIndex(2);
    RefreshPreview();
}

// Only rows from the old count up to the new one are built, so existing rows keep their settings
// when the count grows. New rows propose the first unit in the list, 4 decimals and a normal axis.
void TImportFile::BuildChannelRows() {
    const int wanted = channelCount_->value();
    const int had = channels_->rowCount();
    channels_->setRowCount(wanted);
    for (int row = had; row < wanted; ++row) {
        auto* column = new QTableWidgetItem(QStringLiteral("Channel %1").arg(row + 1));
        // Only ItemIsEnabled is set, so the column name can be neither edited nor selected.
        column->setFlags(Qt::ItemIsEnabled);
        channels_->setItem(row, ColColumn, column);
        // The catalogue's units by group; the first unit is proposed.
        auto* unit = new QComboBox(channels_);
        FillUnitCombo(*unit);
        channels_->setCellWidget(row, ColUnit, unit);
        auto* decimals = new QSpinBox(channels_);
        decimals->setRange(0, TImportDataReader::MaxDecimals);
        decimals->setValue(4);
        channels_->setCellWidget(row, ColDecimals, decimals);
        channels_->setCellWidget(row, ColInverted, new QCheckBox(channels_));
    }
    channels_->resizeColumnToContents(ColColumn);
}

// Each item's text is "group / unit (symbol)" and its data is the unit's name. Request resolves
// the unit by that name, while RowUnit resolves it by the item's position.
void TImportFile::FillUnitCombo(QComboBox& combo) const {
    for (int32_t g = 0; g < catalogue_.GetGroupCount(); ++g) {
        const SignalUnitGroupPtr group = catalogue_.GetGroup(g);
        for (int32_t u = 0; u < group->GetUnitCount(); ++u) {
            const SignalUnitPtr su = group->GetUnit(u);
            combo.addItem(Q(group->GetName() + " / " + su->GetName() + " (" + su->GetSymbol() + ")"), Q(su->GetName()));
        }
    }
}

// The combo index is mapped back through the groups. For example, with groups of 3 and 5 units,
// index 4 skips the first group (4 - 3 = 1) and gives unit 1 of the second group. An index of -1,
// or one past the end, gives null.
SignalUnitPtr TImportFile::RowUnit(int row) const {
    const auto* combo = static_cast<QComboBox*>(channels_->cellWidget(row, ColUnit));
    int index = combo ? combo->currentIndex() : -1;
    // The combo lists the catalogue's units in its order.
    for (int32_t g = 0; index >= 0 && g < catalogue_.GetGroupCount(); ++g) {
        const SignalUnitGroupPtr group = catalogue_.GetGroup(g);
        if (index < group->GetUnitCount()) return group->GetUnit(index);
        index -= group->GetUnitCount();
    }
    return nullptr;
}

// When the unit is not in the catalogue, the combo keeps its current index. After a refill, that
// is the first unit.
void TImportFile::SetRowUnit(int row, const SignalUnitPtr& unit) {
    auto* combo = static_cast<QComboBox*>(channels_->cellWidget(row, ColUnit));
    int index = 0;
    for (int32_t g = 0; g < catalogue_.GetGroupCount(); ++g) {
        const SignalUnitGroupPtr group = catalogue_.GetGroup(g);
        for (int32_t u = 0; u < group->GetUnitCount(); ++u, ++index)
            if (group->GetUnit(u) == unit) {
                combo->setCurrentIndex(index);
                return;
            }
    }
}

bool TImportFile::DefineChannel(int row) {
    if (row < 0 || row >= channels_->rowCount()) return false;
    // The definition window is created on first use and reused for every later row.
    if (!channelWindow_) channelWindow_ = new TImportChannelDefinitionWindow(catalogue_, editUnits_, this);
    auto* decimals = static_cast<QSpinBox*>(channels_->cellWidget(row, ColDecimals));
    auto* inverted = static_cast<QCheckBox*>(channels_->cellWidget(row, ColInverted));
    const bool ok = channelWindow_->Execute(row + 1, RowUnit(row), decimals->value(), inverted->isChecked());
    // The unit settings may have added units: every row lists the catalogue again, keeping its unit.
    for (int r = 0; r < channels_->rowCount(); ++r) {
        const SignalUnitPtr kept = RowUnit(r);
        auto* combo = static_cast<QComboBox*>(channels_->cellWidget(r, ColUnit));
        const QSignalBlocker block(combo);
        combo->clear();
        FillUnitCombo(*combo);
        SetRowUnit(r, kept);
    }
    // Only OK copies the window's unit, decimals and axis into the row. Cancel leaves the row as
    // it was and returns false.
    if (!ok) return false;
    SetRowUnit(row, channelWindow_->GetUnit());
    decimals->setValue(channelWindow_->GetDecimals());
    inverted->setChecked(channelWindow_->GetInverted());
    return true;
}

// Names the preview's split columns in file order: "Number", then the date and time columns (only
// when the time comes from file columns), then the channels, then "Comment". For example, with
// numbers on, separate date and time and 2 channels, column 2 is "Time" and column 5 is "(extra)".
QString TImportFile::ColumnTitle(int column) const {
    QStringList titles;
    if (numbers_->isChecked()) titles << QStringLiteral("Number");
    if (timeRadio_[0]->isChecked()) {
        if (dateTimeColumns_->currentIndex() == 0) titles << QStringLiteral("Date and time");
        else titles << QStringLiteral("Date") << QStringLiteral("Time");
    }
    for (int i = 0; i < channelCount_->value(); ++i) titles << QStringLiteral("Channel %1").arg(i + 1);
    if (comments_->isChecked()) titles << QStringLiteral("Comment");
    return column < titles.size() ? titles[column] : QStringLiteral("(extra)");
}

void TImportFile::RefreshPreview() {
    preview_->clear();
    preview_->setRowCount(0);
    preview_->setColumnCount(0);
    const fs::path file = PathOf(fileEdit_->text());
    std::error_code ec;
    // With an empty or missing file, the preview stays empty.
    if (fileEdit_->text().isEmpty() || !fs::is_regular_file(file, ec)) return;
    const TImportSeparator sep = static_cast<TImportSeparator>(separator_->currentIndex());
    std::vector<std::pair<QString, std::vector<std::string>>> rows;  // a note, or the columns
    // With a fixed sampling rate, the first two data lines hold the start and the interval.
    // setupLines counts them from 0 so that they are labelled instead of split. For the other time
    // sources it starts at 2, so every data line is split.
    int setupLines = timeRadio_[1]->isChecked() ? 0 : 2;
    size_t widest = 1;
    try {
        TTextLineReader reader(file);
        std::string_view line;
        // Skipped lines count toward PreviewLines too. widest starts at 1 so that the whole-line
        // notes still get a column.
        while (rows.size() < static_cast<size_t>(PreviewLines) && reader.Next(line)) {
            if (!TImportDataReader::IsDataLine(line, sep)) {
                rows.push_back({QStringLiteral("skipped"), {std::string(line)}});
            } else if (setupLines < 2) {
                rows.push_back({setupLines++ == 0 ? QStringLiteral("start") : QStringLiteral("interval (s)"),
                                {std::string(line)}});
            } else {
                rows.push_back({QString(), TImportDataReader::SplitLine(line, sep)});
                widest = std::max(widest, rows.back().second.size());
            }
        }
    } catch (const Error& e) {
        // A reader error goes to the status line and leaves the preview empty.
        status_->setText(Q(e.what()));
        return;
    }
    // The extra first column holds each row's note, with "data" for split lines. Note rows are
    // shown in gray.
    preview_->setColumnCount(static_cast<int>(widest) + 1);
    QStringList headers{QStringLiteral("Line")};
    for (size_t c = 0; c < widest; ++c) headers << ColumnTitle(static_cast<int>(c));
    preview_->setHorizontalHeaderLabels(headers);
    preview_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& [note, cells] = rows[r];
        preview_->setItem(r, 0, new QTableWidgetItem(note.isEmpty() ? QStringLiteral("data") : note));
        for (size_t c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromUtf8(cells[c].data(), static_cast<int>(cells[c].size())));
            if (!note.isEmpty()) item->setForeground(Qt::gray);
            preview_->setItem(r, static_cast<int>(c) + 1, item);
        }
    }
    preview_->resizeColumnsToContents();
}

void TImportFile::RefreshState() {
    // The file supplies the time for both the file-columns and the fixed-rate sources, so the
    // date/time format widgets are enabled for those. The start and interval widgets are enabled
    // only for "Start time".
    const bool fromFile = timeRadio_[0]->isChecked() || timeRadio_[1]->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{dateTimeColumns_, dateFormat_, dateSeparator_, timeSeparator_})
        w->setEnabled(fromFile);
    for (QWidget* w : std::initializer_list<QWidget*>{start_, interval_, intervalUnit_}) w->setEnabled(!fromFile);
    const std::string name = S(nameEdit_->text());
    pathLabel_->setText(QStringLiteral("Project Path: ") + (name.empty() ? QString() : QPath(sfpFor_(name))));
    std::error_code ec;
    const bool fileThere = !fileEdit_->text().isEmpty() && fs::is_regular_file(PathOf(fileEdit_->text()), ec);
    // OK needs a non-empty name and an existing regular file. The status line shows the first
    // missing one, and the name is checked first.
    ok_->setEnabled(!name.empty() && fileThere);
    if (name.empty()) status_->setText(QStringLiteral("Err: Project name missing"));
    else if (!fileThere) status_->setText(QStringLiteral("Err: File to import missing"));
    else status_->setText(QStringLiteral("Status: OK"));
}

TImportSettings TImportFile::Settings() const {
    TImportSettings s;
    s.Separator = static_cast<TImportSeparator>(separator_->currentIndex());
    s.MeasurementNumbers = numbers_->isChecked();
    s.TimeSource = timeRadio_[1]->isChecked()   ? TImportTimeSource::FixedRate
                   : timeRadio_[2]->isChecked() ? TImportTimeSource::StartTime
                                                : TImportTimeSource::FileColumns;
    s.Comments = comments_->isChecked();
    s.SeparateDateTime = dateTimeColumns_->currentIndex() == 1;
    s.DateOrder = static_cast<uint8_t>(dateFormat_->currentIndex());
    s.DateSeparator = static_cast<uint8_t>(dateSeparator_->currentIndex());
    s.TimeSeparator = static_cast<uint8_t>(timeSeparator_->currentIndex());
    s.DecimalPoint = static_cast<uint8_t>(decimal_->currentIndex());
    const QDateTime st = start_->dateTime();
    // Only whole seconds of the start time are passed on.
    s.StartMicros = TImportDataReader::ToMicros(st.date().year(), st.date().month(), st.date().day(),
                                                st.time().hour(), st.time().minute(), st.time().second());
    s.IntervalCount = interval_->value();
    s.IntervalUnit = static_cast<TImportIntervalUnit>(intervalUnit_->currentIndex());
    return s;
}

TTextImportRequest TImportFile::Request() const {
    TTextImportRequest r;
    r.SourceFile = PathOf(fileEdit_->text());
    r.Name = S(nameEdit_->text());
    r.Settings = Settings();
    for (int row = 0; row < channels_->rowCount(); ++row) {
        TImportChannel c;
        const auto* unit = static_cast<QComboBox*>(channels_->cellWidget(row, ColUnit));
        // The unit is looked up by the name stored in the item's data, not by its position in the
        // combo.
        c.Unit = ImportUnitByName(catalogue_, S(unit->currentData().toString()));
        c.Decimals = static_cast<QSpinBox*>(channels_->cellWidget(row, ColDecimals))->value();
        c.Inverted = static_cast<QCheckBox*>(channels_->cellWidget(row, ColInverted))->isChecked();
        r.Channels.push_back(c);
    }
    // The overwrite flag is the one left by the last TryAccept.
    r.Overwrite = overwrite_;
    return r;
}

bool TImportFile::TryAccept() {
    // The state is refreshed first so that ok_ reflects the current fields before it is tested.
    RefreshState();
    if (!ok_->isEnabled()) return false;
    for (int row = 0; row < channels_->rowCount(); ++row)
        if (static_cast<QComboBox*>(channels_->cellWidget(row, ColUnit))->currentIndex() < 0) {
            status_->setText(QStringLiteral("Err: Channel units missing"));
            return false;
        }
    try {
        const TTextImportRequest r = Request();
        // Building a reader from the request makes the reader report any settings it cannot
        // handle. Its Error message is shown prefixed with "Err: ".
        TImportDataReader check(r.Settings, r.Channels);  // settings that cannot be read are said here
    } catch (const Error& e) {
        status_->setText(QStringLiteral("Err: ") + Q(e.what()));
        return false;
    }
    // The flag is reset on each attempt, so a declined overwrite prompt never leaves an earlier
    // true in place.
    overwrite_ = false;
    std::error_code ec;
    if (fs::exists(sfpFor_(S(nameEdit_->text())), ec)) {
        // The question is asked only when the target project already exists. Declining keeps the
        // dialog open.
        if (!askOverwrite_()) return false;
        overwrite_ = true;
    }
    return true;
}

} // namespace ws::ui
