#include "shell/DatabaseMaintenance.h"

#include "core/Clock.h"
#include "data/ConnectionSettings.h"
#include "data/DatabaseBackup.h"
#include "data/FrameManager.h"
#include "data/MainDataModule.h"
#include "shell/LoginFrm.h"
#include "widgets/DialogUtils.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <functional>
#include <utility>

namespace {

const QString kFilter = QStringLiteral("Tamrix Database Backup Files(*.bak)");
const QString kExtension = QStringLiteral("bak");

QString BackupDone()
{
    return QObject::tr("The backup operation has been completed successfully.");
}
QString BackupFailed(const QString& why)
{
    return QObject::tr("Failed to backup, Please try again.") + QStringLiteral("\n\n") + why;
}
QString RestoreDone()
{
    return QObject::tr("The restore operation has been completed successfully; the program now works on the "
                       "restored database.");
}
QString RestoreFailed(const QString& why)
{
    return QObject::tr("Failed to restore, Please try again.") + QStringLiteral("\n\n") + why;
}

bool IsServer(const TConnectionSettings& connection)
{
    return connection.Engine != TConnectionSettings::EEngine::SQLite;
}

// Runs the work on a thread of its own under a busy progress dialog. User
// input waits until it is done, so no command can start twice meanwhile;
// everything else (painting, the progress bar) goes on.
template <class Result> Result RunWithProgress(QWidget* owner, const QString& objectName, const QString& label,
                                               const std::function<Result()>& work)
{
    QProgressDialog progress(label, QString(), 0, 0, owner);
    progress.setObjectName(objectName);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.show();

    Result result{};
    QEventLoop loop;
    QThread* thread = QThread::create([&result, &work] { result = work(); });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;
    return result;
}

QString AskFileName(QWidget* owner, const QString& objectName, QFileDialog::AcceptMode mode,
                    const QString& suggestedName)
{
    QFileDialog dialog(owner);
    dialog.setObjectName(objectName);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // No overwrite question: an existing backup is refused with a message.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(kFilter);
    dialog.setDefaultSuffix(kExtension);
    if (!suggestedName.isEmpty())
        dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

bool BackupDatabaseTo(QWidget* owner, const TConnectionSettings& connection, const QString& targetFile)
{
    // A server database is copied into an embedded database file, which a
    // single desk can restore and open.
    using TResult = std::pair<EBackupResult, QString>;
    const TResult result = RunWithProgress<TResult>(
        owner, QStringLiteral("BackupProgress"), QObject::tr("Backing up the database..."), [connection, targetFile] {
            QString why;
            const EBackupResult done = IsServer(connection) ? BackupServerDatabase(connection, targetFile, &why)
                                                            : BackupDatabaseFile(connection.DatabaseFile, targetFile, &why);
            return TResult(done, why);
        });
    const bool done = result.first == EBackupResult::Done;
    ShowInfoFor(owner, done ? BackupDone() : BackupFailed(result.second));
    return done;
}

namespace {

// The session goes on with the restored database's record of its user, or
// with whoever logs in to it when it has none.
ERestoreOutcome ContinueSession(QWidget* owner, TFrameManager& manager)
{
    const QString userId = manager.CurrentUser().ID();
    for (int i = 0; i < manager.Users().Count(); ++i) {
        if (manager.Users().Items(i)->ID() == userId) {
            manager.CurrentUser().CopyFrom(*manager.Users().Items(i));
            ShowInfoFor(owner, RestoreDone());
            return ERestoreOutcome::Restored;
        }
    }
    ShowInfoFor(owner, RestoreDone() + QStringLiteral("\n\n") +
                           QObject::tr("The restored database does not know the user %1: please log in.")
                               .arg(manager.CurrentUser().Name()));
    manager.CurrentUser().CopyFrom(TSysUser());
    try {
        TLoginForm login(manager, owner);
        login.exec();
    } catch (const std::exception&) {
        // Whatever went wrong in the dialog, only a logged-in user goes on.
    }
    if (!manager.CurrentUser().ID().isEmpty())
        return ERestoreOutcome::Restored;
    ShowInfoFor(owner, QObject::tr("Nobody has logged in to the restored database, so the program closes. The next "
                                   "start opens the restored database."));
    return ERestoreOutcome::SessionEnded;
}

} // namespace

ERestoreOutcome RestoreDatabaseFrom(QWidget* owner, TFrameManager& manager, const QString& backupFile,
                                    const QDateTime& when)
{
    TMainDataModule& dataModule = manager.DataModule();
    if (IsServer(dataModule.Settings())) {
        ShowInfoFor(owner, QObject::tr("A server database is restored by the server's administrator, "
                                       "with the server's own tools."));
        return ERestoreOutcome::NotRestored;
    }
    // The open database's folder is the database folder, and its Config.ini
    // names the file to open at the next start.
    const QString folder = QFileInfo(dataModule.Settings().DatabaseFile).absolutePath();
    const QString configFile = folder + QStringLiteral("/Config.ini");
    using TResult = std::pair<QString, QString>; // the restored file's name, or the reason
    const TResult result = RunWithProgress<TResult>(
        owner, QStringLiteral("RestoreProgress"), QObject::tr("Restoring the database..."),
        [backupFile, folder, configFile, when] {
            QString why;
            const QString name = RestoreDatabaseFile(backupFile, folder, configFile, when, &why);
            return TResult(name, why);
        });
    if (result.first.isEmpty()) {
        ShowInfoFor(owner, RestoreFailed(result.second));
        return ERestoreOutcome::NotRestored;
    }

    // What would be saved from here on on the replaced file would be missing
    // from the one that every later start opens: the connection moves now.
    QString why;
    if (!dataModule.SwitchDatabaseFile(folder + QLatin1Char('/') + result.first, &why)) {
        ShowInfoFor(owner, QObject::tr("The database was restored, but it cannot be opened now: %1\n\nThe program "
                                       "closes; the next start opens the restored database.")
                               .arg(why));
        return ERestoreOutcome::SessionEnded;
    }
    try {
        manager.LoadUsers();
    } catch (const std::exception& error) {
        ShowInfoFor(owner, QObject::tr("The users of the restored database cannot be read: %1\n\nThe program "
                                       "closes.")
                               .arg(QString::fromUtf8(error.what())));
        return ERestoreOutcome::SessionEnded;
    }
    return ContinueSession(owner, manager);
}

void BackupDatabase(QWidget* owner, const TConnectionSettings& connection)
{
    const QString suggested =
        QStringLiteral("Kavrel%1").arg(ClockNow().toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString target =
        AskFileName(owner, QStringLiteral("BackupSaveDialog"), QFileDialog::AcceptSave, suggested);
    if (!target.isEmpty())
        BackupDatabaseTo(owner, connection, target);
}

ERestoreOutcome RestoreDatabase(QWidget* owner, TFrameManager& manager)
{
    if (IsServer(manager.DataModule().Settings()))
        return RestoreDatabaseFrom(owner, manager, QString());
    const QString backup = AskFileName(owner, QStringLiteral("RestoreOpenDialog"), QFileDialog::AcceptOpen, QString());
    if (backup.isEmpty())
        return ERestoreOutcome::NotRestored;
    return RestoreDatabaseFrom(owner, manager, backup);
}
