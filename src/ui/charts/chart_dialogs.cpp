/*
 * Three chart dialogs. Axis Settings keeps the axis bounds as label text, uses a syncing_ guard to
 * keep its three check boxes consistent, and parses the bounds back in Result. Series List shows a
 * check list of the chart's series without Reference, applies visibility as boxes change, and
 * restores the starting visibility on Cancel. Edit Chart builds one table row per series with
 * name, visibility, colour, width and style, and ApplyToChart writes the rows back to the series.
 */
#include "ui/charts/chart_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/regional_settings.h"
#include "ui/charts/chart_plot.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {
void ErrorBox(const std::string& text) {
    // Without a workbench user interface the message is dropped.
    if (TQtUserInterface* ui = WorkbenchUserInterface()) ui->ShowMessage({"Error", text, MessageType::Error});
}
} // namespace

// --- Axis Settings ---

TAxisSettingsDlg::TAxisSettingsDlg(const TAxisSettings& s, bool timeAxis, QWidget* parent)
    : QDialog(parent), timeAxis_(timeAxis) {
    setWindowTitle(QStringLiteral("Axis Settings"));
    auto* layout = new QGridLayout(this);
    title_ = new QLineEdit(Q(s.Title), this);
    automatic_ = new QCheckBox(QStringLiteral("Automatic"), this);
    // The bounds are kept only as label text; Change and Result parse that text back with
    // ParseValue.
    maxText_ = new QLabel(Q(FormatValue(s.Maximum)), this);
    minText_ = new QLabel(Q(FormatValue(s.Minimum)), this);
    maxAuto_ = new QCheckBox(QStringLiteral("Auto"), this);
    minAuto_ = new QCheckBox(QStringLiteral("Auto"), this);
    changeMax_ = new QPushButton(QStringLiteral("Change Max"), this);
    changeMin_ = new QPushButton(QStringLiteral("Change Min"), this);
    layout->addWidget(new QLabel(QStringLiteral("Title"), this), 0, 0);
    layout->addWidget(title_, 0, 1, 1, 3);
    layout->addWidget(automatic_, 1, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Maximum:"), this), 2, 0);
    layout->addWidget(maxText_, 2, 1);
    layout->addWidget(maxAuto_, 2, 2);
    layout->addWidget(changeMax_, 2, 3);
    layout->addWidget(new QLabel(QStringLiteral("Minimum:"), this), 3, 0);
    layout->addWidget(minText_, 3, 1);
    layout->addWidget(minAuto_, 3, 2);
    layout->addWidget(changeMin_, 3, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 4, 0, 1, 4);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(automatic_, &QCheckBox::toggled, this, &TAxisSettingsDlg::SetAutomatic);
    connect(minAuto_, &QCheckBox::toggled, this, &TAxisSettingsDlg::SetMinimumAuto);
    connect(maxAuto_, &QCheckBox::toggled, this, &TAxisSettingsDlg::SetMaximumAuto);
    connect(changeMin_, &QPushButton::clicked, this, [this] { AskChange(true); });
    connect(changeMax_, &QPushButton::clicked, this, [this] { AskChange(false); });
    // While syncing_ is set, the toggled slots return at once, so these initial states are set
    // without feedback; Automatic also ticks both Auto boxes.
    syncing_ = true;
    minAuto_->setChecked(s.Automatic || s.MinimumAuto);
    maxAuto_->setChecked(s.Automatic || s.MaximumAuto);
    automatic_->setChecked(s.Automatic);
    syncing_ = false;
    SyncStates();
}

std::string TAxisSettingsDlg::FormatValue(double v) const {
    // Time axes show dates as "ddddd tt"; other axes use FloatToStr.
    if (timeAxis_) return FormatDateTime("ddddd tt", v);
    return FloatToStr(v);
}

bool TAxisSettingsDlg::ParseValue(const std::string& text, double& out) const {
    if (!timeAxis_) return TryStrToFloat(text, Regional().DecimalSeparator, out);
    const RegionalSettings& rs = Regional();
    // Date and time text is tried against four regional formats in this order: short date with
    // long time, short date with hh:nn, date only, then time only. The first format that parses
    // wins.
    for (const std::string& f : {rs.ShortDateFormat + " " + rs.LongTimeFormat, rs.ShortDateFormat + " hh:nn",
                                 rs.ShortDateFormat, rs.LongTimeFormat})
        if (TryStrToDateTime(Trim(text), f, out)) return true;
    return false;
}

QString TAxisSettingsDlg::MinimumText() const { return minText_->text(); }
QString TAxisSettingsDlg::MaximumText() const { return maxText_->text(); }

void TAxisSettingsDlg::SyncStates() {
    // Automatic disables both Auto boxes; a Change button is enabled only when neither Automatic
    // nor its own Auto box is ticked.
    const bool automatic = automatic_->isChecked();
    minAuto_->setEnabled(!automatic);
    maxAuto_->setEnabled(!automatic);
    changeMin_->setEnabled(!automatic && !minAuto_->isChecked());
    changeMax_->setEnabled(!automatic && !maxAuto_->isChecked());
}

void TAxisSettingsDlg::SetAutomatic(bool on) {
    // setChecked emits toggled again, so the guard stops the slots from re-entering each other.
    // Turning Automatic on ticks both Auto boxes, and turning it off clears both.
    if (syncing_) return;
    syncing_ = true;
    automatic_->setChecked(on);
    minAuto_->setChecked(on);
    maxAuto_->setChecked(on);
    syncing_ = false;
    SyncStates();
}

void TAxisSettingsDlg::SetMinimumAuto(bool on) {
    if (syncing_) return;
    syncing_ = true;
    minAuto_->setChecked(on);
    // Ticking the second Auto box turns Automatic on. Nothing here clears Automatic, but while
    // Automatic is on SyncStates keeps the Auto boxes disabled.
    if (minAuto_->isChecked() && maxAuto_->isChecked()) automatic_->setChecked(true);
    syncing_ = false;
    SyncStates();
}

void TAxisSettingsDlg::SetMaximumAuto(bool on) {
    if (syncing_) return;
    syncing_ = true;
    maxAuto_->setChecked(on);
    if (minAuto_->isChecked() && maxAuto_->isChecked()) automatic_->setChecked(true);
    syncing_ = false;
    SyncStates();
}

std::string TAxisSettingsDlg::Change(bool minimum, const std::string& text) {
    (minimum ? minText_ : maxText_)->setText(Q(text));
    double v = 0;
    if (!ParseValue(text, v))
        return "'" + text + "'" + (timeAxis_ ? " is not a valid date/time value!" : " is not a valid floating point value!");
    double other = 0;
    // Order is checked only when the other bound parses. A minimum of 5 against a maximum of 3
    // returns the message, yet the label still shows 5.
    if (ParseValue(S((minimum ? maxText_ : minText_)->text()), other)) {
        if (minimum && v > other) return "Minimum value must be less than or equal to maximum value!";
        if (!minimum && v < other) return "Maximum value must be greater than or equal to minimum value!";
    }
    return {};
}

// An empty result means the value was accepted.
std::string TAxisSettingsDlg::ChangeMinimum(const std::string& text) { return Change(true, text); }
std::string TAxisSettingsDlg::ChangeMaximum(const std::string& text) { return Change(false, text); }

void TAxisSettingsDlg::AskChange(bool minimum) {
    const std::string current = S((minimum ? minText_ : maxText_)->text());
    std::optional<std::string> answer;
    // With no user interface there is no prompt, and nothing changes.
    if (TQtUserInterface* ui = WorkbenchUserInterface())
        answer = ui->InputText(minimum ? "Axis Minimum" : "Axis Maximum",
                               minimum ? "Enter new minimum value:" : "Enter new maximum value:", current);
    if (!answer) return;
    const std::string error = Change(minimum, *answer);
    if (!error.empty()) ErrorBox(error);
}

TAxisSettings TAxisSettingsDlg::Result() const {
    TAxisSettings r;
    r.Title = S(title_->text());
    r.Automatic = automatic_->isChecked();
    r.MinimumAuto = minAuto_->isChecked();
    r.MaximumAuto = maxAuto_->isChecked();
    // An unparsable bound forces that side to Auto.
    if (!ParseValue(S(minText_->text()), r.Minimum)) r.MinimumAuto = true;
    if (!ParseValue(S(maxText_->text()), r.Maximum)) r.MaximumAuto = true;
    return r;
}

// --- Series List ---

TActiveSeriesListForm::TActiveSeriesListForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Series List"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("All"), this);
    auto* none = new QPushButton(QStringLiteral("None"), this);
    auto* invert = new QPushButton(QStringLiteral("Invert"), this);
    row->addWidget(all);
    row->addWidget(none);
    row->addWidget(invert);
    layout->addLayout(row);
    columns_ = new QCheckBox(QStringLiteral("Only show active table columns"), this);
    rows_ = new QCheckBox(QStringLiteral("Only show active table rows"), this);
    layout->addWidget(columns_);
    layout->addWidget(rows_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(all, &QPushButton::clicked, this, &TActiveSeriesListForm::CheckAll);
    connect(none, &QPushButton::clicked, this, &TActiveSeriesListForm::CheckNone);
    connect(invert, &QPushButton::clicked, this, &TActiveSeriesListForm::Invert);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Changes apply to the chart at once, except while Prepare fills the list.
    connect(list_, &QListWidget::itemChanged, this, [this] {
        if (!filling_) Apply();
    });
}

void TActiveSeriesListForm::Prepare(TChartPlot* chart, bool withGrid, int rowMode) {
    chart_ = chart;
    series_.clear();
    before_.clear();
    filling_ = true;
    list_->clear();
    // series_, before_ and the list rows stay parallel because Reference is skipped in all three;
    // row i is series_[i], not chart->Series()[i].
    for (TSignalPlottable* s : chart->Series()) {
        if (s->name() == QLatin1String("Reference")) continue;
        series_.append(s);
        before_.append(s->visible());
        auto* item = new QListWidgetItem(s->name(), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(s->visible() ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    // The columns box is shown only with a grid and always starts ticked; the rows box is shown
    // for a rowMode above 0 and starts ticked for mode 2.
    columns_->setVisible(withGrid);
    columns_->setChecked(true);
    rows_->setVisible(rowMode > 0);
    rows_->setChecked(rowMode == 2);
}

void TActiveSeriesListForm::Apply() {
    for (int i = 0; i < series_.size() && i < list_->count(); ++i)
        series_[i]->setVisible(list_->item(i)->checkState() == Qt::Checked);
    // Hidden series leave the legend; axes without a visible series hide.
    if (chart_) {
        chart_->SyncLegendAndAxes();
        chart_->replot();
    }
}

void TActiveSeriesListForm::SetChecked(int row, bool on) {
    if (row < 0 || row >= list_->count()) return;
    list_->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TActiveSeriesListForm::CheckAll() {
    for (int i = 0; i < list_->count(); ++i) SetChecked(i, true);
}

void TActiveSeriesListForm::CheckNone() {
    for (int i = 0; i < list_->count(); ++i) SetChecked(i, false);
}

void TActiveSeriesListForm::Invert() {
    for (int i = 0; i < list_->count(); ++i) SetChecked(i, list_->item(i)->checkState() != Qt::Checked);
}

void TActiveSeriesListForm::Accept(int& rowMode, bool& onlyActiveColumns) {
    // A rowMode of 0 stays 0 unless the rows box is shown; otherwise it becomes 2 when the box is
    // ticked and 1 when it is not.
    if (rows_->isVisibleTo(this) || rowMode > 0) rowMode = rows_->isChecked() ? 2 : 1;
    onlyActiveColumns = columns_->isChecked();
}

void TActiveSeriesListForm::Cancel() {
    // Restores the visibility recorded in Prepare, undoing every live change made through the
    // list.
    for (int i = 0; i < series_.size(); ++i) series_[i]->setVisible(before_[i]);
    // Hidden series leave the legend; axes without a visible series hide.
    if (chart_) {
        chart_->SyncLegendAndAxes();
        chart_->replot();
    }
}

bool TActiveSeriesListForm::Execute(TChartPlot* chart, bool withGrid, int& rowMode, bool& onlyActiveColumns) {
    Prepare(chart, withGrid, rowMode);
    // Centres the dialog over its parent.
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    if (exec() == QDialog::Accepted) {
        Accept(rowMode, onlyActiveColumns);
        return true;
    }
    Cancel();
    return false;
}

// --- Edit Chart ---

TEditChartDialog::TEditChartDialog(TChartPlot* chart, QWidget* parent) : QDialog(parent), chart_(chart) {
    setWindowTitle(QStringLiteral("Edit Chart"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    title_ = new QLineEdit(chart->TitleFirstLine(), this);
    form->addRow(QStringLiteral("Title"), title_);
    layout->addLayout(form);
    const QList<TSignalPlottable*> series = chart->Series();
    // Unlike the Series List, these rows cover every series, including Reference.
    table_ = new QTableWidget(static_cast<int>(series.size()), 5, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("Series"), QStringLiteral("Visible"), QStringLiteral("Colour"),
                                       QStringLiteral("Width"), QStringLiteral("Style")});
    for (int i = 0; i < series.size(); ++i) {
        TSignalPlottable* s = series[i];
        table_->setItem(i, 0, new QTableWidgetItem(s->name()));
        auto* visible = new QTableWidgetItem;
        visible->setCheckState(s->visible() ? Qt::Checked : Qt::Unchecked);
        table_->setItem(i, 1, visible);
        auto* colour = new QPushButton(table_);
        // The chosen colour is stored on the button itself; a cancelled colour dialog returns an
        // invalid colour and keeps the old one.
        colour->setProperty("colour", s->pen().color());
        colour->setStyleSheet(QStringLiteral("background: %1").arg(s->pen().color().name()));
        connect(colour, &QPushButton::clicked, this, [colour, this] {
            const QColor c = QColorDialog::getColor(colour->property("colour").value<QColor>(), this);
            if (!c.isValid()) return;
            colour->setProperty("colour", c);
            colour->setStyleSheet(QStringLiteral("background: %1").arg(c.name()));
        });
        table_->setCellWidget(i, 2, colour);
        auto* width = new QSpinBox(table_);
        width->setRange(0, 10);
        width->setValue(s->pen().width());
        table_->setCellWidget(i, 3, width);
        auto* style = new QComboBox(table_);
        style->addItems({QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot"),
                         QStringLiteral("Dash-dot")});
        const Qt::PenStyle ps = s->pen().style();
        // Any pen style other than dash, dot or dash-dot shows as Solid.
        style->setCurrentIndex(ps == Qt::DashLine ? 1 : ps == Qt::DotLine ? 2 : ps == Qt::DashDotLine ? 3 : 0);
        table_->setCellWidget(i, 4, style);
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 320);
}

void TEditChartDialog::ApplyToChart() {
    // Only the first title line is edited; the second line is kept.
    chart_->SetTitle(title_->text(), chart_->TitleSecondLine());
    const QList<TSignalPlottable*> series = chart_->Series();
    for (int i = 0; i < series.size() && i < table_->rowCount(); ++i) {
        TSignalPlottable* s = series[i];
        // Row i writes to series i, matching the order the constructor used.
        s->setName(table_->item(i, 0)->text());
        s->setVisible(table_->item(i, 1)->checkState() == Qt::Checked);
        QPen pen = s->pen();
        pen.setColor(table_->cellWidget(i, 2)->property("colour").value<QColor>());
        pen.setWidth(qobject_cast<QSpinBox*>(table_->cellWidget(i, 3))->value());
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
        // The clamp maps a combo box with no selection (index -1) to a solid line.
        pen.setStyle(styles[std::clamp(qobject_cast<QComboBox*>(table_->cellWidget(i, 4))->currentIndex(), 0, 3)]);
        s->setPen(pen);
    }
    chart_->replot();
}

} // namespace ws::ui
