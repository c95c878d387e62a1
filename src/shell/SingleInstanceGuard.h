#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// Keeps one running copy per desk session: per user and display. The first
// copy holds a lock file and listens on a local socket beside it, both in the
// user's runtime folder (XDG_RUNTIME_DIR; else the temporary folder, under a
// name that carries the user's id) and named after the display. A later copy
// of the same session finds the lock taken, asks the running one to come
// forward and waits for its answer. A lock left by a copy that died is taken
// over.
class TSingleInstanceGuard : public QObject
{
    Q_OBJECT

public:
    enum class EClaim
    {
        Claimed,              // this is the only copy; it now listens for later ones
        RunningCopyCameForward, // another copy runs and answered that it came forward
        Failed                // neither: see FailureReason()
    };

    explicit TSingleInstanceGuard(const QString& name, QObject* parent = nullptr);
    ~TSingleInstanceGuard() override;

    EClaim Claim();

    // Why Claim() failed, naming the lock file (and its holder when known).
    QString FailureReason() const { return m_failure; }

    // Where this session's lock file and socket are.
    QString LockFileName() const { return m_lockFileName; }

signals:
    // A later copy asked this one to come forward.
    void ActivationRequested();

private:
    void Listen();
    bool AskRunningCopyForward(int timeoutMs);
    void ReadRequests();
    QString HolderText() const;

    QString m_lockFileName;
    QString m_serverName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    QString m_failure;
};
