#include "data/PostgresDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// ICU's root collation: lower() under it folds every letter, not only ASCII.
const QString kFold = QStringLiteral("lower(%1 Collate \"und-x-icu\")");
} // namespace

QString TPostgresDialect::DriverName() const
{
    return QStringLiteral("QPSQL");
}

bool TPostgresDialect::Prepare(QSqlDatabase& db, const TConnectionSettings& settings, QString* why) const
{
    if (settings.Database.isEmpty()) {
        if (why)
            *why = QStringLiteral("No database name is given for the server %1.").arg(settings.Host);
        return false;
    }
    db.setHostName(settings.Host);
    db.setPort(settings.Port);
    db.setDatabaseName(settings.Database);
    db.setUserName(settings.User);
    // An empty password lets the client library use its own password file.
    if (!settings.Password.isEmpty())
        db.setPassword(settings.Password);
    QString options = QStringLiteral("connect_timeout=5;application_name=kavrel");
    // Without a mode of its own the client library's default applies (PGSSLMODE, else "prefer").
    if (!settings.SslMode.isEmpty())
        options += QStringLiteral(";sslmode=") + settings.SslMode;
    db.setConnectOptions(options);
    return true;
}

bool TPostgresDialect::CreateStorage(const TConnectionSettings&, QString*) const
{
    // The database itself is made by the server's administrator; creating
    // tables that already exist fails, so nothing is overwritten.
    return true;
}

void TPostgresDialect::RemoveStorage(const TConnectionSettings&) const
{
    // The schema is created in one transaction: a failure leaves nothing behind.
}

bool TPostgresDialect::AfterOpen(QSqlDatabase& db, QString* why) const
{
    // Dates travel as zone-free text both ways; the session's zone is fixed
    // all the same, so that no conversion the server might make depends on
    // its own zone setting or the desk's.
    QSqlQuery query(db);
    for (const char* statement : {"Set client_encoding To 'UTF8'", "Set TimeZone To 'UTC'"}) {
        if (!query.exec(QLatin1String(statement))) {
            if (why)
                *why = query.lastError().text();
            return false;
        }
    }
    return true;
}

// Text, not a QDateTime: the driver would send a local QDateTime as a UTC
// moment, which the timestamp column turns back with the server's zone, so a
// desk in another zone than the server's would store another day. Quoted text
// takes the column's type in the statement.
QVariant TPostgresDialect::DateTimeValue(const QDateTime& moment) const
{
    const QString text = WallClockText(moment);
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return text;
}

// The driver would read a timestamp as a local QDateTime, which does not
// exist for a time that the desk's zone skips (midnight, in some zones, on
// the day daylight-saving time begins).
QString TPostgresDialect::DateTimeText(const QString& column) const
{
    return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS') As %1").arg(column);
}

QString TPostgresDialect::TextEquals(const QString& column) const
{
    return kFold.arg(column) + QStringLiteral(" = ") + kFold.arg(QStringLiteral("Cast(? As Text)"));
}

QString TPostgresDialect::TextLike(const QString& column) const
{
    // No escape character: only % and _ are special, as in the embedded engine.
    return kFold.arg(column) + QStringLiteral(" Like ") + kFold.arg(QStringLiteral("Cast(? As Text)")) +
           QStringLiteral(" Escape ''");
}

QString TPostgresDialect::TextOrder(const QString& column) const
{
    return kFold.arg(column) + QStringLiteral(", ") + column;
}

QString TPostgresDialect::DayDifference(const QString& from, const QString& to) const
{
    return QStringLiteral("(Cast(%2 As Date) - Cast(%1 As Date))").arg(from, to);
}

QString TPostgresDialect::DayText(const QString& moment) const
{
    return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(moment);
}

QString TPostgresDialect::DateTimeParameter() const
{
    // Without a column beside it the server would take the text for text.
    return QStringLiteral("Cast(? As Timestamp)");
}

bool TPostgresDialect::GroupsBySorting() const
{
    return false;
}

QString TPostgresDialect::IndexExistsStatement() const
{
    // Names written bare are kept in lower case.
    return QStringLiteral("Select 1 From pg_indexes Where schemaname = current_schema() And indexname = lower(?)");
}

QString TPostgresDialect::BeginTransactionStatement() const
{
    return QStringLiteral("Begin");
}

QString TPostgresDialect::LockRowsClause() const
{
    return QStringLiteral(" For Update");
}

QString TPostgresDialect::BeginSnapshotStatement() const
{
    return QStringLiteral("Start Transaction Isolation Level Repeatable Read, Read Only");
}

bool TPostgresDialect::IsUniqueViolation(const QSqlError& error) const
{
    return error.nativeErrorCode() == QLatin1String("23505");
}

bool TPostgresDialect::IsWriteConflict(const QSqlError& error) const
{
    // 40P01 deadlock detected, 40001 serialization failure, 55P03 lock not available.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("55P03");
}

bool TPostgresDialect::IsConnectionLost(const QSqlError& error) const
{
    // Class 08: connection exceptions; 57P01-57P03: the server shut down or
    // ended the session.
    const QString code = error.nativeErrorCode();
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
           code == QLatin1String("57P02") || code == QLatin1String("57P03");
}

bool TPostgresDialect::IsBusy(const QSqlError&) const
{
    return false; // the server queues a writer behind another one's lock; it never gives up on it
}

QString TPostgresDialect::ColumnType(EColumnKind kind) const
{
    switch (kind) {
    case EColumnKind::Text:
        return QStringLiteral("Text");
    case EColumnKind::Integer:
        return QStringLiteral("Integer");
    case EColumnKind::Float:
        return QStringLiteral("Double Precision");
    case EColumnKind::DateTime:
        return QStringLiteral("Timestamp");
    }
    return QStringLiteral("Text");
}

QString TPostgresDialect::ChangeNoticeStatement() const
{
    // Delivered at commit, and only then: a rolled-back save tells nobody.
    return QStringLiteral("Select pg_notify(?, ?)");
}
