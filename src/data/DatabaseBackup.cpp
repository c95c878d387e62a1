#include "data/DatabaseBackup.h"

#include "core/DatabaseError.h"
#include "data/ConnectionSettings.h"
#include "data/DatabaseCreator.h"
#include "data/MainDataModule.h"
#include "data/SqlDialect.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>

namespace {

const QStringList& KavrelTables()
{
    static const QStringList tables = {
        QStringLiteral("SysUser"),     QStringLiteral("Lookup"),      QStringLiteral("RoomType"),
        QStringLiteral("Room"),        QStringLiteral("Service"),     QStringLiteral("Reservation"),
        QStringLiteral("ReservationRoomGuest"), QStringLiteral("ReservationService"),
        QStringLiteral("RoomOccupation"),       QStringLiteral("NameCount"),
        QStringLiteral("ReservationChange")};
    return tables;
}

// The schema version that added a table; the tables not named here are version 1's.
int VersionThatAdded(const QString& table)
{
    return table.compare(QLatin1String("ReservationChange"), Qt::CaseInsensitive) == 0 ? 2 : 1;
}

// Columns added to a table after version 1, by the version that added them.
int VersionThatAdded(const QString& table, const QString& column)
{
    return table.compare(QLatin1String("Reservation"), Qt::CaseInsensitive) == 0
                   && column.compare(QLatin1String("SearchKey"), Qt::CaseInsensitive) == 0
               ? 3
               : 1;
}

void SetWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

// A connection of its own to one database file, on the calling thread, for
// the life of the object.
class TFileConnection
{
public:
    explicit TFileConnection(const QString& fileName)
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("kavrel-file-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(fileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~TFileConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    TFileConnection(const TFileConnection&) = delete;
    TFileConnection& operator=(const TFileConnection&) = delete;

    bool IsOpen() const { return m_error.isEmpty(); }
    QString Error() const { return m_error; }
    QSqlDatabase Database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    QString m_error;
};

QString ExistsReason(const QString& fileName)
{
    return QStringLiteral("A file of that name exists: %1").arg(fileName);
}

// Creates the file, empty, failing when it exists: the one check that cannot
// race with another writer. Only the database's users may read it, from the
// first byte on (the umask can only narrow what is asked for).
EBackupResult ReserveNewFile(const QString& fileName, QString* why)
{
    QFile file(fileName);
    if (file.exists()) {
        SetWhy(why, ExistsReason(fileName));
        return EBackupResult::TargetExists;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   DatabaseFilePermissions(QFileInfo(fileName).absolutePath()))) {
        if (file.exists()) {
            SetWhy(why, ExistsReason(fileName));
            return EBackupResult::TargetExists;
        }
        SetWhy(why, QStringLiteral("%1 cannot be created: %2").arg(fileName, file.errorString()));
        return EBackupResult::Failed;
    }
    file.close();
    if (!RestrictDatabaseFile(fileName, why)) {
        QFile::remove(fileName);
        return EBackupResult::Failed;
    }
    return EBackupResult::Done;
}

void RemoveDatabaseFiles(const QString& fileName)
{
    QFile::remove(fileName);
    QFile::remove(fileName + QStringLiteral("-wal"));
    QFile::remove(fileName + QStringLiteral("-shm"));
    QFile::remove(fileName + QStringLiteral("-journal"));
}

bool CopyIntoReservedFile(const QString& source, const QString& target, QString* why)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        SetWhy(why, QStringLiteral("%1 cannot be read: %2").arg(source, in.errorString()));
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        SetWhy(why, QStringLiteral("%1 cannot be written: %2").arg(target, out.errorString()));
        return false;
    }
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            SetWhy(why, QStringLiteral("%1 cannot be read: %2").arg(source, in.errorString()));
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            SetWhy(why, QStringLiteral("%1 cannot be written: %2").arg(target, out.errorString()));
            return false;
        }
    }
    if (!out.flush()) {
        SetWhy(why, QStringLiteral("%1 cannot be written: %2").arg(target, out.errorString()));
        return false;
    }
    return true;
}

// A name beside the target for the file while it is being written; the
// rename to the target is then on one file system.
QString PartFileName(const QString& target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".part");
}

