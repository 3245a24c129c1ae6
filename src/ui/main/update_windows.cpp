/*
 * Runs the update check and the download of updates behind two dialogs. CheckForUpdates refuses to
 * start while a check is already running, then reads the update settings. It runs RunUpdateCheck
 * inside a TMultiDownloaderGUI, whose Run starts the job on a worker thread and keeps the modal
 * window up until the job ends. It then records the check, offers the files in
 * TSelectDownloadFiles, and runs RunUpdateInstall in a second progress window. The worker shares
 * only the cancel and finished atomics and the mutex-guarded progress record with the UI thread,
 * and a timer copies that record into the labels.
 */
#include "ui/main/update_windows.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/update_settings.h"
#include "services/update_sources.h"
#include "core/program_settings.h"
#include "services/byte_size_text.h"
#include "ui/main/main_form.h"
#include "ui/main/qt_user_interface.h"
#include "ui/main/qt_util.h"

namespace ws::ui {

namespace {

// Set while CheckForUpdates runs; UpdateCheckRunning reads it, and it makes a second
// CheckForUpdates call return at once.
bool g_running = false;

// Clears the running flag however the check ends.
struct RunningGuard {
    // Setting the flag in the constructor and clearing it in the destructor resets it on every
    // return path of CheckForUpdates, and also when an exception leaves it.
    RunningGuard() { g_running = true; }
    ~RunningGuard() { g_running = false; }
};

// Appends "B" to FormatByteCount's text; used for speeds, file sizes and totals.
QString Bytes(double n) { return Q(FormatByteCount(n)) + QStringLiteral("B"); }

// Item data role that holds a file's index into files_, so a tree item can be mapped back to its
// TOfferedFile.
constexpr int FileIndexRole = Qt::UserRole + 1;

} // namespace

// --- Progress window ---

TMultiDownloaderGUI::TMultiDownloaderGUI(const QString& caption, const std::vector<std::string>& groups,
                                         TQtUserInterface& ui, QWidget* parent)
    : QDialog(parent), ui_(ui) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    groups_ = new QListWidget(this);
    for (const std::string& g : groups) groups_->addItem(Q(g));
    groups_->setMaximumHeight(90);
    layout->addWidget(groups_);
    status_ = new QLabel(QStringLiteral("Connecting"), this);
    file_ = new QLabel(QStringLiteral("File: "), this);
    bar_ = new QProgressBar(this);
    // A 0..1 range with value 0 shows an empty bar until the first report brings real sizes.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    layout->addWidget(status_);
    layout->addWidget(file_);
    layout->addWidget(bar_);
    auto* row = new QHBoxLayout;
    transfer_ = new QLabel(QStringLiteral("Transfer: "), this);
    eta_ = new QLabel(QStringLiteral("ETA: "), this);
    size_ = new QLabel(QStringLiteral("Size: "), this);
    row->addWidget(transfer_);
    row->addWidget(eta_);
    row->addWidget(size_);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancelButton_ = buttons->button(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &TMultiDownloaderGUI::reject);
    timer_ = new QTimer(this);
    // Refresh polls every 200 ms; the worker never touches widgets and only hands its progress
    // over through Report.
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, &TMultiDownloaderGUI::Refresh);
    resize(460, 260);
}

TMultiDownloaderGUI::~TMultiDownloaderGUI() {
    // Setting cancel first lets a job that is still running see CancelRequested and stop, so the
    // join does not wait for the whole transfer; after a normal Run the thread is already joined
    // and not joinable.
    cancel_ = true;
    if (worker_.joinable()) worker_.join();
}

void TMultiDownloaderGUI::Run(Job job) {
    // The job runs on worker_ with this window as its argument. finished_ is set before the queued
    // call so that reject and closeEvent let the window close. The lambda runs on the UI thread
    // through Qt::QueuedConnection, does a last Refresh so the final counts show, and ends exec
    // with Accepted.
    worker_ = std::thread([this, job = std::move(job)] {
        job(*this);
        finished_ = true;
        QMetaObject::invokeMethod(
            this, [this] {
                Refresh();
                QDialog::done(QDialog::Accepted);
            },
            Qt::QueuedConnection);
    });
    timer_->start();
    FitOnScreen(this);
    // exec blocks in its own event loop until the queued done call; the worker has finished its
    // job by then, so the join that follows returns promptly.
    exec();
    timer_->stop();
    worker_.join();
}

