/*
 * Shows a histogram with statistics for one of several sources, which are signals or event and
 * pattern types. For types, the amplitude or duration values can be chosen. Each source keeps its
 * own bin setup in setups_, indexed like the sources. Any change of source, data kind or setup
 * calls ComputeHistogram again and redraws the setup controls, statistics labels, bar chart and
 * table from histogram_. updating_ is raised while the dialog writes into its own controls, so
 * their change handlers ignore those echoes. The result can be exported as CSV, print-previewed or
 * written to PDF.
 */
#include "ui/dialogs/histogram_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "app/histogram.h"
#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/regional_settings.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"
#include "ui/main/startup.h"

namespace ws::ui {

namespace {

// Each caption is both the label of a statistics row and the object name of that row's value
// label, which ShowStatistics finds by it. The order must match ShowStatistics' values array;
// entry 3, "Points: ", is shown as an integer.
const char* const StatisticCaptions[] = {"Max: ",  "Min: ",      "Range: ",    "Points: ", "Mean: ", "Median: ",
                                         "Mode: ", "Std. Dev: ", "Variance: ", "Total: ",  "RSD: "};

// Left axis labels: the count as a share of every counted value.
class PercentTicker : public QCPAxisTicker {
public:
    // ShowBars sets this before every replot; until then it is 0.
    int64_t Counted = 0;

protected:
    // Ticks sit at bar heights in counts. The tick is rounded to a whole count and passed to
    // BinPercent with Counted, so tick 25 with Counted 200 gives BinPercent(25, 200).
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        return Q(PercentAxisLabel(BinPercent(static_cast<int64_t>(std::llround(tick)), Counted)));
    }
};

// A single function-local empty source, built once, is returned by Source() while no source is
// chosen.
const THistogramSource& EmptySource() {
    static const THistogramSource empty;
    return empty;
}

} // namespace

