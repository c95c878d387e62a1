#include "data/SqliteDialect.h"

#include "data/RowReader.h"
#include "records/RecordFields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>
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

sqlite3* NativeHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The error as Qt's driver words it: the engine's message and extended code.
QSqlError EngineError(sqlite3* handle, const char* what, int code)
{
    return QSqlError(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError,
                     QString::number(code));
}

bool IsAscii(const char* bytes, int size)
{
    unsigned char any = 0;
    for (int i = 0; i < size; ++i)
        any |= static_cast<unsigned char>(bytes[i]);
    return any < 0x80;
}

// Rows stepped through on the statement itself. The common cases (text in a
// text column, a whole number in a whole-number column, ...) are read
// straight; anything else goes through the value Qt's driver would have made
// and the records' own conversion of it, so the results are the same.
//
// A column's value is taken once per read (sqlite3_column_value) and looked
// at through the sqlite3_value functions: each sqlite3_column_* call does
// that same look-up again. The value is an unprotected one, which is safe on
// a connection that one thread uses at a time (Qt's driver opens it so,
// without the engine's own mutex).
class TSqliteRowReader final : public TRowReader
{
public:
    TSqliteRowReader(sqlite3* handle, sqlite3_stmt* statement) : m_handle(handle), m_statement(statement) {}
    ~TSqliteRowReader() override { sqlite3_finalize(m_statement); }
    TSqliteRowReader(const TSqliteRowReader&) = delete;
    TSqliteRowReader& operator=(const TSqliteRowReader&) = delete;

    bool IsNull(int column) const override { return sqlite3_value_type(ValueAt(column)) == SQLITE_NULL; }

    QString Text(int column) const override
    {
        sqlite3_value* value = ValueAt(column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_TEXT:
            return TextOf(value);
        default:
            return ::TextOf(QtValue(value));
        }
    }

    QString DateText(int column) const override
    {
        sqlite3_value* value = ValueAt(column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_TEXT: {
            // The stored form needs no parse: its first ten characters at
            // midnight, the whole text otherwise.
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const int size = sqlite3_value_bytes(value);
            if (HasStoredDateTimeShape(bytes, size))
                return QString::fromLatin1(bytes, qstrncmp(bytes + 10, " 00:00:00", 9) == 0 ? 10 : 19);
            return DateTextOf(TextOf(value));
        }
        default:
            return DateTextOf(QtValue(value));
        }
    }

    int Int(int column, const char* name) const override
    {
        sqlite3_value* value = ValueAt(column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_value_int64(value);
            if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
                return static_cast<int>(number);
            return IntOf(QVariant(static_cast<qlonglong>(number)), name); // refused there, with its message
        }
        default:
            return IntOf(QtValue(value), name);
        }
    }

    double Float(int column, const char* name) const override
    {
        sqlite3_value* value = ValueAt(column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return 0.0;
        case SQLITE_FLOAT:
            return sqlite3_value_double(value);
        case SQLITE_INTEGER:
            return static_cast<double>(sqlite3_value_int64(value));
        default:
            return FloatOf(QtValue(value), name);
        }
    }

    QByteArrayView Utf8(int column) const override
    {
        sqlite3_value* value = ValueAt(column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return QByteArrayView();
        case SQLITE_TEXT:
        case SQLITE_INTEGER:
            // The engine's own bytes (decimal digits for a whole number).
            return QByteArrayView(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                  sqlite3_value_bytes(value));
        default:
            m_utf8 = ::TextOf(QtValue(value)).toUtf8();
            return m_utf8;
        }
    }

protected:
    bool Step() override
    {
        const int code = sqlite3_step(m_statement);
        if (code == SQLITE_ROW)
            return true;
        if (code != SQLITE_DONE)
            Fail(EngineError(m_handle, "Unable to fetch row", sqlite3_extended_errcode(m_handle)));
        return false;
    }