// Copies every row of one table from the server into the file, by the file's
// own column names. Date-time values take the embedded engine's text form.
bool CopyTable(TMainDataModule& server, const QSqlDatabase& file, const TSqlDialect& fileDialect,
               const QString& table, QString* why)
{
    const QSqlRecord columns = file.record(table);
    if (columns.isEmpty()) {
        SetWhy(why, QStringLiteral("The table %1 is missing.").arg(table));
        return false;
    }
    QStringList names;
    QStringList marks;
    for (int i = 0; i < columns.count(); ++i) {
        names << columns.fieldName(i);
        marks << QStringLiteral("?");
    }
    QSqlQuery insert(file);
    if (!insert.prepare(QStringLiteral("Insert Into %1(%2) Values(%3)")
                            .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))))) {
        SetWhy(why, insert.lastError().text());
        return false;
    }
    QSqlQuery rows = server.NewQuery();
    server.RunSelect(rows, QStringLiteral("Select %1 From %2").arg(names.join(QStringLiteral(", ")), table));
    while (rows.next()) {
        for (int i = 0; i < names.size(); ++i) {
            QVariant value = rows.value(i);
            if (!value.isNull() && value.metaType().id() == QMetaType::QDateTime)
                value = fileDialect.DateTimeValue(value.toDateTime());
            insert.bindValue(i, value);
        }
        if (!insert.exec()) {
            SetWhy(why, insert.lastError().text());
            return false;
        }
    }
    // A result cut off halfway (a lost connection) ends like a complete one.
    if (rows.lastError().type() != QSqlError::NoError) {
        SetWhy(why, rows.lastError().text());
        return false;
    }
    return true;
}

// The rows of every table of the server, read in one snapshot, into the
// file's empty tables, written in one transaction.
bool CopyServerRows(const TConnectionSettings& serverSettings, const QString& fileName, QString* why)
{
    TMainDataModule server(serverSettings);
    if (!server.ConnectDatabase()) {
        SetWhy(why, server.LastConnectError());
        return false;
    }
    TFileConnection file(fileName);
    if (!file.IsOpen()) {
        SetWhy(why, file.Error());
        return false;
    }
    QSqlDatabase target = file.Database();
    {
        // One self-contained file: no write-ahead log beside it.
        QSqlQuery pragma(target);
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))) {
            SetWhy(why, pragma.lastError().text());
            return false;
        }
    } // the pragma's answer row is let go, so it cannot hold up the commit
    if (!target.transaction()) {
        SetWhy(why, target.lastError().text());
        return false;
    }
    const std::unique_ptr<TSqlDialect> fileDialect = TSqlDialect::Create(TConnectionSettings::EEngine::SQLite);
    QSqlQuery snapshot = server.NewQuery();
    bool done = false;
    try {
        // Every table is read as of the same moment.
        server.RunCommand(snapshot, server.Dialect().BeginSnapshotStatement());
        done = true;
        for (const QString& table : KavrelTables()) {
            if (!CopyTable(server, target, *fileDialect, table, why)) {
                done = false;
                break;
            }
        }
        server.RunCommand(snapshot, done ? QStringLiteral("Commit") : QStringLiteral("Rollback"));
    } catch (const EDatabaseError& error) {
        SetWhy(why, error.Message());
        done = false;
    }
    if (done && !target.commit()) {
        SetWhy(why, target.lastError().text());
        done = false;
    }
    if (!done)
        target.rollback();
    return done;
}

// --- What a file holds, against what this version creates -----------------

// One column as the engine describes it: type, Not Null, default, key.
struct TColumn
{
    QString Name;
    QString Declaration;
};

struct TIndex
{
    QString Name;
    QString Table;
    bool Unique = false;
    QStringList Columns;
    QString Statement;  // as created; empty for a key declared with its table
    QString Definition; // comparable: the statement, or the key's columns
};

struct TSchema
{
    int Version = 0;
    QStringList Tables;                     // as spelled, in the file's order
    QHash<QString, QString> TableDefinition; // by folded name
    QHash<QString, QList<TColumn>> Columns; // by folded table name
    QList<TIndex> Indexes;
    QStringList Others; // triggers and views, as "trigger Name"
};

QString Folded(const QString& name)
{
    return name.toCaseFolded();
}

// A statement's text with its letters folded and its blanks evened out, so
// that only a real difference of two definitions counts.
QString Comparable(const QString& statement)
{
    return statement.simplified().toCaseFolded();
}

