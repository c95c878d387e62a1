#pragma once

#include "data/ConnectionSettings.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class QSqlDatabase;
class QSqlError;
class TRowReader;

// The pieces of SQL and connection handling that differ between engines.
// The data manager writes every statement once, asking the dialect only for
// these pieces; nothing else in the program asks which engine is in use.
class TSqlDialect
{
public:
    enum class EColumnKind { Text, Integer, Float, DateTime };

    virtual ~TSqlDialect() = default;

    static std::unique_ptr<TSqlDialect> Create(TConnectionSettings::EEngine engine);

    // Qt driver name ("QSQLITE", "QPSQL").
    virtual QString DriverName() const = 0;

    // Sets database name, host and options before the connection opens.
    // Returns false, with the reason, when there is nothing to open.
    virtual bool Prepare(QSqlDatabase& db, const TConnectionSettings& settings, QString* why) const = 0;

    // Makes the empty store that a new database is created in (the file of the
    // embedded engine); refuses one that already exists.
    virtual bool CreateStorage(const TConnectionSettings& settings, QString* why) const = 0;

    // Removes what CreateStorage made, after a creation failed halfway.
    virtual void RemoveStorage(const TConnectionSettings& settings) const = 0;

    // Runs once after the connection opened (session settings, functions).
    virtual bool AfterOpen(QSqlDatabase& db, QString* why) const = 0;

    // The value to bind for a date-time column: the moment's own calendar day
    // and wall-clock time, with no time zone in it, so that every desk stores
    // the same day whatever its zone or the server's. A moment without a date
    // binds NULL; one that its desk's zone skips (a daylight-saving gap)
    // still binds its day and time.
    virtual QVariant DateTimeValue(const QDateTime& moment) const = 0;

    // A select term that reads a date-time column as "yyyy-mm-dd hh:mm:ss"
    // text under the column's own name: read as text, the value takes no zone
    // on its way to the desk either.
    virtual QString DateTimeText(const QString& column) const = 0;

    // Case-insensitive comparisons (for every letter, not only ASCII) of a
    // column with one bound value: "col = ?" and "col Like ?". A user's % and _
    // act as wildcards of Like; no other character is special.
    virtual QString TextEquals(const QString& column) const = 0;
    virtual QString TextLike(const QString& column) const = 0;
    // Whether a text column holds the bound text, exactly as it stands (no
    // wildcards, every letter's case counted).
    virtual QString TextContains(const QString& column) const = 0;

    // An Order By term that sorts text case-insensitively.
    virtual QString TextOrder(const QString& column) const = 0;

    // Number of day boundaries from one date-time expression to another.
    virtual QString DayDifference(const QString& from, const QString& to) const = 0;

    // The Julian day number of a date-time expression's calendar day (as
    // QDate::toJulianDay() counts it), whatever its time of day.
    virtual QString DayNumber(const QString& moment) const = 0;
    // The calendar day of a date-time expression as "yyyy-mm-dd" text.
    virtual QString DayText(const QString& moment) const = 0;

    // A bound date-time where no column gives it its type, as in a Values
    // list that a statement compares date-time columns with.
    virtual QString DateTimeParameter() const = 0;

    // Whether the engine groups rows by sorting them all, having no hashed
    // grouping: a sum over many rows into a few groups then runs faster as
    // a sum per group read from an index.
    virtual bool GroupsBySorting() const = 0;

    // A select that gives a row when an index of the bound name exists.
    virtual QString IndexExistsStatement() const = 0;

    // Statement that opens a write transaction.
    virtual QString BeginTransactionStatement() const = 0;

    // Statement that opens a read-only transaction in which every table is
    // read as of one moment (a backup's snapshot).
    virtual QString BeginSnapshotStatement() const = 0;
    // Appended to a select inside a write transaction: holds the rows read
    // until the transaction ends, so no other desk changes them between this
    // desk's check and its write. Empty where a write transaction already
    // holds the whole database.
    virtual QString LockRowsClause() const = 0;

    // Whether an error is a unique-key violation (by the engine's native code).
    virtual bool IsUniqueViolation(const QSqlError& error) const = 0;

    // Whether an error says that another connection's change stood in the way
    // (a deadlock, a serialization failure, a lock not granted in time); the
    // statement and its transaction were given up (by the engine's native code).
    virtual bool IsWriteConflict(const QSqlError& error) const = 0;

    // Whether an error says the engine ended the connection (by its native code).
    virtual bool IsConnectionLost(const QSqlError& error) const = 0;

    // Whether an error says another connection holds the database's write
    // lock and the wait for it ran out (by its native code).
    virtual bool IsBusy(const QSqlError& error) const = 0;

    // The column type of a kind of value in CREATE TABLE.
    virtual QString ColumnType(EColumnKind kind) const = 0;

    // A statement taking a channel and a text that tells the other connections
    // listening on the channel about a change, once the transaction commits.
    // Empty when the engine has no such notices (one desk needs none).
    virtual QString ChangeNoticeStatement() const = 0;

    // A statement that records the schema's version in the database itself,
    // so that a later version of the program knows what it opens. Empty when
    // the engine keeps no such number.
    virtual QString SchemaVersionStatement(int version) const
    {
        Q_UNUSED(version);
        return QString();
    }

    // Runs a select through the engine's own interface on the connection's
    // own handle (the same connection and transaction as Qt SQL's), reading
    // the values straight from the engine with the results Qt SQL gives.
    // Null when the engine has no faster way than Qt SQL, or when these
    // values need the general way; null with *error set when the engine
    // refused the statement.
    virtual std::unique_ptr<TRowReader> OpenFastRows(const QSqlDatabase& db, const QString& statement,
                                                     const QVariantList& values, QSqlError* error) const;

    // The statement that reads that version back; empty alongside an empty
    // SchemaVersionStatement.
    virtual QString SchemaVersionQuery() const { return QString(); }

    // A term that gives the engine's clock, to the second, as the value of a
    // date-time column: the server's on a server (its wall-clock time in its
    // own zone, so every desk's changes share one clock), the desk's own on
    // the embedded engine.
    virtual QString CurrentTimeTerm() const = 0;

protected:
    // "yyyy-mm-dd hh:mm:ss" of the moment's date and time fields as they stand;
    // empty without a date. A null time counts as midnight.
    static QString WallClockText(const QDateTime& moment);
};
