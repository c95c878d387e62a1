#include "data/PostgresDialect.h"

#include "data/RowReader.h"
#include "records/RecordFields.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>
#include <limits>
#include <vector>

namespace {
// ICU's root collation: lower() under it folds every letter, not only ASCII.
const QString kFold = QStringLiteral("lower(%1 Collate \"und-x-icu\")");

// Type OIDs of the server's built-in types (pg_type.h is a server header),
// those Qt's driver reads as something other than text, by its own list.
enum : Oid {
    kBoolOid = 16,
    kByteaOid = 17,
    kInt8Oid = 20,
    kInt2Oid = 21,
    kInt4Oid = 23,
    kRegProcOid = 24,
    kXidOid = 28,
    kCidOid = 29,
    kFloat4Oid = 700,
    kFloat8Oid = 701,
    kAbsTimeOid = 702,
    kRelTimeOid = 703,
    kOidOid = 2278, // as Qt's driver numbers "oid"
    kDateOid = 1082,
    kTimeOid = 1083,
    kTimestampOid = 1114,
    kTimestampTzOid = 1184,
    kTimeTzOid = 1266,
    kNumericOid = 1700,
};

PGconn* NativeHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt's driver declares the type by its struct's name or by libpq's.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// The error as Qt's driver words it: the server's message and its SQLSTATE. A
// connection that broke has no SQLSTATE; it is given the class of a broken
// connection, so that the data module opens it anew.
QSqlError EngineError(PGconn* connection, const PGresult* result)
{
    QString code = QString::fromLatin1(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
    if (code.isEmpty() && PQstatus(connection) == CONNECTION_BAD)
        code = QStringLiteral("08006");
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                     QString::fromUtf8(PQerrorMessage(connection)) + QStringLiteral("(%1)").arg(code),
                     QSqlError::StatementError, code);
}

// The rows of one result, all at hand. Text and whole and floating numbers
// are read straight from libpq's text; anything else goes through the value
// Qt's driver would have made of it and the records' own conversion, so the
// results are the same.
class TPostgresRowReader final : public TRowReader
{
public:
    explicit TPostgresRowReader(PGresult* result) : m_result(result), m_rows(PQntuples(result))
    {
        for (int column = 0; column < PQnfields(result); ++column)
            m_types.push_back(PQftype(result, column));
    }
    ~TPostgresRowReader() override { PQclear(m_result); }
    TPostgresRowReader(const TPostgresRowReader&) = delete;
    TPostgresRowReader& operator=(const TPostgresRowReader&) = delete;

    bool IsNull(int column) const override { return PQgetisnull(m_result, m_row, column); }

    QString Text(int column) const override
    {
        if (IsNull(column))
            return QString();
        if (IsText(column))
            return QString::fromUtf8(Bytes(column), Size(column));
        return TextOf(QtValue(column));
    }

    QString DateText(int column) const override
    {
        if (IsNull(column))
            return QString();
        if (IsText(column)) {
            // The stored form needs no parse: its first ten characters at
            // midnight, the whole text otherwise.
            const char* bytes = Bytes(column);
            if (HasStoredDateTimeShape(bytes, Size(column)))
                return QString::fromLatin1(bytes, qstrncmp(bytes + 10, " 00:00:00", 9) == 0 ? 10 : 19);
        }
        return DateTextOf(QtValue(column));
    }

    int Int(int column, const char* name) const override
    {
        if (IsNull(column))
            return 0;
        const Oid type = m_types[static_cast<size_t>(column)];
        if (type == kInt4Oid || type == kInt2Oid || type == kInt8Oid) {
            int number = 0;
            const char* bytes = Bytes(column);
            const char* end = bytes + Size(column);
            const auto [stop, fault] = std::from_chars(bytes, end, number);
            if (fault == std::errc() && stop == end)
                return number;
        }
        return IntOf(QtValue(column), name);
    }

    double Float(int column, const char* name) const override
    {
        if (IsNull(column))
            return 0.0;
        const Oid type = m_types[static_cast<size_t>(column)];
        if (type == kFloat8Oid || type == kFloat4Oid || type == kNumericOid || type == kInt4Oid ||
            type == kInt2Oid || type == kInt8Oid) {
            // Both round to the nearest double, as Qt's qstrtod does.
            double number = 0.0;
            const char* bytes = Bytes(column);
            const char* end = bytes + Size(column);
            const auto [stop, fault] = std::from_chars(bytes, end, number);
            if (fault == std::errc() && stop == end && std::isfinite(number))
                return number;
        }
        return FloatOf(QtValue(column), name);
    }