bool Fail(QString* why, const QSqlQuery& query)
{
    SetWhy(why, query.lastError().text());
    return false;
}

bool ReadColumns(const QSqlDatabase& db, const QString& table, QList<TColumn>& columns, QString* why)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("Select name, type, \"notnull\", dflt_value, pk From pragma_table_info(?)")))
        return Fail(why, query);
    query.addBindValue(table);
    if (!query.exec())
        return Fail(why, query);
    while (query.next()) {
        QString declaration = query.value(1).toString();
        if (query.value(2).toInt() != 0)
            declaration += QStringLiteral(" Not Null");
        if (!query.value(3).isNull())
            declaration += QStringLiteral(" Default ") + query.value(3).toString();
        if (query.value(4).toInt() != 0)
            declaration += QStringLiteral(" Primary Key");
        columns.append({query.value(0).toString(), declaration});
    }
    return true;
}

bool ReadIndexes(const QSqlDatabase& db, const QString& table, const QHash<QString, QString>& statements,
                 QList<TIndex>& indexes, QString* why)
{
    QSqlQuery list(db);
    list.setForwardOnly(true);
    if (!list.prepare(QStringLiteral("Select name, \"unique\" From pragma_index_list(?)")))
        return Fail(why, list);
    list.addBindValue(table);
    if (!list.exec())
        return Fail(why, list);
    QList<TIndex> found;
    while (list.next())
        found.append({list.value(0).toString(), table, list.value(1).toInt() != 0, {}, {}, {}});
    list.finish();
    for (TIndex& index : found) {
        QSqlQuery info(db);
        info.setForwardOnly(true);
        if (!info.prepare(QStringLiteral("Select name From pragma_index_info(?) Order By seqno")))
            return Fail(why, info);
        info.addBindValue(index.Name);
        if (!info.exec())
            return Fail(why, info);
        while (info.next())
            index.Columns << info.value(0).toString();
        // A key declared with the table has no statement of its own.
        index.Statement = statements.value(Folded(index.Name));
        index.Definition = index.Statement.isEmpty()
                               ? QStringLiteral("key (%1)").arg(index.Columns.join(QStringLiteral(", ")))
                               : Comparable(index.Statement);
        indexes.append(index);
    }
    return true;
}

bool ReadSchema(const QSqlDatabase& db, TSchema& schema, QString* why)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return Fail(why, query);
    schema.Version = query.value(0).toInt();
    query.finish();

    // The engine's own tables (statistics and the like) are no part of the schema.
    if (!query.exec(QStringLiteral("Select type, name, sql From sqlite_master "
                                   "Where name Not Like 'sqlite\\_%' Escape '\\'")))
        return Fail(why, query);
    QHash<QString, QString> indexStatements;
    while (query.next()) {
        const QString type = query.value(0).toString();
        const QString name = query.value(1).toString();
        if (type == QLatin1String("table")) {
            schema.Tables << name;
            schema.TableDefinition.insert(Folded(name), Comparable(query.value(2).toString()));
        } else if (type == QLatin1String("index")) {
            indexStatements.insert(Folded(name), query.value(2).toString());
        } else {
            schema.Others << type + QLatin1Char(' ') + name;
        }
    }
    query.finish();
    for (const QString& table : std::as_const(schema.Tables)) {
        if (!ReadColumns(db, table, schema.Columns[Folded(table)], why)
            || !ReadIndexes(db, table, indexStatements, schema.Indexes, why))
            return false;
    }
    return true;
}

// The schema that this version creates, read from a scratch database made by
// the creation function itself: the schema is written down in one place.
bool ExpectedSchema(TSchema& schema, QString* why)
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        SetWhy(why, QStringLiteral("No scratch folder can be made: %1").arg(scratch.errorString()));
        return false;
    }
    const QString file = scratch.filePath(QStringLiteral("schema.mdb"));
    try {
        CreateDatabase(TConnectionSettings::ForSqliteFile(file), ECreateContent::SchemaOnly);
    } catch (const EDatabaseError& error) {
        SetWhy(why, error.Message());
        return false;
    }
    TFileConnection connection(file);
    if (!connection.IsOpen()) {
        SetWhy(why, connection.Error());
        return false;
    }
    return ReadSchema(connection.Database(), schema, why);
}

