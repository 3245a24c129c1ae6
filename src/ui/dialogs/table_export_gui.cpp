/*
 * Implements the table export flow for event and pattern charts. `TTableExportGUI` lists the type
 * names with check boxes, offers All, None and Invert in a context menu, and shows the CSV or
 * Theme choice only for event types. `ShowEventExportDialog` gathers the names from the chart's
 * document and reuses a single dialog held in a guarded static pointer. It then asks for one
 * target file for CSV, or two for Theme, through `AskExportFile`. Finally it runs the export,
 * reports the detail lines and message, and opens the written files after a successful Theme
 * export.
 */
#include "ui/dialogs/table_export_gui.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/event_export.h"
#include "charts/event_signal_chart_data.h"
#include "charts/pattern_chart_data.h"
#include "ui/charts/master_chart_form.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"
#include "ui/main/startup.h"

namespace ws::ui {

TTableExportGUI::TTableExportGUI(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTableExportGUI"));
    setWindowTitle(QString::fromLatin1(ExportDialogTitle));
    auto* outer = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("TypeList"));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setToolTip(QStringLiteral("Tick the types to export; right click for All, None, Invert"));
    outer->addWidget(list_, 1);
    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("All"), this, &TTableExportGUI::All);
    popup_->addAction(QStringLiteral("None"), this, &TTableExportGUI::None);
    popup_->addAction(QStringLiteral("Invert"), this, &TTableExportGUI::Invert);
    connect(list_, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { popup_->popup(list_->viewport()->mapToGlobal(p)); });
    connect(list_, &QListWidget::itemChanged, this, &TTableExportGUI::UpdateOk);

    outputGroup_ = new QGroupBox(QStringLiteral("Output"), this);
    auto* h = new QHBoxLayout(outputGroup_);
    csv_ = new QRadioButton(QStringLiteral("CSV"), outputGroup_);
    theme_ = new QRadioButton(QStringLiteral("Theme"), outputGroup_);
    csv_->setChecked(true);
    h->addWidget(csv_);
    h->addWidget(theme_);
    h->addStretch(1);
    outer->addWidget(outputGroup_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    outer->addWidget(buttons);
    // Only this handler accepts: the button box's accepted signal is not connected, so a disabled
    // "OK" can never close the dialog with nothing ticked.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (ok_->isEnabled()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(320, 380);
}

// Mode 1 ticks every item, 0 clears every item, and 2 inverts each one. For example, under mode 2
// a checked item becomes unchecked.
void TTableExportGUI::SetAll(int mode) {
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const bool on = mode == 2 ? item->checkState() != Qt::Checked : mode == 1;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Each `setCheckState` also triggers `UpdateOk` through `itemChanged`; this final call covers
    // an empty list.
    UpdateOk();
}

void TTableExportGUI::All() { SetAll(1); }
void TTableExportGUI::None() { SetAll(0); }
void TTableExportGUI::Invert() { SetAll(2); }

void TTableExportGUI::UpdateOk() {
    bool any = false;
    for (int i = 0; i < list_->count() && !any; ++i) any = list_->item(i)->checkState() == Qt::Checked;
    ok_->setEnabled(any);
}

