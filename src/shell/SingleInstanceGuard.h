#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// Keeps one running copy per machine. The first copy holds a lock file and
// listens on a local server of the given name; a later copy finds the lock
// taken, asks the running one to come forward and should exit at once.
class TSingleInstanceGuard : public QObject
{
    Q_OBJECT

public:
    explicit TSingleInstanceGuard(const QString& name, QObject* parent = nullptr);
    ~TSingleInstanceGuard() override;

    // True when this is the only copy (it then listens for later copies).
    // False when another copy runs; it has been asked to come forward.
    bool Claim();

signals:
    // A later copy asked this one to come forward.
    void ActivationRequested();

private:
    void Listen();
    void AskRunningCopyForward();
    void ReadRequests();

    QString m_name;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
