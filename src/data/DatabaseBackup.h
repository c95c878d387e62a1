#pragma once

#include <QDateTime>
#include <QString>

struct TConnectionSettings;

// Whole-database copies. Every operation works on files and opens its own
// short-lived connections, so it may run on any thread while the program
// keeps its own connection open. Nothing here ever replaces an existing file.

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

// True when the file is one of this system's databases: it opens, passes
// the engine's integrity check, has the ten tables and at least one live user.
bool IsKavrelDatabaseFile(const QString& fileName, QString* why = nullptr);

// "BDB" + the time as "yyyyMMddhhmmss" + ".mdb".
QString RestoredDatabaseFileName(const QDateTime& when);

// Copies a checked backup into the database folder as a new file named after
// the time, then points "DBName" of the settings file at it, for the next
// start. A foreign or damaged file, an existing target or a settings file
// that cannot be written change nothing. Returns the new file's name (no
// folder), or empty text with the reason.
QString RestoreDatabaseFile(const QString& backupFile, const QString& databaseFolder, const QString& configFile,
                            const QDateTime& when, QString* why = nullptr);
