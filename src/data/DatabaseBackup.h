#pragma once

#include <QDateTime>
#include <QString>

struct TConnectionSettings;

// Whole-database copies. Every operation works on files and opens its own
// short-lived connections, so it may run on any thread while the program
// keeps its own connection open. Nothing here ever replaces an existing file.
// Every file made here is readable by the database's users only (see
// DatabaseFilePermissions), and every failure gives its reason in why.

enum class EBackupResult
{
    Done,
    TargetExists, // the chosen file is there already; it was left alone
    Failed        // see the reason; nothing is left behind
};

// Writes a consistent snapshot of the database file to the target: every
// committed change, also those still in the write-ahead log.
EBackupResult BackupDatabaseFile(const QString& databaseFile, const QString& targetFile, QString* why = nullptr);

// Writes a snapshot of a server database to the target as an embedded
// database file, the kind a single desk works on and a restore takes: the
// tables of a new embedded database, holding every row of every table (the
// soft-deleted ones too), all read in one read-only transaction that sees a
// single moment of the server. The file is made under a temporary name and
// renamed when complete, so a failure leaves nothing behind.
EBackupResult BackupServerDatabase(const TConnectionSettings& server, const QString& targetFile,
                                   QString* why = nullptr);

// True when the file is a database of this version of the program: it opens,
// passes the engine's integrity check, carries kSchemaVersion, has exactly the
// tables, columns, keys and indexes that CreateDatabase makes, and at least
// one live user. Never writes to the file.
bool IsKavrelDatabaseFile(const QString& fileName, QString* why = nullptr);

// "BDB" + the time as "yyyyMMddhhmmss" + ".mdb".
QString RestoredDatabaseFileName(const QDateTime& when);

// Copies a backup into the database folder as a new file named after the
// time, checks the copy as IsKavrelDatabaseFile does (a backup of an earlier
// version is brought up to date in the copy first), then points "DBName" of
// the settings file at it. A foreign, damaged or newer file ("Not a backup of
// this program: table Reservation lacks column SecurityCode"), an existing
// target or a settings file that cannot be written change nothing. Returns
// the new file's name (no folder), or empty text with the reason.
QString RestoreDatabaseFile(const QString& backupFile, const QString& databaseFolder, const QString& configFile,
                            const QDateTime& when, QString* why = nullptr);
