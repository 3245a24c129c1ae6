#pragma once
// The operation history viewer ("Operation History for <file>"): the distinct history paths in order
// of first appearance, the entries of the selected path in a fixed-pitch list, "Add Comment" and
// "Print". A comment is appended under the selected path, so it is listed with the entries it
// comments on.
#include <QDialog>
#include <QPointer>

#include <functional>

class QListWidget;
class QPushButton;

namespace ws {
class TWavesifterResultData;
}

namespace ws::ui {

class TOperationHistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit TOperationHistoryWindow(QWidget* parent = nullptr);
    // Shows the history of the document; onChange runs after a comment was added (the chart then has
    // unsaved changes).
    void ShowDocument(TWavesifterResultData* document, std::function<void()> onChange = {});
    void AddComment(const QString& comment);
    void Refresh();

    QListWidget* SignalPathsListBox() const { return paths_; }
    QListWidget* HistoryListBox() const { return entries_; }
    TWavesifterResultData* Document() const { return document_; }

private:
    void ShowPath(int row);
    void AskComment();
    void Print();

    TWavesifterResultData* document_ = nullptr;
    std::function<void()> onChange_;
    QListWidget* paths_;
    QListWidget* entries_;
    QPushButton* comment_;
    QPushButton* print_;
};

} // namespace ws::ui
