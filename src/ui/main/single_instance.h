#pragma once
// One workbench per data root. The first instance holds a lock file in the data root and listens on a
// local socket named after it; a second start hands its file (or only an activation request) to the
// first and ends. The lock is taken before anything in the data root is touched, so a second start
// never deletes the running instance's scratch tables.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

namespace ws::ui {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(const std::filesystem::path& dataRoot, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this process is now the running instance (lock held, server listening).
    bool Acquire();
    bool Acquired() const { return acquired_; }
    // Gives up the lock and stops listening (the main window closed).
    void Release();

    // The second instance's side: asks the running instance to open the file (an absolute path), or
    // only to come to the front when file is empty. False when no instance answered in time.
    static bool HandOver(const std::filesystem::path& dataRoot, const QString& file, int timeoutMs = 5000);
    static QString ServerName(const std::filesystem::path& dataRoot);
    static std::filesystem::path LockFilePath(const std::filesystem::path& dataRoot);

signals:
    void OpenRequested(const QString& file);
    void ActivateRequested();

private:
    void OnConnection();

    std::filesystem::path root_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    bool acquired_ = false;
};

} // namespace ws::ui
