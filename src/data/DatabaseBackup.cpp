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
#include <QUuid>

namespace {

const QStringList& KavrelTables()
{
    static const QStringList tables = {
        QStringLiteral("SysUser"),     QStringLiteral("Lookup"),      QStringLiteral("RoomType"),
        QStringLiteral("Room"),        QStringLiteral("Service"),     QStringLiteral("Reservation"),
        QStringLiteral("ReservationRoomGuest"), QStringLiteral("ReservationService"),
        QStringLiteral("RoomOccupation"),       QStringLiteral("NameCount")};
    return tables;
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

// Creates the file, empty, failing when it exists: the one check that cannot
// race with another writer.
EBackupResult ReserveNewFile(const QString& fileName, QString* why)
{
    QFile file(fileName);
    if (file.exists()) {
        SetWhy(why, QStringLiteral("%1 already exists.").arg(fileName));
        return EBackupResult::TargetExists;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        SetWhy(why, file.errorString());
        return file.exists() ? EBackupResult::TargetExists : EBackupResult::Failed;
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
        SetWhy(why, in.errorString());
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        SetWhy(why, out.errorString());
        return false;
    }
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            SetWhy(why, in.errorString());
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            SetWhy(why, out.errorString());
            return false;
        }
    }
    if (!out.flush()) {
        SetWhy(why, out.errorString());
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

} // namespace

EBackupResult BackupServerDatabase(const TConnectionSettings& server, const QString& targetFile, QString* why)
{
    const QString target = QFileInfo(targetFile).absoluteFilePath();
    if (QFileInfo::exists(target)) {
        SetWhy(why, QStringLiteral("%1 already exists.").arg(target));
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
        SetWhy(why, exists ? QStringLiteral("%1 already exists.").arg(target) : complete.errorString());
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
    if (!QFileInfo(fileName).isFile() || QFileInfo(fileName).size() == 0) {
        SetWhy(why, QStringLiteral("%1 is empty or missing.").arg(fileName));
        return false;
    }
    TFileConnection connection(fileName);
    if (!connection.IsOpen()) {
        SetWhy(why, connection.Error());
        return false;
    }
    QSqlQuery query(connection.Database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("Pragma integrity_check")) || !query.next()
        || query.value(0).toString() != QLatin1String("ok")) {
        SetWhy(why, query.lastError().isValid() ? query.lastError().text() : query.value(0).toString());
        return false;
    }
    query.finish();

    const QStringList tables = connection.Database().tables();
    for (const QString& table : KavrelTables()) {
        if (!tables.contains(table, Qt::CaseInsensitive)) {
            SetWhy(why, QStringLiteral("The table %1 is missing.").arg(table));
            return false;
        }
    }
    if (!query.exec(QStringLiteral("Select Count(*) From SysUser Where IsDelete = 0")) || !query.next()
        || query.value(0).toInt() < 1) {
        SetWhy(why, query.lastError().isValid() ? query.lastError().text() : QStringLiteral("There is no user."));
        return false;
    }
    return true;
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
    // The copy is checked rather than the chosen file, which may sit on a
    // read-only medium; the check never writes to what it opens.
    if (!CopyIntoReservedFile(backupFile, target, why) || !IsKavrelDatabaseFile(target, why)) {
        RemoveDatabaseFiles(target);
        return {};
    }
    QSettings config(configFile, QSettings::IniFormat);
    config.setValue(QStringLiteral("Config/DBName"), name);
    config.sync();
    if (config.status() != QSettings::NoError) {
        SetWhy(why, QStringLiteral("%1 cannot be written.").arg(configFile));
        RemoveDatabaseFiles(target);
        return {};
    }
    return name;
}
