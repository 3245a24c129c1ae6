#pragma once
// The update check of the workbench: the progress window of a check or download (the work runs on a
// worker thread), the window "Select files to download", and the flow of Help > Check for Updates and
// of the check at start.
#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/update_check.h"
#include "app/update_install.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace ws::ui {

class TMainForm;
class TQtUserInterface;

// Progress of a check or download. The job runs on a worker thread; the labels are refreshed from its
// counters by a timer on the UI thread. "Cancel" (or closing) asks "Cancel operation?" while the worker
// goes on; Yes stops the transfer, which then ends as cancelled.
class TMultiDownloaderGUI : public QDialog {
    Q_OBJECT
public:
    using Job = std::function<void(TMultiDownloaderGUI& window)>;
    TMultiDownloaderGUI(const QString& caption, const std::vector<std::string>& groups, TQtUserInterface& ui,
                        QWidget* parent = nullptr);
    ~TMultiDownloaderGUI() override;

    // Starts the job on a worker thread and shows the window until the job ends.
    void Run(Job job);

    // For the job (any thread).
    bool CancelRequested() const { return cancel_.load(); }
    void Report(const TInstallProgress& progress);

    // Asks for the cancel as the Cancel button does (UI thread); true when the transfer is stopped.
    bool AskCancel();
    QLabel* StatusLabel() const { return status_; }
    QPushButton* CancelButton() const { return cancelButton_; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Refresh();

    TQtUserInterface& ui_;
    QListWidget* groups_;
    QLabel* status_;
    QLabel* file_;
    QProgressBar* bar_;
    QLabel* transfer_;
    QLabel* eta_;
    QLabel* size_;
    QPushButton* cancelButton_;
    QTimer* timer_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    mutable std::mutex mutex_;
    TInstallProgress progress_;
    bool hasProgress_ = false;
    // Speed over the last refresh of at least half a second.
    int64_t lastBytes_ = 0;
    qint64 lastMs_ = 0;
    double speed_ = 0;
    std::string lastName_;
};

// "Select files to download": one group per source with a tri-state box, one box per offered file.
// Files only to be told about are listed without a box.
class TSelectDownloadFiles : public QDialog {
    Q_OBJECT
public:
    explicit TSelectDownloadFiles(const TUpdateCheckResult& offered, QWidget* parent = nullptr);
    std::vector<TOfferedFile> SelectedFiles() const;
    QTreeWidget* Tree() const { return tree_; }
    QPushButton* OkButton() const { return ok_; }
    QLabel* CountLabel() const { return count_; }
    QLabel* SizeLabel() const { return size_; }
    // The item of an offered file by name; nullptr when there is none.
    QTreeWidgetItem* FileItem(const std::string& name) const;

private:
    void FileToggled(QTreeWidgetItem* item);
    void UpdateTotals();

    std::vector<TOfferedFile> files_;  // indexed by the items' data
    QTreeWidget* tree_;
    QLabel* count_;
    QLabel* size_;
    QPushButton* ok_;
    bool updating_ = false;
};

// Help > Check for Updates (automatic = the check at start): reads the lists on a worker thread, shows
// the selection, downloads and installs the chosen files, and reports. Does nothing while a check runs.
void CheckForUpdates(TMainForm& main, bool automatic);
bool UpdateCheckRunning();

} // namespace ws::ui
