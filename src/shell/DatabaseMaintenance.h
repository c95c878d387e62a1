#pragma once

#include "core/Clock.h"

#include <QDateTime>
#include <QString>

class QWidget;
class TFrameManager;
struct TConnectionSettings;

// The "Maintenance" commands Backup Database and Restore Database. The copy
// runs on a thread of its own under a progress dialog, so the window keeps
// painting on a large database. Every outcome is told in a message box owned
// by the given window, a failure with its reason. A server database is backed
// up as a snapshot in an embedded database file; it is restored by its
// administrator, not here.
//
// A restore moves the session onto the restored copy at once: the data
// manager's connection is opened on it and its users are read again, so
// nothing is saved any more on the file it replaced. The logged-in user goes
// on working when the restored database has the same live user; otherwise
// the login dialog asks who works on it.

enum class ERestoreOutcome
{
    NotRestored, // cancelled, refused or failed: the session goes on as it was
    Restored,    // the session works on the restored database from now on
    SessionEnded // restored, but nobody works on it here: the session must end
};

// Asks for the backup file (suggested "Kavrel" + the time) and writes it.
void BackupDatabase(QWidget* owner, const TConnectionSettings& connection);
// Asks for a backup file and restores it.
ERestoreOutcome RestoreDatabase(QWidget* owner, TFrameManager& manager);

// The same after the file dialog.
bool BackupDatabaseTo(QWidget* owner, const TConnectionSettings& connection, const QString& targetFile);
ERestoreOutcome RestoreDatabaseFrom(QWidget* owner, TFrameManager& manager, const QString& backupFile,
                                    const QDateTime& when = ClockNow());
