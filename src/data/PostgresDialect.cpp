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
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("Set client_encoding To 'UTF8'"))) {
        if (why)
            *why = query.lastError().text();
        return false;
    }
    return true;
}

QVariant TPostgresDialect::DateTimeValue(const QDateTime& moment) const
{
    if (!moment.isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    return moment;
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

QString TPostgresDialect::BeginTransactionStatement() const
{
    return QStringLiteral("Begin");
}

QString TPostgresDialect::BeginSnapshotStatement() const
{
    return QStringLiteral("Start Transaction Isolation Level Repeatable Read, Read Only");
}

bool TPostgresDialect::IsUniqueViolation(const QSqlError& error) const
{
    return error.nativeErrorCode() == QLatin1String("23505");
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