    QByteArrayView Utf8(int column) const override
    {
        if (IsNull(column))
            return QByteArrayView();
        const Oid type = m_types[static_cast<size_t>(column)];
        if (IsText(column) || type == kInt4Oid || type == kInt2Oid || type == kInt8Oid)
            return QByteArrayView(Bytes(column), Size(column));
        m_utf8 = Text(column).toUtf8();
        return m_utf8;
    }

protected:
    bool Step() override { return ++m_row < m_rows; }

private:
    const char* Bytes(int column) const { return PQgetvalue(m_result, m_row, column); }
    int Size(int column) const { return PQgetlength(m_result, m_row, column); }

    // Types Qt's driver reads as text.
    bool IsText(int column) const
    {
        switch (m_types[static_cast<size_t>(column)]) {
        case kBoolOid:
        case kByteaOid:
        case kInt8Oid:
        case kInt2Oid:
        case kInt4Oid:
        case kRegProcOid:
        case kOidOid:
        case kXidOid:
        case kCidOid:
        case kFloat4Oid:
        case kFloat8Oid:
        case kNumericOid:
        case kAbsTimeOid:
        case kRelTimeOid:
        case kDateOid:
        case kTimeOid:
        case kTimestampOid:
        case kTimestampTzOid:
        case kTimeTzOid:
            return false;
        default:
            return true;
        }
    }

    // The value Qt's driver makes of a column (QPSQLResult::data, default precision).
    QVariant QtValue(int column) const
    {
        const char* text = Bytes(column);
        switch (m_types[static_cast<size_t>(column)]) {
        case kBoolOid:
            return QVariant(text[0] == 't');
        case kInt8Oid:
            if (text[0] == '-')
                return QByteArray::fromRawData(text, qstrlen(text)).toLongLong();
            return QByteArray::fromRawData(text, qstrlen(text)).toULongLong();
        case kInt2Oid:
        case kInt4Oid:
        case kRegProcOid:
        case kOidOid:
        case kXidOid:
        case kCidOid:
            return std::atoi(text);
        case kFloat4Oid:
        case kFloat8Oid:
        case kNumericOid: {
            bool ok = false;
            const double number = QLocale::c().toDouble(QLatin1String(text), &ok);
            if (ok)
                return number;
            if (qstricmp(text, "NaN") == 0)
                return std::numeric_limits<double>::quiet_NaN();
            if (qstricmp(text, "Infinity") == 0)
                return std::numeric_limits<double>::infinity();
            if (qstricmp(text, "-Infinity") == 0)
                return -std::numeric_limits<double>::infinity();
            return QVariant();
        }
        case kAbsTimeOid:
        case kRelTimeOid:
        case kDateOid:
            return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
        case kTimeOid:
        case kTimeTzOid:
            return QTime::fromString(QString::fromLatin1(text), Qt::ISODate);
        case kTimestampOid:
        case kTimestampTzOid: {
            const QLatin1String moment(text);
            const QLatin1String time = moment.size() > 11 ? moment.sliced(11) : QLatin1String();
            if (time.contains(QLatin1Char('-')) || time.contains(QLatin1Char('+')) || time.endsWith(QLatin1Char('Z')))
                return QDateTime::fromString(moment, Qt::ISODate);
            return QDateTime::fromString(moment + QLatin1Char('Z'), Qt::ISODate);
        }
        case kByteaOid: {
            size_t size = 0;
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            const QByteArray copy(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
            PQfreemem(bytes);
            return copy;
        }
        default:
            return QString::fromUtf8(text);
        }
    }

    PGresult* m_result;
    int m_rows;
    int m_row = -1;
    std::vector<Oid> m_types;
    mutable QByteArray m_utf8;
};

// One value as the text Qt's driver would paste into its statement; false for
// a kind of value it would write in a form of its own (left to the general way).
bool ParameterText(const QVariant& value, QByteArray* text, bool* null)
{
    const int type = value.metaType().id();
    *null = value.isNull() ||
            (type == QMetaType::QString && static_cast<const QString*>(value.constData())->isNull());
    if (*null)
        return true;
    switch (type) {
    case QMetaType::QString: {
        const QString& string = *static_cast<const QString*>(value.constData());
        if (string.contains(QChar(0)))
            return false; // libpq's text ends at the first NUL
        *text = string.toUtf8();
        return true;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        *text = value.toString().toLatin1();
        return true;
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (std::isnan(number))
            *text = "NaN";
        else if (std::isinf(number))
            *text = number > 0 ? "Infinity" : "-Infinity";
        else
            *text = value.toString().toLatin1();
        return true;
    }
    case QMetaType::Bool:
        *text = value.toBool() ? "TRUE" : "FALSE";
        return true;
    default:
        return false;
    }
}

// "?" placeholders as the server numbers them ($1, $2, ...), those inside
// quotes left alone, as Qt's driver does.
QByteArray NumberedPlaceholders(const QString& statement)
{
    QString numbered;
    numbered.reserve(statement.size() + 16);
    QChar quote;
    int count = 0;
    for (const QChar c : statement) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            numbered += c;
        } else if (c == QLatin1Char('?')) {
            numbered += QLatin1Char('$') + QString::number(++count);
        } else {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            numbered += c;
        }
    }
    return numbered.toUtf8();
}