bool TTableExportGUI::Choose(const std::vector<std::string>& names, bool eventTypes, std::vector<bool>& ticks,
                             TExportOutput& output) {
    {
        // Every name starts ticked on each call, and signals are blocked while filling, so
        // `UpdateOk` runs once afterwards instead of once per item.
        const QSignalBlocker block(list_);
        list_->clear();
        for (const std::string& n : names) {
            auto* item = new QListWidgetItem(Q(n), list_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    outputGroup_->setVisible(eventTypes);
    // Pattern lists hide the output choice and force CSV, so a Theme choice left over from an
    // earlier event export cannot carry over.
    if (!eventTypes) csv_->setChecked(true);
    UpdateOk();
    TQtUserInterface* ui = WorkbenchUserInterface();
    const int result = ui ? ui->ExecDialog(this) : exec();
    if (result != QDialog::Accepted || !ok_->isEnabled()) return false;
    ticks.clear();
    // `ticks` runs parallel to `names`, one entry per row in the same order.
    for (int i = 0; i < list_->count(); ++i) ticks.push_back(list_->item(i)->checkState() == Qt::Checked);
    output = eventTypes && theme_->isChecked() ? TExportOutput::Theme : TExportOutput::Csv;
    return true;
}

QString AskExportFile(QWidget* owner, const QString& caption, const std::filesystem::path& proposed,
                      const char* filter, const QString& defaultSuffix) {
    // "Comma seperated values|*.CSV|Text|*.TXT" -> "Comma seperated values (*.CSV);;Text (*.TXT)"
    const QStringList parts = QString::fromLatin1(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read in name and pattern pairs; a trailing part without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    QFileDialog dialog(owner, caption);
    dialog.setObjectName(QStringLiteral("ExportFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    if (proposed.has_parent_path()) dialog.setDirectory(QPath(proposed.parent_path()));
    dialog.selectFile(Q(proposed.filename().string()));
    TQtUserInterface* ui = WorkbenchUserInterface();
    const int result = ui ? ui->ExecDialog(&dialog) : dialog.exec();
    // An empty string means the user cancelled, and callers use it to stop.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

bool ShowEventExportDialog(TMasterChartForm& window) {
    const TWavesifterResultData* document = window.GetDocument();
    const auto* events = dynamic_cast<const TEventDocument*>(document);
    const auto* patterns = dynamic_cast<const TPatternDocument*>(document);
    TQtUserInterface* ui = WorkbenchUserInterface();
    if (!events && !patterns) {
        if (ui) ui->ShowMessage({ExportDialogTitle, InvalidDataMessage, MessageType::Error});
        return false;
    }
    std::vector<std::string> names;
    if (events)
        for (const auto& d : events->EventDefinitions()) names.push_back(d->Name);
    else
        for (const auto& d : patterns->PatternDefinitions()) names.push_back(d->Name);

    // One dialog is kept for the whole run. `QPointer` turns null if the main form deletes the
    // dialog, and the next call then creates a fresh one.
    static QPointer<TTableExportGUI> dialog;
    if (!dialog) dialog = new TTableExportGUI(&window.MainForm());
    std::vector<bool> ticks;
    TExportOutput output = TExportOutput::Csv;
    // Only event documents offer the Theme output.
    if (!dialog->Choose(names, events != nullptr, ticks, output)) return false;

    TEventExportRequest request;
    request.Source = document;
    const std::filesystem::path chart = document->FileName();
    if (output == TExportOutput::Csv) {
        const QString file = AskExportFile(&window, QStringLiteral("Export Data"), ProposedExportFile(chart, ".CSV"),
                                           CsvFileFilter, QStringLiteral("CSV"));
        if (file.isEmpty()) return false;
        request.Csv = PathOf(file);
    } else {
        const QString erg = AskExportFile(&window, QStringLiteral("Event record file"), ProposedExportFile(chart, ".ERG"),
                                          ErgFileFilter, QStringLiteral("ERG"));
        if (erg.isEmpty()) return false;
        // The variable file's proposed name is derived from the event record file just chosen, not
        // from the chart's file.
        const QString vvt = AskExportFile(&window, QStringLiteral("Variable file"), ProposedExportFile(PathOf(erg), ".VVT"),
                                          VvtFileFilter, QStringLiteral("VVT"));
        if (vvt.isEmpty()) return false;
        request.Theme = PathOf(erg);
        request.Vvt = PathOf(vvt);
    }
    // The ticked types by name, in list order.
    std::vector<std::string> chosen;
    // The `i < ticks.size()` check stops the loop from reading past `ticks` when it is shorter
    // than `names`.
    for (size_t i = 0; i < names.size(); ++i)
        if (i < ticks.size() && ticks[i]) chosen.push_back(names[i]);
    request.Types = chosen;

    TEventExportResult result;
    try {
        result = RunEventExport(request);
    } catch (const std::exception& e) {
        if (ui) ui->ShowMessage({ExportDialogTitle, e.what(), MessageType::Error});
        return false;
    }
    std::string text;
    // The report lists each detail line, followed by the final message; it is shown as an error
    // when the export failed.
    for (const std::string& line : result.Export.Detail) text += line + "\n";
    text += result.Export.Message;
    if (ui)
        ui->ShowMessage({ExportDialogTitle, text, result.Export.Ok ? MessageType::Information : MessageType::Error});
    if (result.Export.Ok && output == TExportOutput::Theme)
        for (const auto& f : result.Written) ShellOpenDocument(f, ui);
    return result.Export.Ok;
}

} // namespace ws::ui
