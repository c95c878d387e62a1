#pragma once

#include <QDateTime>
#include <QString>

class QWidget;
struct TConnectionSettings;

// The "Maintenance" commands Backup Database and Restore Database. Both work
// on whole files beside the open connection, which stays as it is: a restored
// database is opened at the next start. The copy runs on a thread of its own
// under a progress dialog, so the window keeps painting on a large database.
// Every outcome is told in a message box owned by the given window. A server
// database is backed up as a snapshot in an embedded database file; it is
// restored by its administrator, not here.

// Asks for the backup file (suggested "Kavrel" + the time) and writes it.
void BackupDatabase(QWidget* owner, const TConnectionSettings& connection);
// Asks for a backup file and restores it for the next start.
void RestoreDatabase(QWidget* owner, const TConnectionSettings& connection);

// The same after the file dialog; true on success.
bool BackupDatabaseTo(QWidget* owner, const TConnectionSettings& connection, const QString& targetFile);
bool RestoreDatabaseFrom(QWidget* owner, const TConnectionSettings& connection, const QString& backupFile,
                         const QDateTime& when = QDateTime::currentDateTime());