void TMultiDownloaderGUI::Report(const TInstallProgress& progress) {
    // Called by the job on the worker thread; the copy is made under the mutex, and hasProgress_
    // tells Refresh that a record exists.
    std::lock_guard<std::mutex> lock(mutex_);
    progress_ = progress;
    hasProgress_ = true;
}

void TMultiDownloaderGUI::Refresh() {
    TInstallProgress p;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Before the first report nothing changes, so the initial "Connecting" and "File: " texts
        // stay. The record is copied under the lock, and the lock is released before any widget is
        // updated.
        if (!hasProgress_) return;
        p = progress_;
    }
    // Highlights the group whose text equals the reported source; when nothing matches, the
    // selection stays as it was.
    for (int i = 0; i < groups_->count(); ++i)
        if (groups_->item(i)->text() == Q(p.Source)) groups_->setCurrentRow(i);
    status_->setText(p.Connecting ? QStringLiteral("Connecting")
                                  : QStringLiteral("Downloading file %1 of %2").arg(p.FileNumber).arg(p.FileCount));
    file_->setText(QStringLiteral("File: ") + Q(p.Name));
    // Sizes up to 2 GiB fit the bar's int range.
    bar_->setRange(0, int(std::max<int64_t>(1, p.Total)));
    bar_->setValue(int(std::min(p.Received, p.Total)));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A new file name resets the speed baseline, so bytes of the previous file are not counted
    // against the new one.
    if (p.Name != lastName_) {
        lastName_ = p.Name;
        lastBytes_ = 0;
        lastMs_ = now;
        speed_ = 0;
    }
    // The speed over at least half a second, and at the end of each file.
    if (now - lastMs_ >= 500 || p.Received == p.Total) {
        // Example: 600 ms after the baseline with 300000 more bytes, speed = 300000 / 0.6 = 500000
        // B/s. The 1 ms floor avoids a division by zero when a file ends in the same millisecond
        // as its baseline.
        const double seconds = std::max<qint64>(1, now - lastMs_) / 1000.0;
        speed_ = double(p.Received - lastBytes_) / seconds;
        lastBytes_ = p.Received;
        lastMs_ = now;
    }
    transfer_->setText(QStringLiteral("Transfer: ") + Bytes(speed_) + QStringLiteral("/s"));
    eta_->setText(QStringLiteral("ETA: ") +
                  (speed_ > 0 ? Q(FormatDuration(double(p.Total - p.Received) / speed_)) : QStringLiteral("-")));
    size_->setText(QStringLiteral("Size: ") + Bytes(double(p.Received)) + QStringLiteral(" of ") + Bytes(double(p.Total)));
}

bool TMultiDownloaderGUI::AskCancel() {
    // Once the worker has finished there is nothing to cancel, so no question is asked.
    if (finished_) return false;
    // The worker goes on while the question is shown; only Yes stops it.
    const DialogButton answer =
        ui_.Ask({"Cancel Operation", "Cancel operation?", MessageType::Error}, YesNoButtons(DialogButton::No));
    // Setting cancel_ only asks the job to stop. The window stays open until the worker ends and
    // the queued done call closes it.
    if (answer != DialogButton::Yes) return false;
    cancel_ = true;
    status_->setText(QStringLiteral("Cancelling"));
    return true;
}

void TMultiDownloaderGUI::reject() {
    // The window closes when the worker has ended.
    if (!finished_) AskCancel();
}

void TMultiDownloaderGUI::closeEvent(QCloseEvent* event) {
    if (finished_) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open while the worker runs; after the worker ends, the
    // base class closes it normally.
    event->ignore();
    AskCancel();
}

// --- Select files to download ---

