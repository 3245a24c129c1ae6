/*
 * Dialog over a result document's operation history. The upper list holds the distinct Source
 * paths in first-seen order, and the lower list holds the entries of the selected path.
 * ShowDocument sets the document and a change callback, then Refresh rebuilds both lists while
 * keeping the selection. AddComment writes through the document and calls back, and Print prints
 * the title and the entries shown.
 */
#include "ui/operations/operation_history_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTextDocument>
#include <QVBoxLayout>

#include "charts/wavesifter_result_data.h"
#include "operations/history_codes.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

TOperationHistoryWindow::TOperationHistoryWindow(QWidget* parent) : QDialog(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    paths_ = new QListWidget(split);
    paths_->setObjectName(QStringLiteral("SignalPathsListBox"));
    entries_ = new QListWidget(split);
    entries_->setObjectName(QStringLiteral("HistoryListBox"));
    entries_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    layout->addWidget(split);
    auto* buttons = new QHBoxLayout;
    comment_ = new QPushButton(QStringLiteral("Add Comment"), this);
    print_ = new QPushButton(QStringLiteral("Print"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(comment_);
    buttons->addWidget(print_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(paths_, &QListWidget::currentRowChanged, this, &TOperationHistoryWindow::ShowPath);
    connect(comment_, &QPushButton::clicked, this, &TOperationHistoryWindow::AskComment);
    connect(print_, &QPushButton::clicked, this, &TOperationHistoryWindow::Print);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    resize(640, 480);
}

void TOperationHistoryWindow::ShowDocument(TWavesifterResultData* document, std::function<void()> onChange) {
    document_ = document;
    onChange_ = std::move(onChange);
    // With a null document the title reads "Unsaved" and both lists stay empty.
    const QString name = document && document->HasFileName() ? QPath(document->FileName().filename())
                                                             : QStringLiteral("Unsaved");
    setWindowTitle(QStringLiteral("Operation History for ") + name);
    Refresh();
}

void TOperationHistoryWindow::Refresh() {
    // The selected text is saved before clearing. Signals are blocked so that clear and
    // setCurrentRow do not call ShowPath; it runs once at the end.
    const QString selected = paths_->currentItem() ? paths_->currentItem()->text() : QString();
    paths_->blockSignals(true);
    paths_->clear();
    if (document_) {
        QStringList seen;
        for (const THistoryEntry& e : document_->OperationHistory()) {
            const QString path = Q(e.Source);
            if (!seen.contains(path)) seen.append(path);
        }
        paths_->addItems(seen);
    }
    // Example: with paths A, B and C and B selected before, row is 1; with no earlier selection,
    // or when it has gone, row is 2. An empty list gives -1, and ShowPath then leaves the entries
    // empty.
    int row = paths_->count() - 1;  // the last path is selected at opening
    for (int i = 0; i < paths_->count(); ++i)
        if (!selected.isEmpty() && paths_->item(i)->text() == selected) row = i;
    paths_->setCurrentRow(row);
    paths_->blockSignals(false);
    ShowPath(row);
}

void TOperationHistoryWindow::ShowPath(int row) {
    entries_->clear();
    if (!document_ || row < 0 || row >= paths_->count()) return;
    const std::string path = S(paths_->item(row)->text());
    // The path is matched exactly, and entries keep their history order.
    for (const THistoryEntry& e : document_->OperationHistory())
        if (e.Source == path) entries_->addItem(Q(e.Text));
}

void TOperationHistoryWindow::AddComment(const QString& comment) {
    if (!document_ || comment.isEmpty()) return;
    // The comment goes to the selected path. Without one it goes to the document's short file
    // name, or to the UnSaved marker when the document has no file name.
    const std::string path = paths_->currentItem() ? S(paths_->currentItem()->text())
                             : document_->HasFileName() ? document_->ShortFileName()
                                                        : std::string(history::UnSaved);
    document_->AddHistory(path, history::CMNT, "Comment: " + S(comment));
    Refresh();
    // The callback runs after the lists show the new entry.
    if (onChange_) onChange_();
}

void TOperationHistoryWindow::AskComment() {
    std::optional<std::string> text;
    // The workbench's own input dialog is used when one exists, and Qt's otherwise. A cancelled or
    // empty answer adds nothing.
    if (TQtUserInterface* ui = WorkbenchUserInterface()) text = ui->InputText("Add Comment", "Comment:", "");
    else {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Add Comment"), QStringLiteral("Comment:"),
                                                QLineEdit::Normal, QString(), &ok);
        if (ok) text = S(t);
    }
    if (text && !text->empty()) AddComment(Q(*text));
}

void TOperationHistoryWindow::Print() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Only the entries of the selected path are printed, one per line, in the list's fixed font.
    QString text = windowTitle() + QStringLiteral("\n\n");
    for (int i = 0; i < entries_->count(); ++i) text += entries_->item(i)->text() + QLatin1Char('\n');
    QTextDocument doc;
    doc.setDefaultFont(entries_->font());
    doc.setPlainText(text);
    doc.print(&printer);
}

} // namespace ws::ui