// The server's notices that came in with the rows: libpq kept them, and Qt's
// driver, watching the socket, will not see them. Handed on as it hands on
// its own, from the event loop.
void PassOnNotices(PGconn* connection, QSqlDriver* driver)
{
    while (PGnotify* notice = PQnotifies(connection)) {
        const QString channel = QString::fromUtf8(notice->relname);
        const QString payload = QString::fromUtf8(notice->extra);
        const QSqlDriver::NotificationSource source =
            notice->be_pid == PQbackendPID(connection) ? QSqlDriver::SelfSource : QSqlDriver::OtherSource;
        PQfreemem(notice);
        if (!driver->subscribedToNotifications().contains(channel))
            continue;
        QMetaObject::invokeMethod(
            driver,
            [driver = QPointer<QSqlDriver>(driver), channel, source, payload] {
                if (driver)
                    emit driver->notification(channel, source, payload);
            },
            Qt::QueuedConnection);
    }
}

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
    // The server's own zone is kept first, for its clock (CurrentTimeTerm).
    QSqlQuery query(db);
    for (const char* statement : {"Select set_config('kavrel.server_zone', current_setting('TimeZone'), false)",
                                  "Set client_encoding To 'UTF8'", "Set TimeZone To 'UTC'", "Set DateStyle To 'ISO'"}) {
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
// the day daylight-saving time begins). The engine's own text of the moment
// cut to whole seconds (DateStyle ISO) is what to_char gives for every moment
// from the year 1 on, at a fraction of its cost (the reservations of a year
// read four of them a row); to_char stays for the others (before Christ,
// infinity), where the two differ.
QString TPostgresDialect::DateTimeText(const QString& column) const
{
    return QStringLiteral("Case When %1 >= '0001-01-01' And isfinite(%1) Then Cast(date_trunc('second', %1) As Text) "
                          "Else to_char(%1, 'YYYY-MM-DD HH24:MI:SS') End As %1")
        .arg(column);
}

QString TPostgresDialect::TextEquals(const QString& column) const
{
    return kFold.arg(column) + QStringLiteral(" = ") + kFold.arg(QStringLiteral("Cast(? As Text)"));
}

QString TPostgresDialect::TextContains(const QString& column) const
{
    return QStringLiteral("strpos(%1, Cast(? As Text)) > 0").arg(column);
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

QString TPostgresDialect::DayNumber(const QString& moment) const
{
    // 2451545 is the day number of 1 January 2000.
    return QStringLiteral("(Cast(%1 As Date) - Date '2000-01-01' + 2451545)").arg(moment);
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

std::unique_ptr<TRowReader> TPostgresDialect::OpenFastRows(const QSqlDatabase& db, const QString& statement,
                                                           const QVariantList& values, QSqlError* error) const
{
    PGconn* connection = NativeHandle(db);
    // Only on an idle connection: while a query of Qt's driver still takes its
    // rows, or the connection's state is unknown, the driver has its say.
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return nullptr;
    const PGTransactionStatusType state = PQtransactionStatus(connection);
    if (state != PQTRANS_IDLE && state != PQTRANS_INTRANS && state != PQTRANS_INERROR)
        return nullptr;

    std::vector<QByteArray> texts(static_cast<size_t>(values.size()));
    std::vector<const char*> parameters(static_cast<size_t>(values.size()), nullptr);
    for (qsizetype i = 0; i < values.size(); ++i) {
        bool null = false;
        if (!ParameterText(values.at(i), &texts[static_cast<size_t>(i)], &null))
            return nullptr;
        if (!null)
            parameters[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].constData();
    }
    PGresult* result = PQexecParams(connection, NumberedPlaceholders(statement).constData(),
                                    static_cast<int>(parameters.size()), nullptr, parameters.data(), nullptr,
                                    nullptr, 0);
    PassOnNotices(connection, db.driver());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        *error = EngineError(connection, result);
        PQclear(result);
        return nullptr;
    }
    return std::make_unique<TPostgresRowReader>(result);
}

QString TPostgresDialect::CurrentTimeTerm() const
{
    // The moment the transaction began, as a wall clock in the server's zone.
    return QStringLiteral("date_trunc('second', current_timestamp At Time Zone "
                          "Coalesce(current_setting('kavrel.server_zone', true), 'UTC'))");
}