TSelectDownloadFiles::TSelectDownloadFiles(const TUpdateCheckResult& offered, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Select files to download"));
    auto* layout = new QVBoxLayout(this);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    layout->addWidget(tree_, 1);
    // Groups without files get no item. Each file's position in files_ is stored under
    // FileIndexRole, which keeps items and files_ in step.
    for (const TOfferedGroup& g : offered.Groups) {
        if (g.Files.empty()) continue;
        auto* group = new QTreeWidgetItem(tree_, QStringList{Q(g.Source)});
        // With ItemIsAutoTristate the group box follows its children: checked when all are
        // checked, partly checked when some are, and clicking it sets them all.
        group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        bool anyCheckable = false;
        for (const TOfferedFile& f : g.Files) {
            const int index = int(files_.size());
            files_.push_back(f);
            QString caption = Q(f.Name) + QStringLiteral(" (") + Bytes(double(f.Size)) + QStringLiteral(")");
            auto* item = new QTreeWidgetItem(group, QStringList{caption});
            item->setData(0, FileIndexRole, index);
            if (!f.NotifyOnly.empty()) {
                // Told about only: version and reason, no box.
                item->setText(0, caption + QStringLiteral(" - version ") + Q(offered.ListedVersion.value_or("")) +
                                     QStringLiteral(": ") + Q(f.NotifyOnly));
                item->setFlags(Qt::ItemIsEnabled);
                item->setToolTip(0, Q(f.NotifyOnly));
                continue;
            }
            anyCheckable = true;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Files that list linked files start checked; the others start unchecked.
            item->setCheckState(0, f.Linked.empty() ? Qt::Unchecked : Qt::Checked);
        }
        // A group holding only notify-only files loses its own box.
        if (!anyCheckable) group->setFlags(Qt::ItemIsEnabled);
        group->setExpanded(true);
    }
    // Linked files of a program file follow it.
    for (int i = 0; i < int(files_.size()); ++i)
        if (!files_[size_t(i)].Linked.empty()) FileToggled(FileItem(files_[size_t(i)].Name));
    count_ = new QLabel(this);
    size_ = new QLabel(this);
    auto* totals = new QHBoxLayout;
    totals->addWidget(count_);
    totals->addStretch();
    totals->addWidget(size_);
    layout->addLayout(totals);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // itemChanged fires for group items too, including the changes made by auto tristate and by
    // FileToggled. Only file items, which have a parent, follow their links; the totals are
    // recomputed on every change.
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (item->parent()) FileToggled(item);
        UpdateTotals();
    });
    UpdateTotals();
    resize(460, 360);
}

QTreeWidgetItem* TSelectDownloadFiles::FileItem(const std::string& name) const {
    // Groups and children are searched in tree order, and the first name match wins, so a
    // duplicate name in a later group is never returned.
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree_->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (files_[size_t(group->child(i)->data(0, FileIndexRole).toInt())].Name == name) return group->child(i);
    }
    return nullptr;
}

void TSelectDownloadFiles::FileToggled(QTreeWidgetItem* item) {
    // updating_ breaks the recursion: setCheckState on a linked item fires itemChanged and
    // FileToggled again, which returns at once, so links are followed one level only.
    if (updating_ || !item || !(item->flags() & Qt::ItemIsUserCheckable)) return;
    const TOfferedFile& f = files_[size_t(item->data(0, FileIndexRole).toInt())];
    updating_ = true;
    QTreeWidgetItem* group = item->parent();
    // Only checkable items in the same group receive the state. Example: a file that lists
    // "help.pdf" checks or unchecks help.pdf in its own group along with itself.
    for (const std::string& linked : f.Linked)
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* other = group->child(i);
            if (files_[size_t(other->data(0, FileIndexRole).toInt())].Name == linked &&
                (other->flags() & Qt::ItemIsUserCheckable))
                other->setCheckState(0, item->checkState(0));
        }
    updating_ = false;
}

std::vector<TOfferedFile> TSelectDownloadFiles::SelectedFiles() const {
    std::vector<TOfferedFile> chosen;
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree_->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            // Only file items that have a box and are fully checked are returned, in tree order,
            // copied from files_.
            if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState(0) == Qt::Checked)
                chosen.push_back(files_[size_t(item->data(0, FileIndexRole).toInt())]);
        }
    }
    return chosen;
}

