#include "shell/DatabaseMaintenance.h"

#include "data/ConnectionSettings.h"
#include "data/DatabaseBackup.h"
#include "widgets/DialogUtils.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <functional>

namespace {

const QString kFilter = QStringLiteral("Tamrix Database Backup Files(*.bak)");
const QString kExtension = QStringLiteral("bak");

QString BackupDone()
{
    return QObject::tr("The backup operation has been completed successfully.");
}
QString BackupFailed()
{
    return QObject::tr("Failed to backup, Please try again.");
}
QString RestoreDone()
{
    return QObject::tr("The restore operation has been completed successfully, please restart the application.");
}
QString RestoreFailed()
{
    return QObject::tr("Failed to restore, Please try again.");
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
    const EBackupResult result = RunWithProgress<EBackupResult>(
        owner, QStringLiteral("BackupProgress"), QObject::tr("Backing up the database..."),
        [connection, targetFile] {
            return IsServer(connection) ? BackupServerDatabase(connection, targetFile)
                                        : BackupDatabaseFile(connection.DatabaseFile, targetFile);
        });
    const bool done = result == EBackupResult::Done;
    ShowInfoFor(owner, done ? BackupDone() : BackupFailed());
    return done;
}

bool RestoreDatabaseFrom(QWidget* owner, const TConnectionSettings& connection, const QString& backupFile,
                         const QDateTime& when)
{
    if (IsServer(connection)) {
        ShowInfoFor(owner, QObject::tr("A server database is restored by the server's administrator, "
                                       "with the server's own tools."));
        return false;
    }
    // The open database's folder is the database folder, and its Config.ini
    // names the file to open at the next start.
    const QString folder = QFileInfo(connection.DatabaseFile).absolutePath();
    const QString configFile = folder + QStringLiteral("/Config.ini");
    const QString restored = RunWithProgress<QString>(
        owner, QStringLiteral("RestoreProgress"), QObject::tr("Restoring the database..."),
        [backupFile, folder, configFile, when] { return RestoreDatabaseFile(backupFile, folder, configFile, when); });
    const bool done = !restored.isEmpty();
    ShowInfoFor(owner, done ? RestoreDone() : RestoreFailed());
    return done;
}

void BackupDatabase(QWidget* owner, const TConnectionSettings& connection)
{
    const QString suggested =
        QStringLiteral("Kavrel%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString target =
        AskFileName(owner, QStringLiteral("BackupSaveDialog"), QFileDialog::AcceptSave, suggested);
    if (!target.isEmpty())
        BackupDatabaseTo(owner, connection, target);
}

void RestoreDatabase(QWidget* owner, const TConnectionSettings& connection)
{
    if (IsServer(connection)) {
        RestoreDatabaseFrom(owner, connection, QString());
        return;
    }
    const QString backup = AskFileName(owner, QStringLiteral("RestoreOpenDialog"), QFileDialog::AcceptOpen, QString());
    if (!backup.isEmpty())
        RestoreDatabaseFrom(owner, connection, backup);
}