// How a message names an index: the keys by what they keep unique.
QString Describe(const TIndex& index)
{
    if (index.Name.compare(QLatin1String("UX_RoomOccupation_RoomNight"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("the unique key on room and night");
    if (index.Name.endsWith(QLatin1String("_LiveID"), Qt::CaseInsensitive))
        return QStringLiteral("the unique key on the ID of live rows");
    if (index.Unique)
        return QStringLiteral("the unique key %1 on %2").arg(index.Name, index.Columns.join(QStringLiteral(", ")));
    return QStringLiteral("the index %1").arg(index.Name);
}

const TIndex* FindIndex(const QList<TIndex>& indexes, const QString& name)
{
    const auto found = std::find_if(indexes.begin(), indexes.end(), [&](const TIndex& index) {
        return index.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == indexes.end() ? nullptr : &*found;
}

const TColumn* FindColumn(const QList<TColumn>& columns, const QString& name)
{
    const auto found = std::find_if(columns.begin(), columns.end(), [&](const TColumn& column) {
        return column.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == columns.end() ? nullptr : &*found;
}

enum class EPlainIndexes
{
    Compared,
    Ignored // an earlier version's, still to be brought up to date
};

// The first way in which the file's schema differs from this version's, or
// empty text when it is the same: every table, column, key and index. A file
// of an earlier version may lack the tables that later versions added.
QString FirstDifference(const TSchema& file, const TSchema& expected, EPlainIndexes plain)
{
    const auto counted = [plain](const TIndex& index) { return index.Unique || plain == EPlainIndexes::Compared; };
    for (const QString& table : expected.Tables) {
        const QString key = Folded(table);
        if (!file.Columns.contains(key) && VersionThatAdded(table) > std::max(file.Version, 1))
            continue;
        if (!file.Columns.contains(key))
            return QStringLiteral("table %1 is missing").arg(table);
        const QList<TColumn>& columns = file.Columns.value(key);
        bool columnsOfLaterVersion = false; // an earlier version's table: its definition differs too
        for (const TColumn& column : expected.Columns.value(key)) {
            const TColumn* found = FindColumn(columns, column.Name);
            if (!found && VersionThatAdded(table, column.Name) > std::max(file.Version, 1)) {
                columnsOfLaterVersion = true;
                continue;
            }
            if (!found)
                return QStringLiteral("table %1 lacks column %2").arg(table, column.Name);
            if (Comparable(found->Declaration) != Comparable(column.Declaration))
                return QStringLiteral("column %1 of table %2 is \"%3\" where this program has \"%4\"")
                    .arg(column.Name, table, found->Declaration, column.Declaration);
        }
        for (const TColumn& column : columns) {
            if (!FindColumn(expected.Columns.value(key), column.Name))
                return QStringLiteral("table %1 has a column %2 that this program does not know")
                    .arg(table, column.Name);
        }
        for (const TIndex& index : expected.Indexes) {
            if (Folded(index.Table) != key || !counted(index))
                continue;
            const TIndex* found = FindIndex(file.Indexes, index.Name);
            if (!found && columnsOfLaterVersion)
                continue; // the index of a column the upgrade adds
            if (!found)
                return QStringLiteral("table %1 lacks %2").arg(table, Describe(index));
            if (found->Definition != index.Definition || found->Unique != index.Unique)
                return QStringLiteral("%1 of table %2 is defined otherwise").arg(Describe(index), table);
        }
        for (const TIndex& index : file.Indexes) {
            if (Folded(index.Table) == key && counted(index) && !FindIndex(expected.Indexes, index.Name))
                return QStringLiteral("table %1 has %2, which this program does not make").arg(table, Describe(index));
        }
        // What the columns do not show: constraints, the kind of table.
        if (!columnsOfLaterVersion && file.TableDefinition.value(key) != expected.TableDefinition.value(key))
            return QStringLiteral("table %1 is defined otherwise").arg(table);
    }
    for (const QString& table : file.Tables) {
        if (!expected.Columns.contains(Folded(table)))
            return QStringLiteral("it has a table %1 that this program does not make").arg(table);
    }
    if (!file.Others.isEmpty())
        return QStringLiteral("it has a %1 that this program does not make").arg(file.Others.constFirst());
    return {};
}

const QString kNotOurs = QStringLiteral("Not a backup of this program: ");

// Runs an upgrade step's statements on the file in one transaction.
bool RunUpgrade(QSqlDatabase& db, const QStringList& statements, QString* why)
{
    if (!db.transaction()) {
        SetWhy(why, db.lastError().text());
        return false;
    }
    QSqlQuery query(db);
    for (const QString& statement : std::as_const(statements)) {
        if (!query.exec(statement)) {
            SetWhy(why, QStringLiteral("The backup cannot be brought up to date: %1").arg(query.lastError().text()));
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        SetWhy(why, db.lastError().text());
        return false;
    }
    return true;
}

// Files made before the schema carried its version (0) have the tables,
// columns and unique keys of version 1; their plain indexes may be those of
// earlier builds, which covering indexes replaced. This brings them to
// version 1: the old indexes go, the missing plain ones of version 1's tables
// are made as the creation function makes them.
static_assert(kSchemaVersion == 3, "a new schema version brings its own upgrade step");
const char* const kRetiredIndexes[] = {"IX_Reservation_CheckOutDate", "IX_RoomOccupation_BookTime"};

bool UpgradeFromUnmarked(QSqlDatabase& db, const TSchema& file, const TSchema& expected, QString* why)
{
    QStringList statements;
    for (const char* retired : kRetiredIndexes) {
        if (FindIndex(file.Indexes, QLatin1String(retired)))
            statements << QStringLiteral("Drop Index %1").arg(QLatin1String(retired));
    }
    for (const TIndex& index : expected.Indexes) {
        if (!index.Unique && !FindIndex(file.Indexes, index.Name) && file.Columns.contains(Folded(index.Table)))
            statements << index.Statement;
    }
    statements << TSqlDialect::Create(TConnectionSettings::EEngine::SQLite)->SchemaVersionStatement(1);
    return RunUpgrade(db, statements, why);
}

// Version 2 added the change log of the reservations. A desk of this version
// that opened an unmarked file made it already (and left the number alone).
bool UpgradeFromVersion1(QSqlDatabase& db, const TSchema& file, const TSchema&, QString* why)
{
    const std::unique_ptr<TSqlDialect> dialect = TSqlDialect::Create(TConnectionSettings::EEngine::SQLite);
    QStringList statements;
    if (!file.Columns.contains(Folded(QStringLiteral("ReservationChange"))))
        statements << ChangeLogStatements(*dialect);
    statements << dialect->SchemaVersionStatement(2);
    return RunUpgrade(db, statements, why);
}

// The statistics indexes came without a new schema version (see StatisticsIndexStatements):
// a file of this version may lack them. A copy being brought up to date gets
// them; a file checked as it stands is held to the rest of the schema only,
// since the program adds them to a database it opens.
bool AllowForStatisticsIndexes(QSqlDatabase& db, TSchema& file, TSchema& expected, bool bringUpToDate, QString* why)
{
    QStringList missing;
    for (const TIndexStatement& index : StatisticsIndexStatements()) {
        if (FindIndex(file.Indexes, index.Name))
            continue;
        missing << index.Statement;
        if (!bringUpToDate)
            expected.Indexes.removeIf([&](const TIndex& i) { return i.Name.compare(index.Name, Qt::CaseInsensitive) == 0; });
    }
    if (!bringUpToDate || missing.isEmpty())
        return true;
    QSqlQuery query(db);
    for (const QString& statement : std::as_const(missing)) {
        if (!query.exec(statement)) {
            SetWhy(why, QStringLiteral("The backup cannot be brought up to date: %1").arg(query.lastError().text()));
            return false;
        }
    }
    file = TSchema();
    return ReadSchema(db, file, why);
}

// Each step brings a file from its version to the next one.
struct TUpgradeStep
{
    int From;
    bool (*Run)(QSqlDatabase& db, const TSchema& file, const TSchema& expected, QString* why);
};
// Version 3 added the search key of the reservations, empty here: the
// program fills it when it opens the database.
bool UpgradeFromVersion2(QSqlDatabase& db, const TSchema& file, const TSchema&, QString* why)
{
    const std::unique_ptr<TSqlDialect> dialect = TSqlDialect::Create(TConnectionSettings::EEngine::SQLite);
    QStringList statements;
    const QList<TColumn> reservation = file.Columns.value(Folded(QStringLiteral("Reservation")));
    if (std::none_of(reservation.begin(), reservation.end(),
                     [](const TColumn& c) { return Folded(c.Name) == Folded(QStringLiteral("SearchKey")); }))
        statements << SearchKeyStatements(*dialect);
    statements << dialect->SchemaVersionStatement(3);
    return RunUpgrade(db, statements, why);
}

const TUpgradeStep kUpgradeSteps[] = {
    {0, &UpgradeFromUnmarked}, {1, &UpgradeFromVersion1}, {2, &UpgradeFromVersion2}};

enum class ECheck
{
    AsItStands,
    BringUpToDate // an earlier version is brought up to this one, in the file checked
};

// The file is a database of this version with a user who can log in; with
// BringUpToDate an earlier version's file is made one first.
bool CheckDatabaseFile(const QString& fileName, ECheck mode, QString* why)
{
    if (!QFileInfo(fileName).isFile()) {
        SetWhy(why, QStringLiteral("The file %1 does not exist.").arg(fileName));
        return false;
    }
    if (QFileInfo(fileName).size() == 0) {
        SetWhy(why, kNotOurs + QStringLiteral("the file is empty"));
        return false;
    }
    TSchema expected;
    if (!ExpectedSchema(expected, why))
        return false;
    TFileConnection connection(fileName);
    if (!connection.IsOpen()) {
        SetWhy(why, connection.Error());
        return false;
    }
    QSqlDatabase db = connection.Database();
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("Pragma integrity_check")) || !query.next()
            || query.value(0).toString() != QLatin1String("ok")) {
            SetWhy(why, kNotOurs + (query.lastError().isValid() ? query.lastError().databaseText()
                                                                : query.value(0).toString()));
            return false;
        }
    }
    TSchema schema;
    if (!ReadSchema(db, schema, why)) {
        SetWhy(why, kNotOurs + (why ? *why : QString()));
        return false;
    }
    if (schema.Version > kSchemaVersion) {
        SetWhy(why, QStringLiteral("The backup is of database version %1, made by a newer version of this program; "
                                   "this version works on database version %2.")
                        .arg(schema.Version)
                        .arg(kSchemaVersion));
        return false;
    }
    if (schema.Version < 0) {
        SetWhy(why, kNotOurs + QStringLiteral("it names database version %1").arg(schema.Version));
        return false;
    }
    while (schema.Version < kSchemaVersion) {
        const auto step = std::find_if(std::begin(kUpgradeSteps), std::end(kUpgradeSteps),
                                       [&](const TUpgradeStep& s) { return s.From == schema.Version; });
        if (mode != ECheck::BringUpToDate || step == std::end(kUpgradeSteps)) {
            SetWhy(why, QStringLiteral("The file is of database version %1; this version of the program works on "
                                       "database version %2.")
                            .arg(schema.Version)
                            .arg(kSchemaVersion));
            return false;
        }
        // The step may assume the tables of its version.
        if (const QString difference = FirstDifference(schema, expected, EPlainIndexes::Ignored);
            !difference.isEmpty()) {
            SetWhy(why, kNotOurs + difference);
            return false;
        }
        const int from = schema.Version;
        if (!step->Run(db, schema, expected, why))
            return false;
        schema = TSchema();
        if (!ReadSchema(db, schema, why))
            return false;
        if (schema.Version <= from) { // a step that did not mark its work: stop rather than loop
            SetWhy(why, QStringLiteral("The backup was not brought up from database version %1.").arg(from));
            return false;
        }
    }
    if (!AllowForStatisticsIndexes(db, schema, expected, mode == ECheck::BringUpToDate, why))
        return false;
    if (const QString difference = FirstDifference(schema, expected, EPlainIndexes::Compared); !difference.isEmpty()) {
        SetWhy(why, kNotOurs + difference);
        return false;
    }
    QSqlQuery users(db);
    users.setForwardOnly(true);
    if (!users.exec(QStringLiteral("Select Count(*) From SysUser Where IsDelete = 0")) || !users.next()) {
        SetWhy(why, users.lastError().text());
        return false;
    }
    if (users.value(0).toInt() < 1) {
        SetWhy(why, QStringLiteral("The backup has no user who could log in."));
        return false;
    }
    return true;
}

} // namespace

EBackupResult BackupServerDatabase(const TConnectionSettings& server, const QString& targetFile, QString* why)
{
    const QString target = QFileInfo(targetFile).absoluteFilePath();
    if (QFileInfo::exists(target)) {
        SetWhy(why, ExistsReason(target));
        return EBackupResult::TargetExists;
    }
    if (!QFileInfo(target).absoluteDir().exists()) {
        SetWhy(why, QStringLiteral("The folder %1 does not exist.").arg(QFileInfo(target).absolutePath()));
        return EBackupResult::Failed;
    }
    const QString part = PartFileName(target);
    bool done = false;
    try {
        CreateDatabase(TConnectionSettings::ForSqliteFile(part), ECreateContent::SchemaOnly);
        done = CopyServerRows(server, part, why) && IsKavrelDatabaseFile(part, why);
    } catch (const EDatabaseError& error) {
        SetWhy(why, error.Message());
    }
    if (!done) {
        RemoveDatabaseFiles(part);
        return EBackupResult::Failed;
    }
    // The rename never replaces a file: one made meanwhile under the
    // target's name is kept, and this copy goes.
    QFile complete(part);
    if (!complete.rename(target)) {
        const bool exists = QFileInfo::exists(target);
        SetWhy(why, exists ? ExistsReason(target)
                           : QStringLiteral("%1 cannot be renamed to %2: %3").arg(part, target, complete.errorString()));
        RemoveDatabaseFiles(part);
        return exists ? EBackupResult::TargetExists : EBackupResult::Failed;
    }
    return EBackupResult::Done;
}

EBackupResult BackupDatabaseFile(const QString& databaseFile, const QString& targetFile, QString* why)
{
    if (!QFileInfo(databaseFile).isFile()) {
        SetWhy(why, QStringLiteral("The database file %1 does not exist.").arg(databaseFile));
        return EBackupResult::Failed;
    }
    const QString target = QFileInfo(targetFile).absoluteFilePath();
    if (const EBackupResult reserved = ReserveNewFile(target, why); reserved != EBackupResult::Done)
        return reserved;

    bool done = false;
    {
        TFileConnection connection(databaseFile);
        if (!connection.IsOpen()) {
            SetWhy(why, connection.Error());
        } else {
            // A read of its own: the snapshot holds every committed change,
            // also those not yet folded from the write-ahead log into the file.
            // The engine writes into the reserved, empty target.
            QSqlQuery query(connection.Database());
            done = query.prepare(QStringLiteral("VACUUM INTO ?"));
            if (done) {
                query.addBindValue(target);
                done = query.exec();
            }
            if (!done)
                SetWhy(why, query.lastError().text());
        }
    }
    if (!done) {
        RemoveDatabaseFiles(target);
        return EBackupResult::Failed;
    }
    return EBackupResult::Done;
}

bool IsKavrelDatabaseFile(const QString& fileName, QString* why)
{
    return CheckDatabaseFile(fileName, ECheck::AsItStands, why);
}

QString RestoredDatabaseFileName(const QDateTime& when)
{
    return QStringLiteral("BDB%1.mdb").arg(when.toString(QStringLiteral("yyyyMMddhhmmss")));
}

QString RestoreDatabaseFile(const QString& backupFile, const QString& databaseFolder, const QString& configFile,
                            const QDateTime& when, QString* why)
{
    const QString name = RestoredDatabaseFileName(when);
    const QString target = QFileInfo(databaseFolder + QLatin1Char('/') + name).absoluteFilePath();
    if (ReserveNewFile(target, why) != EBackupResult::Done)
        return {};
    // The copy is checked and brought up to date rather than the chosen file,
    // which stays as it is (and may sit on a read-only medium).
    if (!CopyIntoReservedFile(backupFile, target, why) || !CheckDatabaseFile(target, ECheck::BringUpToDate, why)) {
        RemoveDatabaseFiles(target);
        return {};
    }
    QSettings config(configFile, QSettings::IniFormat);
    config.setValue(QStringLiteral("Config/DBName"), name);
    config.sync();
    if (config.status() != QSettings::NoError) {
        SetWhy(why, QStringLiteral("The settings file %1 cannot be written.").arg(configFile));
        RemoveDatabaseFiles(target);
        return {};
    }
    return name;
}