void TSelectDownloadFiles::UpdateTotals() {
    const std::vector<TOfferedFile> chosen = SelectedFiles();
    int64_t bytes = 0;
    for (const TOfferedFile& f : chosen) bytes += f.Size;
    count_->setText(QStringLiteral("Files Selected: %1").arg(chosen.size()));
    size_->setText(QStringLiteral("Total Size: ") + Bytes(double(bytes)));
    // OK stays disabled while nothing is chosen.
    if (ok_) ok_->setEnabled(!chosen.empty());
}

// --- The flow ---

bool UpdateCheckRunning() { return g_running; }

void CheckForUpdates(TMainForm& main, bool automatic) {
    // automatic only silences the "no server" message below; failures and results are still shown.
    if (g_running) return;
    RunningGuard running;
    TQtUserInterface& ui = main.Ui();
    TIniFile& ini = main.Settings().IniFile();
    const TUpdateSettings settings = ReadUpdateSettings(ini);
    if (settings.Server.empty()) {
        if (!automatic)
            ui.ShowMessage({"Check for Updates",
                            "No update server is set: enter its https:// address on the Update page of Settings > "
                            "Preferences",
                            MessageType::Information});
        return;
    }
    std::vector<std::string> sources;
    // The check window lists every known source; the download window lists only the sources of the
    // chosen files.
    for (const TUpdateSource& s : UpdateSources()) sources.push_back(s.Name);

    TUpdateCheckResult offered;
    // Built once: each job works on a copy and sets its own Cancelled, and request.Transfer is
    // reused for the install.
    TUpdateCheckRequest request = UpdateCheckRequestFor(settings.Server, settings.CaFile, main.DataRoot());
    {
        // The scope destroys the window, which joins the worker, before offered is read on the UI
        // thread.
        TMultiDownloaderGUI window(QStringLiteral("Checking for Updates"), sources, ui, &main);
        window.Run([&](TMultiDownloaderGUI& w) {
            TUpdateCheckRequest r = request;
            r.Cancelled = [&w] { return w.CancelRequested(); };
            offered = RunUpdateCheck(r);
        });
    }
    if (!offered.Succeeded) {
        ui.ShowMessage(offered.Failure);
        return;
    }
    // Only a check that succeeded counts as the last check.
    RecordUpdateCheck(ini, TodayDayNumber());
    try {
        // A failed save is reported, and the flow goes on with the offered files.
        main.Settings().Save();
    } catch (const std::exception& e) {
        ui.ShowMessage({"Settings", e.what(), MessageType::Error});
    }
    if (offered.OfferedCount() == 0) {
        ui.ShowMessage({"Check for Updates", "No updates available", MessageType::Information});
        return;
    }
    // Filled here on the UI thread from the finished check.
    TSelectDownloadFiles select(offered, &main);
    // If the selection is cancelled, nothing is downloaded.
    if (ui.ExecDialog(&select) != QDialog::Accepted) return;
    TUpdateInstallRequest install;
    install.Files = select.SelectedFiles();
    if (install.Files.empty()) return;
    install.Transfer = request.Transfer;
    TUpdateInstallResult done;
    {
        std::vector<std::string> groups;
        for (const TOfferedFile& f : install.Files)
            if (std::find(groups.begin(), groups.end(), f.Source) == groups.end()) groups.push_back(f.Source);
        TMultiDownloaderGUI window(QStringLiteral("Receiving Updates"), groups, ui, &main);
        window.Run([&](TMultiDownloaderGUI& w) {
            TUpdateInstallRequest r = install;
            r.Cancelled = [&w] { return w.CancelRequested(); };
            r.Progress = [&w](const TInstallProgress& p) { w.Report(p); };
            // Asked on the UI thread; this worker waits for the answer.
            r.OnFailure = [&ui](const UserMessage& m) {
                // The choice becomes OnFailure's return value, and Abort is the default.
                return ui.Ask(m, {{DialogButton::Abort, DialogButton::Retry, DialogButton::Ignore}, DialogButton::Abort});
            };
            done = RunUpdateInstall(r);
        });
    }
    // The result message is shown whatever the outcome.
    ui.ShowMessage(done.Message());
}

} // namespace ws::ui