private:
    sqlite3_value* ValueAt(int column) const { return sqlite3_column_value(m_statement, column); }

    // Text as Qt's driver reads it (UTF-16 from the engine), ASCII the short way.
    static QString TextOf(sqlite3_value* value)
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int size = sqlite3_value_bytes(value);
        if (IsAscii(bytes, size))
            return QString::fromLatin1(bytes, size);
        return QString(reinterpret_cast<const QChar*>(sqlite3_value_text16(value)), sqlite3_value_bytes16(value) / 2);
    }

    // The value Qt's driver makes of a column (QSQLiteResult, default precision).
    static QVariant QtValue(sqlite3_value* value)
    {
        switch (sqlite3_value_type(value)) {
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
        case SQLITE_INTEGER:
            return static_cast<qlonglong>(sqlite3_value_int64(value));
        case SQLITE_FLOAT:
            return sqlite3_value_double(value);
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        default:
            return QString(reinterpret_cast<const QChar*>(sqlite3_value_text16(value)),
                           sqlite3_value_bytes16(value) / 2);
        }
    }

    sqlite3* m_handle;
    sqlite3_stmt* m_statement;
    mutable QByteArray m_utf8;
};

// Binds one value as Qt's driver binds it; false for a kind of value it
// would first turn into text some way of its own (left to the general way).
bool BindValue(sqlite3_stmt* statement, int position, const QVariant& value, int* code)
{
    const int type = value.metaType().id();
    if (value.isNull() || (type == QMetaType::QString && static_cast<const QString*>(value.constData())->isNull()) ||
        (type == QMetaType::QByteArray && static_cast<const QByteArray*>(value.constData())->isNull())) {
        *code = sqlite3_bind_null(statement, position);
        return true;
    }
    switch (type) {
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(value.constData());
        *code = sqlite3_bind_text16(statement, position, text->utf16(), static_cast<int>(text->size() * 2),
                                    SQLITE_TRANSIENT);
        return true;
    }
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        *code = sqlite3_bind_blob(statement, position, bytes->constData(), static_cast<int>(bytes->size()),
                                  SQLITE_TRANSIENT);
        return true;
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        *code = sqlite3_bind_int(statement, position, value.toInt());
        return true;
    case QMetaType::UInt:
    case QMetaType::LongLong:
        *code = sqlite3_bind_int64(statement, position, value.toLongLong());
        return true;
    case QMetaType::Double:
        *code = sqlite3_bind_double(statement, position, value.toDouble());
        return true;
    default:
        return false;
    }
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

QString TSqliteDialect::TextContains(const QString& column) const
{
    return QStringLiteral("instr(%1, ?) > 0").arg(column);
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

QString TSqliteDialect::DayNumber(const QString& moment) const
{
    return QStringLiteral("Cast(julianday(%1) + 0.5 As Integer)").arg(moment);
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

std::unique_ptr<TRowReader> TSqliteDialect::OpenFastRows(const QSqlDatabase& db, const QString& statement,
                                                         const QVariantList& values, QSqlError* error) const
{
    sqlite3* handle = NativeHandle(db);
    if (!handle)
        return nullptr;
    const QByteArray text = statement.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    int code = sqlite3_prepare_v2(handle, text.constData(), static_cast<int>(text.size()), &prepared, &tail);
    if (code != SQLITE_OK) {
        *error = EngineError(handle, "Unable to execute statement", sqlite3_extended_errcode(handle));
        sqlite3_finalize(prepared);
        return nullptr;
    }
    auto rows = std::make_unique<TSqliteRowReader>(handle, prepared); // finalizes the statement
    if (QByteArrayView(tail, text.constData() + text.size() - tail).trimmed().size() > 0 ||
        sqlite3_bind_parameter_count(prepared) != values.size()) {
        // Several statements, or placeholders that do not match: Qt's driver says how.
        return nullptr;
    }
    for (int i = 0; i < values.size(); ++i) {
        if (!BindValue(prepared, i + 1, values.at(i), &code))
            return nullptr;
        if (code != SQLITE_OK) {
            *error = EngineError(handle, "Unable to bind parameters", code);
            return nullptr;
        }
    }
    return rows;
}

QString TSqliteDialect::SchemaVersionQuery() const
{
    return QStringLiteral("PRAGMA user_version");
}

QString TSqliteDialect::CurrentTimeTerm() const
{
    // The engine runs in the desk's process: the desk's wall clock, as the
    // stamps the desk writes itself.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
}
