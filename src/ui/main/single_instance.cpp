/*
 * Makes one process per data root the running instance. A non-stale lock file in the root decides
 * who that is, and the holder then listens on a per-user local socket whose name comes from the
 * root's canonical path. A later start connects and sends one newline-ended line, either "OPEN "
 * with a percent-encoded file or "ACTIVATE". It gets "OK" back, and the running instance then
 * emits the matching signal from the event loop. Acquire must succeed before the server exists,
 * and Release undoes both steps.
 */
#include "ui/main/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

#include <unistd.h>

#include "ui/main/qt_util.h"

namespace ws::ui {

namespace fs = std::filesystem;

namespace {
constexpr char OpenCommand[] = "OPEN ";
constexpr char ActivateCommand[] = "ACTIVATE";

// Falls back to the absolute path when weakly_canonical fails, so different spellings of one root
// give one server name where they can be resolved.
fs::path Canonical(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? fs::absolute(p, ec) : c;
}
} // namespace

TSingleInstance::TSingleInstance(const fs::path& dataRoot, QObject* parent) : QObject(parent), root_(dataRoot) {
    connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::OnConnection);
}

TSingleInstance::~TSingleInstance() { Release(); }

QString TSingleInstance::ServerName(const fs::path& dataRoot) {
    // The key is the canonical root, '|' and the user id. The first 16 hex digits of its SHA-1
    // give a short name that differs between users of one root.
    const QByteArray key = QPath(Canonical(dataRoot)).toUtf8() + '|' + QByteArray::number(static_cast<qulonglong>(getuid()));
    return QStringLiteral("wavesifter-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

fs::path TSingleInstance::LockFilePath(const fs::path& dataRoot) { return dataRoot / ".wavesifter.lock"; }

bool TSingleInstance::Acquire() {
    if (acquired_) return true;
    std::error_code ec;
    fs::create_directories(root_, ec);
    lock_ = std::make_unique<QLockFile>(QPath(LockFilePath(root_)));
    // Never stale by age: only a lock whose process is gone is taken over.
    lock_->setStaleLockTime(0);
    // A zero timeout returns at once. Failure means another live process holds the lock, or the
    // lock could not be created.
    if (!lock_->tryLock(0)) {
        lock_.reset();
        return false;
    }
    const QString name = ServerName(root_);
    QLocalServer::removeServer(name);  // a socket left by a crashed run
    // UserAccessOption limits connections to the same user.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // When listening fails, the lock is released too, so the object is never half acquired.
    if (!server_.listen(name)) {
        lock_->unlock();
        lock_.reset();
        return false;
    }
    acquired_ = true;
    return true;
}

// Release can be called any number of times, and the destructor calls it.
void TSingleInstance::Release() {
    if (server_.isListening()) server_.close();
    if (lock_) lock_->unlock();
    lock_.reset();
    acquired_ = false;
}

void TSingleInstance::OnConnection() {
    // The loop drains every pending connection, because one newConnection signal may stand for
    // several.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A partial line waits for the next readyRead, and only the first complete line is
            // read each time.
            if (!socket->canReadLine()) return;
            // chopped(1) drops the trailing newline that readLine keeps.
            const QString line = QString::fromUtf8(socket->readLine()).chopped(1);
            socket->write("OK\n");
            socket->flush();
            // The request is carried out once the caller has its answer.
            if (line.startsWith(QLatin1String(OpenCommand))) {
                const QString file =
                    QUrl::fromPercentEncoding(line.mid(static_cast<int>(qstrlen(OpenCommand))).toUtf8());
                QMetaObject::invokeMethod(this, [this, file] { emit OpenRequested(file); }, Qt::QueuedConnection);
            } else {
                QMetaObject::invokeMethod(this, [this] { emit ActivateRequested(); }, Qt::QueuedConnection);
            }
        });
    }
}

// Runs blocking on the calling thread. Each attempt waits up to 500 ms to connect and then 100 ms
// more, until timeoutMs has passed.
bool TSingleInstance::HandOver(const fs::path& dataRoot, const QString& file, int timeoutMs) {
    const QString name = ServerName(dataRoot);
    QDeadlineTimer deadline(timeoutMs);
    // The running instance may still be starting: try until the deadline.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(500)) {
            // Percent-encoded, so any file name travels on one line.
            const QByteArray request =
                file.isEmpty() ? QByteArray(ActivateCommand) : QByteArray(OpenCommand) + QUrl::toPercentEncoding(file);
            socket.write(request + '\n');
            socket.flush();
            // The wait is at least 1 ms, so an expired deadline (0) or an unbounded one (-1) never
            // turns into a zero or endless wait.
            while (!socket.canReadLine() && socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            }
            // Only the exact line "OK\n" counts as an answer. Anything else leads to another
            // attempt until the deadline.
            const bool ok = socket.canReadLine() && socket.readLine() == "OK\n";
            socket.disconnectFromServer();
            if (ok) return true;
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace ws::ui
