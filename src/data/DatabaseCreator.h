#pragma once

#include "data/ConnectionSettings.h"

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

class TFrameManager;
class TMainDataModule;
class TSqlDialect;

// The fixed ID of the system user "Admin", who can never be deleted.
inline const QString kSystemUserID = QStringLiteral("{0CB966CE-97FC-4E06-8E42-BC7946880687}");

// The version of the tables, columns and indexes that CreateDatabase makes,
// kept in the embedded database file's header. Files made before the number
// was kept carry 0; a change of the schema raises it, and restore brings a
// backup of an earlier version up to this one. Version 2 added the change
// log of the reservations (table ReservationChange).
inline constexpr int kSchemaVersion = 3;

enum class ECreateContent
{
    FirstRows,  // the system user and the first lookups: a database to work in
    SchemaOnly  // no row at all: a database to copy another one's rows into
};

// Creates a new database: the eleven tables with their keys and indexes, the
// system user "Admin" (empty password) and the first service types and pay
// methods, marked with kSchemaVersion. An embedded database file gets the
// permissions of DatabaseFilePermissions before anything is written to it.
// Refuses to touch an existing database. Throws EDatabaseError.
void CreateDatabase(const TConnectionSettings& settings, ECreateContent content = ECreateContent::FirstRows);

// The change log of the reservations: its table and indexes, as
// CreateDatabase makes them and as an earlier database gains them.
QStringList ChangeLogStatements(const TSqlDialect& dialect);

// The search key of the reservations (version 3): a column the data manager
// keeps with every save of a reservation (ReservationSearchKey) and its index,
// which finding a booking reads instead of the table. An earlier database
// gains the column empty; FillMissingSearchKeys fills it at open.
QStringList SearchKeyStatements(const TSqlDialect& dialect);

// Brings a database of an earlier version up to this one where that only
// adds: a database without the change log gets its table and indexes, one
// without the search key its column and index, in one transaction (and a
// marked embedded file the number of this version). Several
// desks may start at once: the one that comes second finds the table made.
// Throws EDatabaseError, naming the database and the engine's reason, when
// the table is missing and cannot be made (a user without the right to
// create tables on the server).
void UpgradeDatabase(TMainDataModule& dataModule);
// The covering indexes of the statistics report, as name and statement
// ("Create Index If Not Exists ..."). They came after schema version 1
// without a change of its tables, so a database of that version may lack
// them: CreateDatabase makes them, AddMissingStatisticsIndexes adds them to a
// database the program opens, and a restored copy gets them.
struct TIndexStatement
{
    QString Name;
    QString Statement;
};
QList<TIndexStatement> StatisticsIndexStatements();

// Makes the statistics indexes a database lacks. A database that refuses
// (a server user without the right to make indexes, a full disk) works on
// without them, only slower: the failure is passed over.
void AddMissingStatisticsIndexes(TMainDataModule& dataModule);

// Database files hold card numbers, security codes and password hashes, so
// only the people who work on the database may read them: the file's owner
// (0600), or also the folder's group (0660) when the folder is shared by
// several accounts through its group (the set-group-ID bit on the folder).
QFileDevice::Permissions DatabaseFilePermissions(const QString& folder);

// Gives an existing file the permissions of its folder's database files,
// whatever the process's umask. False, with the system's reason, when the
// file system refuses.
bool RestrictDatabaseFile(const QString& fileName, QString* why = nullptr);

// Adds a small demo hotel through the data manager: room types, rooms,
// services, and reservations from last month to next month in every status.
// Deterministic for a given day.
void AddDemoHotel(TFrameManager& manager);
