#include "shell/SingleInstanceGuard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray kCameForward = QByteArrayLiteral("raised\n");

// How long a later copy keeps trying to reach the running one: long enough
// for a copy that has just taken the lock to start listening, or one that is
// closing to let go of it.
constexpr int kReachTimeoutMs = 3000;
constexpr int kRetryPauseMs = 100;

// The display this session shows its windows on: one desk per display. The
// X screen number (":0.1") is the same desk as the display itself (":0").
QString DisplayName()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("DISPLAY");
        static const QRegularExpression screen(QStringLiteral("^(.*:\\d+)\\.\\d+$"));
        const QRegularExpressionMatch match = screen.match(display);
        if (match.hasMatch())
            display = match.captured(1);
    }
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    return display.replace(unsafe, QStringLiteral("_"));
}

// The folder and base name of this session's lock and socket. The runtime
// folder is the user's own; the temporary folder is everyone's, so there the
// name carries the user's id.
QString SessionBaseName(const QString& name)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString base = name;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::tempPath();
#if defined(Q_OS_UNIX)
        base += QStringLiteral("-u%1").arg(::getuid());
#else
        base += QLatin1Char('-') + qEnvironmentVariable("USERNAME");
#endif
    }
    const QString display = DisplayName();
    if (!display.isEmpty())
        base += QLatin1Char('-') + display;
    return QDir(folder).filePath(base);
}

} // namespace

TSingleInstanceGuard::TSingleInstanceGuard(const QString& name, QObject* parent)
    : QObject(parent), m_lockFileName(SessionBaseName(name) + QStringLiteral(".lock")),
      m_serverName(SessionBaseName(name) + QStringLiteral(".socket")), m_lock(m_lockFileName)
{
    // The lock lives as long as the process. One whose process is gone is
    // stale and taken over; QLockFile tells by the process id it holds, and
    // never removes a lock that a live process still holds.
    m_lock.setStaleLockTime(0);
}

TSingleInstanceGuard::~TSingleInstanceGuard() = default;

TSingleInstanceGuard::EClaim TSingleInstanceGuard::Claim()
{
    m_failure.clear();
    const QDeadlineTimer deadline(kReachTimeoutMs);
    for (;;) {
        if (m_lock.tryLock()) {
            Listen();
            return EClaim::Claimed;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_failure = QStringLiteral("the lock file %1 cannot be made (%2).")
                            .arg(QDir::toNativeSeparators(m_lockFileName),
                                 m_lock.error() == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                                              : QStringLiteral("unknown error"));
            return EClaim::Failed;
        }
        if (AskRunningCopyForward(qMax<int>(1, static_cast<int>(deadline.remainingTime()))))
            return EClaim::RunningCopyCameForward;
        if (deadline.hasExpired()) {
            m_failure = QStringLiteral("%1 holds the lock file %2 but does not answer; close it or end that "
                                       "process, then start again.")
                            .arg(HolderText(), QDir::toNativeSeparators(m_lockFileName));
            return EClaim::Failed;
        }
        QThread::msleep(kRetryPauseMs);
    }
}

QString TSingleInstanceGuard::HolderText() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock.getLockInfo(&pid, &host, &application) && pid > 0)
        return QStringLiteral("another copy (process %1)").arg(pid);
    return QStringLiteral("another copy");
}

void TSingleInstanceGuard::Listen()
{
    // Holding the lock, any socket of that name was left by a copy that died.
    QLocalServer::removeServer(m_serverName);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &TSingleInstanceGuard::ReadRequests);
    // Without a server this copy still runs alone; later copies say that it
    // does not answer instead of bringing it forward.
    if (!m_server->listen(m_serverName))
        qWarning("Later copies cannot reach this one: %s", qPrintable(m_server->errorString()));
}

void TSingleInstanceGuard::ReadRequests()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readRequest = [this, socket] {
            if (!socket->readAll().contains(kActivateRequest.trimmed()))
                return;
            emit ActivationRequested();
            socket->write(kCameForward);
            socket->flush();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        if (socket->bytesAvailable() > 0)
            readRequest();
    }
}

bool TSingleInstanceGuard::AskRunningCopyForward(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&] { return qMax<int>(1, static_cast<int>(deadline.remainingTime())); };
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(remaining()))
        return false;
    socket.write(kActivateRequest);
    if (!socket.waitForBytesWritten(remaining()))
        return false;
    // Only its answer tells that it runs and came forward.
    QByteArray answer;
    while (!answer.contains(kCameForward)) {
        if (!socket.waitForReadyRead(remaining()))
            return false;
        answer += socket.readAll();
    }
    socket.disconnectFromServer();
    return true;
}