THistogramDialog::THistogramDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Histogram and data statistics"));
    setObjectName(QStringLiteral("HistogramDialog"));
    auto* root = new QHBoxLayout(this);

    // Left column: sources, data, statistics, bin setup.
    auto* left = new QVBoxLayout;
    sourceGroup_ = new QGroupBox(QStringLiteral("Source"), this);
    sourceLayout_ = new QVBoxLayout(sourceGroup_);
    sourceButtons_ = new QButtonGroup(this);
    // Button ids are source indices (see BuildSourceButtons), so a click chooses that source.
    connect(sourceButtons_, &QButtonGroup::idClicked, this, [this](int id) { ChooseSource(id); });
    left->addWidget(sourceGroup_);

    dataGroup_ = new QGroupBox(QStringLiteral("Data"), this);
    auto* data = new QHBoxLayout(dataGroup_);
    amplitude_ = new QRadioButton(QStringLiteral("Amplitude"), dataGroup_);
    duration_ = new QRadioButton(QStringLiteral("Duration"), dataGroup_);
    amplitude_->setChecked(true);
    data->addWidget(amplitude_);
    data->addWidget(duration_);
    // Only the Duration button is connected: its toggle covers both directions of the exclusive
    // pair, true for durations and false for amplitudes.
    connect(duration_, &QRadioButton::toggled, this, [this](bool on) {
        if (!updating_) ChooseDurations(on);
    });
    left->addWidget(dataGroup_);

    statistics_ = new QGroupBox(QStringLiteral("Statistics"), this);
    auto* stats = new QFormLayout(statistics_);
    for (const char* caption : StatisticCaptions) {
        auto* value = new QLabel(statistics_);
        value->setObjectName(QString::fromLatin1(caption));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        stats->addRow(QString::fromLatin1(caption), value);
    }
    left->addWidget(statistics_);

    auto* bins = new QGroupBox(QStringLiteral("Bins"), this);
    auto* binLayout = new QFormLayout(bins);
    auto* mode = new QHBoxLayout;
    default_ = new QRadioButton(QStringLiteral("Default"), bins);
    user_ = new QRadioButton(QStringLiteral("User"), bins);
    mode->addWidget(default_);
    mode->addWidget(user_);
    binLayout->addRow(mode);
    connect(default_, &QRadioButton::clicked, this, [this] { ChooseDefault(); });
    // Choosing "User" only marks the setup; bins stay as they are and nothing is recomputed until
    // a later edit.
    connect(user_, &QRadioButton::clicked, this, [this] {
        if (updating_ || current_ < 0) return;
        SetupRef().User = true;
    });
    count_ = new QLineEdit(bins);
    binLayout->addRow(QStringLiteral("Number of Bins"), count_);
    // editingFinished also fires on focus loss. isModified is cleared by ShowSetup, so only text
    // actually typed since then is applied.
    connect(count_, &QLineEdit::editingFinished, this, [this] {
        if (!updating_ && count_->isModified()) SetBinCountText(count_->text());
    });
    automatic_ = new QCheckBox(QStringLiteral("Automatic distribution"), bins);
    binLayout->addRow(automatic_);
    connect(automatic_, &QCheckBox::clicked, this, [this](bool on) { SetAutomatic(on); });
    left->addWidget(bins);
    left->addStretch(1);
    root->addLayout(left);

    // Right: chart over table, the count of values in no bin, the buttons.
    auto* right = new QVBoxLayout;
    auto* split = new QSplitter(Qt::Vertical, this);
    plot_ = new QCustomPlot(split);
    plot_->setMinimumSize(520, 300);
    bars_ = new QCPBars(plot_->xAxis, plot_->yAxis);
    // Widths are in key units and bars sit at keys 1, 2, 3 …, which leaves a gap of 0.2 between
    // neighbours.
    bars_->setWidthType(QCPBars::wtPlotCoords);
    bars_->setWidth(0.8);
    plot_->yAxis->setLabel(QStringLiteral("Points (%)"));
    // ShowBars casts this ticker back to PercentTicker to set Counted, so the left axis must keep
    // this ticker type.
    plot_->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new PercentTicker));
    plot_->xAxis->setTicker(QSharedPointer<QCPAxisTickerText>(new QCPAxisTickerText));
    plot_->xAxis->setTickLabelRotation(0);
    // A row inserted above the axis rect holds the title element; ShowBars reads element(0, 0) as
    // a QCPTextElement.
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, new QCPTextElement(plot_, QString(), QFont(font().family(), 11, QFont::Bold)));
    connect(plot_, &QCustomPlot::plottableClick, this, [this](QCPAbstractPlottable* p, int, QMouseEvent*) {
        if (p == bars_) ToggleValueMarks();
    });
    // Columns 0–2 (From, To, Name) are editable and map directly to the columns EditCell accepts;
    // columns 3–4 are made read-only in ShowTable.
    table_ = new QTableWidget(0, 5, split);
    table_->setHorizontalHeaderLabels({QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Name"),
                                       QStringLiteral("%"), QStringLiteral("Value")});
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // cellChanged also fires for items set from code; OnCellChanged drops those while updating_ is
    // raised.
    connect(table_, &QTableWidget::cellChanged, this, [this](int r, int c) { OnCellChanged(r, c); });
    split->addWidget(plot_);
    split->addWidget(table_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    right->addWidget(split, 1);
    notCounted_ = new QLabel(this);
    right->addWidget(notCounted_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    export_ = new QPushButton(QStringLiteral("Export"), this);
    print_ = new QPushButton(QStringLiteral("Print"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(export_);
    buttons->addWidget(print_);
    buttons->addWidget(close);
    right->addLayout(buttons);
    root->addLayout(right, 1);
    connect(export_, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export"), title_ + QStringLiteral(".CSV"),
                                                          QStringLiteral("Comma seperated values (*.CSV);;Text (*.TXT)"));
        if (!file.isEmpty()) ExportTo(PathOf(file));
    });
    connect(print_, &QPushButton::clicked, this, [this] { Print(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(980, 640);
}

THistogramDialog::~THistogramDialog() = default;

void THistogramDialog::SetSignalSources(const QString& title, std::vector<THistogramSource> sources,
                                        const std::vector<bool>& enabled) {
    SetSources(title, std::move(sources), {}, enabled, false);
}

// A type is enabled when its source is not Empty(). Amplitudes and durations are split into
// parallel vectors with the same index per type.
void THistogramDialog::SetTypeSources(const QString& title, std::vector<TEventHistogramSource> sources) {
    std::vector<THistogramSource> amplitudes, durations;
    std::vector<bool> enabled;
    for (auto& s : sources) {
        enabled.push_back(!s.Empty());
        amplitudes.push_back(std::move(s.Amplitudes));
        durations.push_back(std::move(s.Durations));
    }
    SetSources(title, std::move(amplitudes), std::move(durations), enabled, true);
}

// Resets the dialog to amplitudes with value marks off. Entries that are disabled, or that have no
// enabled flag at all, lose their values. Every setup starts from the default for its amplitude
// source. If no entry is enabled but sources exist, source 0 is still chosen, now empty.
void THistogramDialog::SetSources(const QString& title, std::vector<THistogramSource> primary,
                                  std::vector<THistogramSource> durations, const std::vector<bool>& enabled,
                                  bool events) {
    title_ = title;
    events_ = events;
    durations_ = false;
    valueMarks_ = false;
    primary_ = std::move(primary);
    durationSources_ = std::move(durations);
    for (size_t i = 0; i < primary_.size(); ++i)
        if (i >= enabled.size() || !enabled[i]) primary_[i].Values.clear(); // a disabled entry shows nothing
    // One setup per index serves both the amplitude and the duration source of a type.
    setups_.assign(primary_.size(), THistogramBinSetup{});
    for (size_t i = 0; i < setups_.size(); ++i) setups_[i] = DefaultBinSetup(primary_[i]);
    // Raised so that checking Amplitude does not run the toggle handler.
    updating_ = true;
    dataGroup_->setVisible(events_);
    amplitude_->setChecked(true);
    updating_ = false;
    BuildSourceButtons(enabled);
    current_ = -1;
    int first = primary_.empty() ? -1 : 0;
    for (size_t i = 0; i < enabled.size() && i < primary_.size(); ++i)
        if (enabled[i]) {
            first = static_cast<int>(i);
            break;
        }
    ChooseSource(first);
}

// The old buttons are removed from the group and deleted before one radio button per source is
// added with its index as id.
void THistogramDialog::BuildSourceButtons(const std::vector<bool>& enabled) {
    for (QAbstractButton* b : sourceButtons_->buttons()) {
        sourceButtons_->removeButton(b);
        delete b;
    }
    for (size_t i = 0; i < primary_.size(); ++i) {
        auto* b = new QRadioButton(Q(primary_[i].Title), sourceGroup_);
        b->setEnabled(i < enabled.size() && enabled[i]);
        sourceButtons_->addButton(b, static_cast<int>(i));
        sourceLayout_->addWidget(b);
    }
}

QList<QRadioButton*> THistogramDialog::SourceButtons() const {
    QList<QRadioButton*> out;
    // The static cast holds because BuildSourceButtons adds only QRadioButtons to the group.
    for (QAbstractButton* b : sourceButtons_->buttons()) out.append(static_cast<QRadioButton*>(b));
    return out;
}

const THistogramSource& THistogramDialog::Source() const {
    if (current_ < 0) return EmptySource();
    // durations_ is set only by ChooseDurations, which requires events_, so the duration list has
    // been filled by SetTypeSources whenever it is read here.
    const auto& list = durations_ ? durationSources_ : primary_;
    return list[static_cast<size_t>(current_)];
}

const THistogramBinSetup& THistogramDialog::Setup() const {
    static const THistogramBinSetup none;
    return current_ < 0 ? none : setups_[static_cast<size_t>(current_)];
}

// Precondition: current_ >= 0; every caller checks this first.
THistogramBinSetup& THistogramDialog::SetupRef() { return setups_[static_cast<size_t>(current_)]; }

// A default setup is rebuilt in full from the current Source(). A user setup with automatic
// distribution keeps the user mark and recomputes equal-width bins at its count. A user setup with
// typed bins (NotAutomatic) is left untouched.
void THistogramDialog::Rebuild(THistogramBinSetup& setup) const {
    if (!setup.User) {
        setup = DefaultBinSetup(Source());
    } else if (!setup.NotAutomatic) {
        const THistogramBinSetup equal = EqualWidthBinSetup(Source(), setup.Count);
        setup.Bins = equal.Bins;
        setup.Count = equal.Count;
    }
}

void THistogramDialog::ChooseSource(int index) {
    // An out-of-range index, including -1, clears the view to an empty histogram with a default
    // setup.
    if (index < 0 || index >= static_cast<int>(primary_.size())) {
        current_ = -1;
        histogram_ = ComputeHistogram(EmptySource(), THistogramBinSetup{});
        ShowSetup();
        ShowStatistics();
        ShowBars();
        ShowTable();
        return;
    }
    current_ = index;
    if (QAbstractButton* b = sourceButtons_->button(index)) {
        const QSignalBlocker block(sourceButtons_);
        b->setChecked(true);
    }
    // The source's own setup: its count and choice, automatic unless typed bins were kept.
    Rebuild(SetupRef());
    Recompute();
}

// Switching between amplitudes and durations rebuilds every source's setup against the new values.
// Rebuild reads Source() through current_, so current_ is pointed at each index in turn and
// restored afterwards. Typed bins survive the switch.
void THistogramDialog::ChooseDurations(bool durations) {
    if (!events_ || durations == durations_) return;
    durations_ = durations;
    updating_ = true;
    (durations ? duration_ : amplitude_)->setChecked(true);
    updating_ = false;
    // With no source chosen, only the radio buttons move.
    if (current_ < 0) return;
    for (size_t i = 0; i < setups_.size(); ++i) {
        const int keep = current_;
        current_ = static_cast<int>(i);
        Rebuild(setups_[i]);
        current_ = keep;
    }
    Recompute();
}

// Asks through the workbench interface, with "No" as the default button, when one exists;
// otherwise a plain question box is shown.
bool THistogramDialog::AskQuestion(const char* caption, const char* text) {
    TQtUserInterface* ui = WorkbenchUserInterface();
    const UserMessage m{caption, text, MessageType::Confirmation};
    if (ui) return ui->Ask(m, YesNoButtons(DialogButton::No)) == DialogButton::Yes;
    return QMessageBox::question(this, Q(caption), Q(text)) == QMessageBox::Yes;
}

// Acts only on a user setup. The click has already checked "Default", so a refusal redraws the
// setup to put the check back on "User".
void THistogramDialog::ChooseDefault() {
    if (current_ < 0) return;
    THistogramBinSetup& setup = SetupRef();
    if (!setup.User) return;
    if (!AskQuestion("Enable default setup?", "This will remove any changes you have done")) {
        ShowSetup(); // "User" stays chosen
        return;
    }
    setup = DefaultBinSetup(Source());
    Recompute();
}

// The parsed count is used as given and marks the setup as user-made. With typed bins the list is
// resized: bins ending at 10 going from 3 to 5 gain two bins with From = To = 10, and shrinking
// drops the last bins. With automatic distribution, equal-width bins are rebuilt at the new count.
void THistogramDialog::SetBinCountText(const QString& text) {
    if (current_ < 0) return;
    THistogramBinSetup& setup = SetupRef();
    const int32_t count = ParseBinCount(S(text));
    setup.User = true;
    setup.Count = count;
    if (setup.NotAutomatic) {
        // Typed bins stay; new ones start where the last one ends.
        const double end = setup.Bins.empty() ? 0 : setup.Bins.back().To;
        setup.Bins.resize(static_cast<size_t>(count), THistogramBin{end, end, "[MID]"});
    } else {
        Rebuild(setup);
    }
    Recompute();
}

// Turning automatic on asks first, then rebuilds equal-width bins. Turning it off keeps the
// current bins as typed ones and marks the setup user-made.
void THistogramDialog::SetAutomatic(bool on) {
    if (current_ < 0) return;
    THistogramBinSetup& setup = SetupRef();
    if (on) {
        if (!AskQuestion("Enable automatic distribution?",
                         "This will remove any changes you have done to the fields, From and To")) {
            ShowSetup(); // switched off again
            return;
        }
        setup.NotAutomatic = false;
        Rebuild(setup);
    } else {
        setup.NotAutomatic = true;
        setup.User = true;
    }
    Recompute();
}

// Column 2 renames the bin. Columns 0 and 1 accept a number written with the regional decimal
// separator, and a parsed value turns automatic distribution off so a later Rebuild keeps it.
// Unparsable text still marks the setup user-made, and the recompute redraws the old value.
void THistogramDialog::EditCell(int row, int column, const QString& text) {
    if (current_ < 0 || row < 0 || row >= static_cast<int>(histogram_.Bins.size()) || column < 0 || column > 2) return;
    THistogramBinSetup& setup = SetupRef();
    setup.User = true;
    THistogramBin& bin = setup.Bins[static_cast<size_t>(row)];
    if (column == 2) {
        bin.Name = S(text);
    } else {
        double v = 0;
        if (TryStrToFloat(S(text), Regional().DecimalSeparator, v)) { // other text is ignored
            (column == 0 ? bin.From : bin.To) = v;
            setup.NotAutomatic = true;
        }
    }
    Recompute();
}

void THistogramDialog::OnCellChanged(int row, int column) {
    if (updating_) return;
    QTableWidgetItem* item = table_->item(row, column);
    if (item) EditCell(row, column, item->text());
}

// Flips the count labels above the bars; only the chart is redrawn.
void THistogramDialog::ToggleValueMarks() {
    valueMarks_ = !valueMarks_;
    ShowBars();
}

// The histogram is computed first because each Show method reads histogram_.
void THistogramDialog::Recompute() {
    histogram_ = ComputeHistogram(Source(), Setup());
    ShowSetup();
    ShowStatistics();
    ShowBars();
    ShowTable();
}

void THistogramDialog::ShowSetup() {
    updating_ = true;
    const THistogramBinSetup& s = Setup();
    (s.User ? user_ : default_)->setChecked(true);
    count_->setText(QString::number(s.Count));
    // Cleared so the next editingFinished applies only text typed after this redraw.
    count_->setModified(false);
    automatic_->setChecked(!s.NotAutomatic);
    updating_ = false;
}

void THistogramDialog::ShowStatistics() {
    const THistogramStatistics& s = histogram_.Statistics;
    const int d = Source().Decimals;
    // The 0 at index 3 keeps the array aligned with the captions; that row shows s.Points as an
    // integer instead.
    const double values[] = {s.Max, s.Min, s.Range, 0, s.Mean, s.Median, s.Mode, s.StdDev, s.Variance, s.Total, s.RSD};
    for (size_t i = 0; i < std::size(StatisticCaptions); ++i) {
        QLabel* l = StatisticLabel(QString::fromLatin1(StatisticCaptions[i]));
        l->setText(i == 3 ? QString::number(s.Points) : Q(FormatFixed(values[i], d)));
    }
}

QLabel* THistogramDialog::StatisticLabel(const QString& caption) const {
    return statistics_->findChild<QLabel*>(caption);
}

// Bars sit at keys 1..n with a text tick per bin. Items are cleared, so value marks are rebuilt or
// dropped on each call. The x range 0.4 to n + 0.6 leaves room around the outer bars. The y range
// is 12% above the tallest bar and at least 1: a tallest count of 50 gives 0 to 56, and no bins
// give 0 to 1.12.
void THistogramDialog::ShowBars() {
    const THistogramSource& source = Source();
    auto* title = static_cast<QCPTextElement*>(plot_->plotLayout()->element(0, 0));
    title->setText(Q(source.Title));
    const QColor colour = FromBgr(source.Color);
    bars_->setBrush(colour);
    bars_->setPen(QPen(colour.darker(130)));
    QVector<double> keys, values;
    auto ticker = QSharedPointer<QCPAxisTickerText>(new QCPAxisTickerText);
    plot_->clearItems();
    const int d = source.Decimals;
    for (size_t i = 0; i < histogram_.Bins.size(); ++i) {
        const double key = static_cast<double>(i) + 1;
        const double count = static_cast<double>(histogram_.Counts.Counts[i]);
        keys.append(key);
        values.append(count);
        ticker->addTick(key, Q(BinLabel(histogram_.Bins[i], d)));
        if (valueMarks_) {
            auto* mark = new QCPItemText(plot_);
            mark->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            mark->position->setCoords(key, count);
            mark->setText(QString::number(histogram_.Counts.Counts[i]));
            mark->setClipToAxisRect(false);
        }
    }
    bars_->setData(keys, values, true);
    plot_->xAxis->setTicker(ticker);
    plot_->xAxis->setRange(0.4, static_cast<double>(histogram_.Bins.size()) + 0.6);
    // Labels are tilted 60 degrees once there are more than 12 bins.
    plot_->xAxis->setTickLabelRotation(histogram_.Bins.size() > 12 ? 60 : 0);
    // Relies on the constructor having installed a PercentTicker on the left axis.
    static_cast<PercentTicker*>(plot_->yAxis->ticker().data())->Counted = histogram_.Counts.Counted;
    double top = 1;
    for (double v : values) top = std::max(top, v);
    plot_->yAxis->setRange(0, top * 1.12);
    plot_->replot();
}

void THistogramDialog::ShowTable() {
    updating_ = true;
    // Row 0 of the rows is the header and is skipped, so data row r goes into table row r - 1.
    const auto rows = HistogramTableRows(histogram_, Source().Decimals);
    table_->setRowCount(static_cast<int>(rows.size()) - 1);
    for (size_t r = 1; r < rows.size(); ++r) {
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(Q(rows[r][static_cast<size_t>(c)]));
            if (c > 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c > 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(static_cast<int>(r) - 1, c, item);
        }
    }
    notCounted_->setText(QStringLiteral("Values not counted: %1").arg(histogram_.Counts.NotCounted));
    updating_ = false;
}

// The CSV is written atomically with the regional decimal separator. Success and failure are
// reported through the workbench interface when one exists; otherwise only a failure is shown, in
// a warning box.
bool THistogramDialog::ExportTo(const std::filesystem::path& file) {
    TQtUserInterface* ui = WorkbenchUserInterface();
    try {
        WriteFileAtomic(file, HistogramCsv(histogram_, Source().Decimals, Regional().DecimalSeparator));
        if (ui) ui->ShowMessage({"Export", "Export OK", MessageType::Information});
        return true;
    } catch (const std::exception& e) {
        const std::string text = "Unable to write to file\nFile possibly in use by another program\n" +
                                 std::string(e.what()) + "\nFailed to export";
        if (ui) ui->ShowMessage({"Export", text, MessageType::Error});
        else QMessageBox::warning(this, QStringLiteral("Export"), Q(text));
        return false;
    }
}

// The first four lines (version, file, time range, data range) are printed full width by
// PaintReport; every later line is a statistic printed in two columns. Min comes before Max here,
// unlike on screen.
QStringList THistogramDialog::ReportLines() const {
    const THistogramSource& s = Source();
    const THistogramStatistics& st = histogram_.Statistics;
    const int d = s.Decimals;
    auto f = [d](double v) { return Q(FormatFixed(v, d)); };
    QStringList lines;
    lines << QStringLiteral("v") + Q(GetProgramVersion());
    lines << QStringLiteral("File name: ") + title_;
    lines << QStringLiteral("Time range: ") + Q(FormatDateTime("ddddd tt", s.FirstTime)) + QStringLiteral(" to ") +
                 Q(FormatDateTime("ddddd tt", s.LastTime));
    lines << QStringLiteral("Data range: %1 to %2").arg(s.FirstIndex).arg(s.LastIndex);
    lines << QStringLiteral("Min: ") + f(st.Min) << QStringLiteral("Max: ") + f(st.Max)
          << QStringLiteral("Range: ") + f(st.Range) << QStringLiteral("Points: %1").arg(st.Points)
          << QStringLiteral("Mean: ") + f(st.Mean) << QStringLiteral("Median: ") + f(st.Median)
          << QStringLiteral("Mode: ") + f(st.Mode) << QStringLiteral("Std. Dev: ") + f(st.StdDev)
          << QStringLiteral("Variance: ") + f(st.Variance) << QStringLiteral("Total: ") + f(st.Total)
          << QStringLiteral("RSD: ") + f(st.RSD);
    return lines;
}

// The heading takes two lines and the text starts at the third. Statistic k goes to column k % 2
// on row k / 2. The 11 statistics take (11 + 1) / 2 = 6 rows, followed by a line of space. The
// chart is then scaled to fit both the page width and the height that remains; if the text leaves
// no height, the scale is not positive and no chart is drawn.
void THistogramDialog::PaintReport(QPrinter* printer) {
    // One painter for text and chart: the chart paints through QCPPainter.
    QCPPainter painter(printer);
    const QRect page = painter.viewport();
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    const int line = painter.fontMetrics().height();
    const QStringList lines = ReportLines();
    QFont heading = font;
    heading.setPointSize(14);
    heading.setBold(true);
    painter.setFont(heading);
    painter.drawText(QRect(0, 0, page.width(), 2 * line), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Histogram and data statistics"));
    painter.setFont(font);
    int y = 3 * line;
    // Version, file, time and data range full width; the statistics in two columns.
    for (int i = 0; i < 4 && i < lines.size(); ++i, y += line) painter.drawText(0, y, lines[i]);
    y += line / 2;
    const int half = page.width() / 2;
    for (int i = 4; i < lines.size(); ++i) {
        const int k = i - 4;
        painter.drawText((k % 2) * half, y + (k / 2) * line, lines[i]);
    }
    y += ((lines.size() - 4 + 1) / 2) * line + line;
    // The chart as a vector picture in its on-screen proportions.
    const QSize on = plot_->size().isEmpty() ? QSize(640, 400) : plot_->size();
    const double scale = std::min(static_cast<double>(page.width()) / on.width(),
                                  static_cast<double>(page.height() - y) / on.height());
    if (scale > 0) {
        painter.save();
        painter.translate(0, y);
        painter.scale(scale, scale);
        plot_->toPainter(&painter, on.width(), on.height());
        painter.restore();
    }
}

void THistogramDialog::Print() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview calls PaintReport each time it needs the pages.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PaintReport(p); });
    preview.exec();
}

// The painter inside PaintReport ends when it returns, so the file is complete before its size is
// read. A non-empty file counts as success.
bool THistogramDialog::PrintToPdf(const QString& fileName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    PaintReport(&printer);
    return QFileInfo(fileName).size() > 0;
}

} // namespace ws::ui
