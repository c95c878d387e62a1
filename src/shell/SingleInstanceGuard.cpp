#include "shell/SingleInstanceGuard.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
constexpr int kConnectTimeoutMs = 2000;
} // namespace

TSingleInstanceGuard::TSingleInstanceGuard(const QString& name, QObject* parent)
    : QObject(parent), m_name(name), m_lock(QDir::temp().filePath(name + QStringLiteral(".lock")))
{
    // The lock lives as long as the process; a crashed copy's lock is stale
    // (its process is gone) and is taken over.
    m_lock.setStaleLockTime(0);
}

TSingleInstanceGuard::~TSingleInstanceGuard() = default;

bool TSingleInstanceGuard::Claim()
{
    if (m_lock.tryLock()) {
        Listen();
        return true;
    }
    AskRunningCopyForward();
    return false;
}

void TSingleInstanceGuard::Listen()
{
    // Holding the lock, any socket of that name was left by a crashed copy.
    QLocalServer::removeServer(m_name);
    m_server = std::make_unique<QLocalServer>();
    connect(m_server.get(), &QLocalServer::newConnection, this, &TSingleInstanceGuard::ReadRequests);
    m_server->listen(m_name); // without a server later copies still exit; they just cannot ask
}

void TSingleInstanceGuard::ReadRequests()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readRequest = [this, socket] {
            if (socket->readAll().contains(kActivateRequest.trimmed()))
                emit ActivationRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        if (socket->bytesAvailable() > 0)
            readRequest();
    }
}

void TSingleInstanceGuard::AskRunningCopyForward()
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return;
    socket.write(kActivateRequest);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
}
