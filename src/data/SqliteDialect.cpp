#include "data/SqliteDialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

// kavrel_fold(text): the text case-folded for every letter ("École" -> "école").
void FoldFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* utf16 = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const int bytes = sqlite3_value_bytes16(argv[0]);
    const QString folded = QString::fromUtf16(utf16, bytes / 2).toCaseFolded();
    sqlite3_result_text16(context, folded.utf16(), static_cast<int>(folded.size() * 2), SQLITE_TRANSIENT);
}

sqlite3* NativeHandle(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

} // namespace

QString TSqliteDialect::DriverName() const
{
    return QStringLiteral("QSQLITE");
}

bool TSqliteDialect::Prepare(QSqlDatabase& db, const TConnectionSettings& settings, QString* why) const
{
    // SQLite would quietly create a missing file; the program opens existing
    // databases only. A file this user may not write would open read-only and
    // fail at the first save: refused here, before anyone types a booking.
    const QFileInfo file(settings.DatabaseFile);
    QString problem;
    if (!file.exists())
        problem = QStringLiteral("no such file");
    else if (!file.isFile())
        problem = QStringLiteral("not a file");
    else if (!file.isReadable() || !file.isWritable())
        problem = QStringLiteral("permission denied");
    if (!problem.isEmpty()) {
        if (why)
            *why = problem;
        return false;
    }
    db.setDatabaseName(settings.DatabaseFile);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    return true;
}

bool TSqliteDialect::CreateStorage(const TConnectionSettings& settings, QString* why) const
{
    QFile file(settings.DatabaseFile);
    if (!QFileInfo(settings.DatabaseFile).absoluteDir().mkpath(QStringLiteral("."))
        || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (why)
            *why = file.exists() ? QStringLiteral("The database file %1 already exists.").arg(settings.DatabaseFile)
                                 : QStringLiteral("The database file %1 cannot be created: %2")
                                       .arg(settings.DatabaseFile, file.errorString());
        return false;
    }
    return true;
}

void TSqliteDialect::RemoveStorage(const TConnectionSettings& settings) const
{
    QFile::remove(settings.DatabaseFile);
    QFile::remove(settings.DatabaseFile + QStringLiteral("-wal"));
    QFile::remove(settings.DatabaseFile + QStringLiteral("-shm"));
}

bool TSqliteDialect::AfterOpen(QSqlDatabase& db, QString* why) const
{
    sqlite3* handle = NativeHandle(db);
    if (!handle || sqlite3_create_function_v2(handle, "kavrel_fold", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC,
                                              nullptr, &FoldFunction, nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (why)
            *why = QStringLiteral("The text comparison function could not be registered.");
        return false;
    }
    QSqlQuery pragma(db);
    // WAL lets a reader go on while a save commits; a failure here (a read-only
    // medium) leaves the default journal, which is still correct.
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma.finish();
    if (!pragma.exec(QStringLiteral("PRAGMA foreign_keys=OFF"))) {
        if (why)
            *why = pragma.lastError().databaseText();
        return false;
    }
    return true;
}

QVariant TSqliteDialect::DateTimeValue(const QDateTime& moment) const
{
    const QString text = WallClockText(moment);
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return text;
}

QString TSqliteDialect::DateTimeText(const QString& column) const
{
    return column; // stored as that text already
}

QString TSqliteDialect::TextEquals(const QString& column) const
{
    return QStringLiteral("kavrel_fold(%1) = kavrel_fold(?)").arg(column);
}

QString TSqliteDialect::TextLike(const QString& column) const
{
    return QStringLiteral("kavrel_fold(%1) Like kavrel_fold(?)").arg(column);
}

QString TSqliteDialect::TextOrder(const QString& column) const
{
    return QStringLiteral("kavrel_fold(%1), %1").arg(column);
}

QString TSqliteDialect::DayDifference(const QString& from, const QString& to) const
{
    // A Julian day number starts at noon, so the half day added brings each
    // moment to its calendar day's number; one parse per value, no date text
    // made in between (the chart counts this for every night it reads).
    return QStringLiteral("Cast(julianday(%2) + 0.5 As Integer) - Cast(julianday(%1) + 0.5 As Integer)").arg(from, to);
}

QString TSqliteDialect::DayText(const QString& moment) const
{
    return QStringLiteral("substr(%1, 1, 10)").arg(moment); // stored as that text
}

QString TSqliteDialect::DateTimeParameter() const
{
    return QStringLiteral("?"); // date-times are text, and so is the value bound
}

bool TSqliteDialect::GroupsBySorting() const
{
    return true;
}

QString TSqliteDialect::IndexExistsStatement() const
{
    return QStringLiteral("Select 1 From sqlite_master Where type = 'index' And name = ? Collate NoCase");
}

QString TSqliteDialect::BeginTransactionStatement() const
{
    // Take the write lock at once, so that a transaction never fails halfway
    // on upgrading a read lock.
    return QStringLiteral("Begin Immediate");
}

QString TSqliteDialect::LockRowsClause() const
{
    // "Begin Immediate" already holds the whole file for the writer.
    return QString();
}

QString TSqliteDialect::BeginSnapshotStatement() const
{
    // A deferred transaction reads from one snapshot of the file until it ends.
    return QStringLiteral("Begin Deferred");
}

bool TSqliteDialect::IsConnectionLost(const QSqlError&) const
{
    return false; // a file has no connection to lose
}

bool TSqliteDialect::IsBusy(const QSqlError& error) const
{
    // SQLITE_BUSY and its extended codes (recovery, snapshot, timeout) share
    // the low byte 5: another connection held the lock past the busy timeout.
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && (code & 0xff) == SQLITE_BUSY;
}

bool TSqliteDialect::IsWriteConflict(const QSqlError& error) const
{
    // SQLITE_LOCKED with its extended codes: a table locked within this
    // process. A lock held by another program (SQLITE_BUSY) is IsBusy's.
    bool ok = false;
    const int primary = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && primary == SQLITE_LOCKED;
}

bool TSqliteDialect::IsUniqueViolation(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("2067") || code == QLatin1String("1555");
}

QString TSqliteDialect::ColumnType(EColumnKind kind) const
{
    switch (kind) {
    case EColumnKind::Text:
        return QStringLiteral("Text");
    case EColumnKind::Integer:
        return QStringLiteral("Integer");
    case EColumnKind::Float:
        return QStringLiteral("Real");
    case EColumnKind::DateTime:
        return QStringLiteral("Text");
    }
    return QStringLiteral("Text");
}

QString TSqliteDialect::ChangeNoticeStatement() const
{
    return QString();
}

QString TSqliteDialect::SchemaVersionStatement(int version) const
{
    // The file header's user version; a pragma takes no bound value, and the
    // number is the program's own constant.
    return QStringLiteral("PRAGMA user_version = %1").arg(version);
}
