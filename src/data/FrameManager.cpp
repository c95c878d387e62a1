#include "data/FrameManager.h"

#include "core/Clock.h"
#include "core/DatabaseError.h"
#include "core/GuidUtils.h"
#include "core/PasswordHash.h"
#include "core/tmStr.h"
#include "data/DatabaseCreator.h"
#include "data/MainDataModule.h"
#include "data/RecordChecks.h"
#include "data/TransactionGuard.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlRecord>
#include <QSysInfo>
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// Empty text is stored as '' rather than NULL, as the text columns always held.
QVariant TextValue(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QDate OrZeroDate(const QDate& day)
{
    return day.isValid() ? day : tmStr::ZeroDateTime().date();
}

double RoundedToCents(double value)
{
    return tmStr::FloatToSqlText(value).toDouble();
}

// The select list of a record family: its columns by name, date-times read
// as text through the dialect, so that no time zone enters on the way back.
template <class R> QString ColumnsOf(const TSqlDialect& dialect)
{
    QStringList columns;
    for (const TField<R>& field : R::Fields()) {
        const QString column = QLatin1String(field.Name);
        columns << (field.Date == EDateKind::None ? column : dialect.DateTimeText(column));
    }
    return columns.join(QStringLiteral(", "));
}

// A text ID's bytes as the engine hands them over, with their hash worked
// out once: a table of them compares hashes before bytes, so a probe seldom
// reads the bytes of another ID (each a cache miss away).
struct TIdKey
{
    TIdKey() = default;
    explicit TIdKey(QByteArrayView bytes)
        : Data(bytes.data()), Size(bytes.size()), Hash(qHashBits(bytes.data(), static_cast<size_t>(bytes.size())))
    {
    }
    friend bool operator==(const TIdKey& a, const TIdKey& b)
    {
        return a.Hash == b.Hash && QByteArrayView(a.Data, a.Size) == QByteArrayView(b.Data, b.Size);
    }

    const char* Data = nullptr;
    qsizetype Size = 0;
    size_t Hash = 0;
};

size_t qHash(const TIdKey& key, size_t seed)
{
    return key.Hash ^ seed;
}

// Copies of short byte strings that stay where they are until the arena
// goes: the keys of a large table without one allocation each.
class TByteArena
{
public:
    QByteArrayView Keep(QByteArrayView bytes)
    {
        if (bytes.size() > kChunk - m_used) {
            m_chunks.push_back(std::make_unique_for_overwrite<char[]>(static_cast<size_t>(std::max(kChunk, bytes.size()))));
            m_used = 0;
        }
        char* copy = m_chunks.back().get() + m_used;
        std::memcpy(copy, bytes.data(), static_cast<size_t>(bytes.size()));
        m_used += bytes.size();
        return QByteArrayView(copy, bytes.size());
    }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    qsizetype m_used = kChunk;
};

} // namespace

const QString TFrameManager::ReservationChannel = QStringLiteral("kavrel_reservations");

// ---------------------------------------------------------------------------
// Construction, statement primitives, login session

namespace {
const QString kDatabaseError = QStringLiteral("database error");
} // namespace

TFrameManager::TFrameManager(TMainDataModule& dataModule)
    : m_dataModule(dataModule), m_deskName(QSysInfo::machineHostName())
{
    // The message stays the one the desk has always shown; the detail tells
    // the person setting the desk up which file or server and why.
    if (!m_dataModule.ConnectDatabase())
        throw EDatabaseError(kDatabaseError, m_dataModule.LastConnectError());
    LoadUsers();
    // Only a database of ours (it has users) is brought up to date.
    try {
        UpgradeDatabase(m_dataModule);
    } catch (const EDatabaseError& error) {
        throw EDatabaseError(kDatabaseError, error.Message());
    }
    AddMissingStatisticsIndexes(m_dataModule);
    try {
        FillMissingSearchKeys();
    } catch (const EDatabaseError&) {
        // A user who may not write: those stays are found by the desk that may.
    }
}

TFrameManager::~TFrameManager()
{
    m_users.Clear();
    m_dataModule.DisconnectDatabase();
}

QSqlQuery TFrameManager::OpenQuery(const QString& statement, const QVariantList& values)
{
    QSqlQuery query = m_dataModule.NewQuery();
    m_dataModule.RunSelect(query, statement, values);
    return query;
}

void TFrameManager::ExecuteCommand(const QString& statement, const QVariantList& values)
{
    m_dataModule.RunCommand(statement, values);
}

void TFrameManager::LoadUsers()
{
    QString why = QStringLiteral("no user may log in (every user is deleted)");
    try {
        m_users.Clear();
        QSqlQuery query = OpenQuery(QStringLiteral("Select * From SysUser Where IsDelete = 0"));
        while (query.next()) {
            auto user = std::make_unique<TSysUser>();
            user->LoadFromDataSet(query.record());
            m_users.Add(std::move(user));
        }
    } catch (const std::exception& error) {
        // Whatever was read so far stays; no user at all is reported below,
        // with the engine's first line (not the statement) as the reason.
        why = QString::fromStdString(error.what()).section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    if (m_users.Count() == 0)
        throw EDatabaseError(kDatabaseError, m_dataModule.Settings().Describe() + QStringLiteral(": ") + why);
}

QString TFrameManager::Login(const QString& id, const QString& password)
{
    try {
        QSqlQuery query = OpenQuery(QStringLiteral("Select * From SysUser Where IsDelete = 0 And ID = ?"),
                                    {TextValue(id)});
        if (!query.next())
            return QString();
        TSysUser user;
        user.LoadFromDataSet(query.record());
        if (query.next())
            return QString(); // not exactly one row
        query.finish();
        const EPasswordCheck check = CheckPassword(password, user.Password());
        if (check == EPasswordCheck::Wrong)
            return QString();
        if (check == EPasswordCheck::RightButOutdated)
            UpgradeStoredPassword(user, password);
        m_currentUser.CopyFrom(user);
        return id;
    } catch (const std::exception&) {
        return QString();
    }
}

void TFrameManager::UpgradeStoredPassword(TSysUser& user, const QString& password)
{
    // A digest of an older form (unsalted MD5, or fewer iterations) is
    // replaced at its first successful login. A database that cannot be
    // written to still lets the user in; the next login tries again.
    const QString digest = HashPassword(password);
    try {
        ExecuteCommand(QStringLiteral("Update SysUser Set Password = ? Where ID = ? And Password = ?"),
                       {digest, TextValue(user.ID()), TextValue(user.Password())});
        user.SetPassword(digest);
    } catch (const std::exception&) {
    }
}

void TFrameManager::ChangePassword(const QString& oldPassword, const QString& newPassword)
{
    QSqlQuery query = OpenQuery(QStringLiteral("Select Password From SysUser Where IsDelete = 0 And ID = ?"),
                                {TextValue(m_currentUser.ID())});
    int rows = 0;
    QString stored;
    while (query.next()) {
        stored = query.value(0).toString();
        ++rows;
    }
    query.finish();
    if (rows != 1 || CheckPassword(oldPassword, stored) == EPasswordCheck::Wrong)
        throw EDatabaseError(QString());
    const QString digest = HashPassword(newPassword);
    ExecuteCommand(QStringLiteral("Update SysUser Set Password = ? Where ID = ?"),
                   {digest, TextValue(m_currentUser.ID())});
    m_currentUser.SetPassword(digest);
}

// ---------------------------------------------------------------------------
// Shared machinery

QVariant TFrameManager::DayStart(const QDate& day) const
{
    return m_dataModule.Dialect().DateTimeValue(QDateTime(OrZeroDate(day), QTime(0, 0)));
}

QVariant TFrameManager::DayEnd(const QDate& day) const
{
    return m_dataModule.Dialect().DateTimeValue(QDateTime(OrZeroDate(day), QTime(23, 59, 59)));
}

template <class List>
void TFrameManager::FillList(List& list, QSqlQuery& query)
{
    using Record = typename List::Record;
    list.Clear();
    const TFieldLoader<Record> loader(query.record());
    const auto valueAt = [&query](int position) { return query.value(position); };
    while (query.next()) {
        auto record = std::make_unique<Record>();
        loader.Load(*record, valueAt);
        list.Add(std::move(record));
    }
}

// The rows of a select whose columns are ColumnsOf<Record>: column i fills
// field i, read straight from the engine where the dialect can.
template <class List>
void TFrameManager::ReadList(List& list, const QString& statement, const QVariantList& values)
{
    using Record = typename List::Record;
    list.Clear();
    const std::unique_ptr<TRowReader> rows = m_dataModule.OpenRows(statement, values);
    const TFieldList<Record>& fields = Record::Fields();
    const int count = static_cast<int>(fields.size());
    while (rows->Next()) {
        auto record = std::make_unique<Record>();
        for (int i = 0; i < count; ++i) {
            const TField<Record>& field = fields[static_cast<size_t>(i)];
            if (auto text = std::get_if<QString Record::*>(&field.Member))
                (*record).*(*text) = field.Date == EDateKind::None ? rows->Text(i) : rows->DateText(i);
            else if (auto whole = std::get_if<int Record::*>(&field.Member))
                (*record).*(*whole) = rows->Int(i, field.Name);
            else
                (*record).*(std::get<double Record::*>(field.Member)) = rows->Float(i, field.Name);
        }
        list.Add(std::move(record));
    }
}

bool TFrameManager::Exists(const QString& statement, const QVariantList& values)
{
    QSqlQuery query = OpenQuery(statement, values);
    return query.next();
}

// The row save: update the live row with the record's ID, or add it when there
// is none. A record without an ID gets a fresh one first.
template <class R>
void TFrameManager::SaveRow(R& record, bool writeIsDelete)
{
    const QLatin1String table(R::TableName);
    if (record.ID().isEmpty())
        record.SetID(NewGuidText());

    const TSqlDialect& dialect = m_dataModule.Dialect();
    QStringList columns;
    QVariantList values;
    for (const TField<R>& field : R::Fields()) {
        const QString column = QLatin1String(field.Name);
        if (!writeIsDelete && column == QLatin1String("IsDelete"))
            continue;
        columns << column;
        if (auto text = std::get_if<QString R::*>(&field.Member)) {
            const QString& value = record.*(*text);
            if (field.Date == EDateKind::None) {
                values << TextValue(value);
            } else if (field.Date == EDateKind::DateTimeOrZero) {
                values << dialect.DateTimeValue(tmStr::SqlTextToDateTime(value));
            } else if (value.trimmed().isEmpty()) {
                values << dialect.DateTimeValue(QDateTime());
            } else {
                const QDateTime moment = tmStr::SqlTextToDateTime(value);
                if (moment == tmStr::ZeroDateTime() && !value.trimmed().startsWith(QLatin1String(tmStr::ZeroDateText)))
                    throw EDatabaseError(QStringLiteral("'%1' is not a valid date for %2.%3")
                                             .arg(value, table, column));
                values << dialect.DateTimeValue(moment);
            }
        } else if (auto whole = std::get_if<int R::*>(&field.Member)) {
            values << record.*(*whole);
        } else {
            values << record.*(std::get<double R::*>(field.Member));
        }
    }

    QStringList assignments;
    for (const QString& column : columns)
        assignments << column + QStringLiteral(" = ?");
    const int updated = m_dataModule.RunCommand(QStringLiteral("Update %1 Set %2 Where IsDelete = 0 And ID = ?")
                                                    .arg(table, assignments.join(QStringLiteral(", "))),
                                                values + QVariantList{TextValue(record.ID())});
    if (updated > 0)
        return;

    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    m_dataModule.RunCommand(QStringLiteral("Insert Into %1(%2) Values(%3)")
                                .arg(table, columns.join(QStringLiteral(", ")),
                                     marks.join(QStringLiteral(", "))),
                            values);
}

// A desk saves a record it read a while ago: the stored row must still be the
// one it read, or another desk's change would be overwritten without a word,
// or a deleted record brought back. Runs inside the save's transaction, with
// the row held until it ends. Returns the stamp the save writes: never the
// stored one, so that every save, even two in one second, is told apart.
// With a place for it, the stored row comes back whole from the same read
// (the change log compares it with the saved one); it stays empty for a
// record never stored.
template <class R>
QString TFrameManager::ClaimStoredRow(const R& record, const QString& what, std::optional<R>* storedRow)
{
    const QDateTime now = ClockNow();
    if (record.ID().isEmpty())
        return tmStr::DateTimeToStampText(now);
    const TSqlDialect& dialect = m_dataModule.Dialect();
    // The live row is found through the index of live IDs; the deleted rows,
    // which no index covers, are looked at only when there is none.
    const QString columns = storedRow ? ColumnsOf<R>(dialect) : dialect.DateTimeText(QStringLiteral("UpdateTime"));
    QSqlQuery query = OpenQuery(QStringLiteral("Select %1 From %2 Where IsDelete = 0 And ID = ?%3")
                                    .arg(columns, QLatin1String(R::TableName), dialect.LockRowsClause()),
                                {TextValue(record.ID())});
    if (!query.next()) {
        query.finish();
        if (Exists(QStringLiteral("Select ID From %1 Where ID = ? And IsDelete <> 0").arg(QLatin1String(R::TableName)),
                   {TextValue(record.ID())}))
            throw EChangedElsewhere(
                QStringLiteral("This %1 was deleted at another desk; nothing was saved.").arg(what), true);
        return tmStr::DateTimeToStampText(now); // never stored: the save adds it
    }
    QDateTime stored;
    if (storedRow) {
        // The columns are the family's own, in order (ColumnsOf).
        storedRow->emplace();
        TFieldLoader<R>::InFieldOrder().Load(**storedRow, [&query](int position) { return query.value(position); });
        stored = tmStr::SqlTextToDateTime((*storedRow)->UpdateTime());
    } else {
        stored = tmStr::SqlTextToDateTime(query.value(0).toString());
    }
    query.finish();
    if (stored != tmStr::SqlTextToDateTime(record.UpdateTime()))
        throw EChangedElsewhere(QStringLiteral("This %1 was changed at another desk (at %2); nothing was saved.")
                                    .arg(what, tmStr::DateTimeToStampText(stored)),
                                false);
    return tmStr::DateTimeToStampText(std::max(now, stored.addSecs(1)));
}

// The save of a stamped record (room type, room, service, reservation): the
// claim, the new stamp and the row, in the caller's transaction. A refused
// save leaves the record's stamp as it was, so that it can be tried again.
template <class R>
void TFrameManager::SaveStampedRow(R& record, const QString& what, std::optional<R>* stored)
{
    const QString openedAt = record.UpdateTime();
    try {
        record.SetUpdateTime(ClaimStoredRow(record, what, stored));
        SaveRow(record, true);
    } catch (...) {
        record.SetUpdateTime(openedAt);
        throw;
    }
}

// Deleting keeps the row, marked; every read passes it over.
template <class R>
void TFrameManager::SoftDelete(const QString& id)
{
    ExecuteCommand(QStringLiteral("Update %1 Set IsDelete = 1 Where IsDelete = 0 And ID = ?")
                       .arg(QLatin1String(R::TableName)),
                   {TextValue(id)});
}

// Whether another live row of the family (not the one with this ID) carries the name.
template <class R>
bool TFrameManager::NameInUse(const QString& id, const QString& name)
{
    return Exists(QStringLiteral("Select ID From %1 Where IsDelete = 0 And ID <> ? And ")
                          .arg(QLatin1String(R::TableName)) +
                      m_dataModule.Dialect().TextEquals(QStringLiteral("Name")),
                  {TextValue(id), TextValue(name)});
}

// ---------------------------------------------------------------------------
// Users

void TFrameManager::GetUsers(TSysUserList& list, const QString& filter)
{
    QString statement = QStringLiteral("Select * From SysUser Where IsDelete = 0 ");
    QVariantList values;
    if (!filter.isEmpty()) {
        statement += QStringLiteral("And ") + m_dataModule.Dialect().TextLike(QStringLiteral("Name"));
        values << filter + QLatin1Char('%');
    }
    // Names in alphabetical order, so that every list reads the same way.
    statement += QStringLiteral("Order By ") + m_dataModule.Dialect().TextOrder(QStringLiteral("Name"));
    QSqlQuery query = OpenQuery(statement, values);
    FillList(list, query);
}

bool TFrameManager::UserExists(const QString& id, const QString& name)
{
    return NameInUse<TSysUser>(id, name);
}

// The password column is written only when the user is new: a record loaded
// before a password change must not undo it.
void TFrameManager::SaveUser(TSysUser& user)
{
    RecordChecks::CheckRecord(user);
    TTransactionGuard transaction(m_dataModule);
    // Users carry no stamp; a user deleted at another desk is at least never
    // brought back by a desk that still shows her.
    if (!user.ID().isEmpty() &&
        Exists(QStringLiteral("Select ID From SysUser Where ID = ? And IsDelete <> 0"), {TextValue(user.ID())}) &&
        !Exists(QStringLiteral("Select ID From SysUser Where ID = ? And IsDelete = 0"), {TextValue(user.ID())}))
        throw EChangedElsewhere(QStringLiteral("This user was deleted at another desk; nothing was saved."), true);
    if (!user.ID().isEmpty() &&
        m_dataModule.RunCommand(QStringLiteral("Update SysUser Set Name = ?, Code = ?, Phone = ?, Status = ?, "
                                               "RoleID = ? Where IsDelete = 0 And ID = ?"),
                                {TextValue(user.Name()), TextValue(user.Code()), TextValue(user.Phone()),
                                 user.Status(), user.RoleID(), TextValue(user.ID())}) > 0)
        return;
    SaveRow(user, false);
}

void TFrameManager::DeleteUser(const QString& id)
{
    SoftDelete<TSysUser>(id);
}

// ---------------------------------------------------------------------------
// Lookup lists

void TFrameManager::GetLookups(TLookupList& list, int lookupId)
{
    list.Clear();
    try {
        QSqlQuery query =
            OpenQuery(QStringLiteral("Select * From Lookup Where IsDelete = 0 And LookupID = ?"), {lookupId});
        while (query.next()) {
            auto entry = std::make_unique<TLookup>();
            entry->LoadFromDataSet(query.record());
            list.Add(std::move(entry));
        }
    } catch (const std::exception&) {
        // A database problem shows as a short or empty list.
    }
}

bool TFrameManager::LookupExists(const QString& id, int lookupId, const QString& name)
{
    return Exists(QStringLiteral("Select ID From Lookup Where IsDelete = 0 And ID <> ? And LookupID = ? And ") +
                      m_dataModule.Dialect().TextEquals(QStringLiteral("Name")),
                  {TextValue(id), lookupId, TextValue(name)});
}

void TFrameManager::SaveLookup(TLookup& lookup)
{
    RecordChecks::CheckRecord(lookup);
    SaveRow(lookup, false);
}

void TFrameManager::DeleteLookup(const QString& id)
{
    SoftDelete<TLookup>(id);
}

// ---------------------------------------------------------------------------
// Room types

void TFrameManager::GetRoomTypes(TRoomTypeList& list, const QString& filter)
{
    QString statement = QStringLiteral("Select %1 From RoomType Where IsDelete = 0 ")
                            .arg(ColumnsOf<TRoomType>(m_dataModule.Dialect()));
    QVariantList values;
    const QString trimmed = filter.trimmed();
    if (!trimmed.isEmpty()) {
        statement += QStringLiteral("And ") + m_dataModule.Dialect().TextLike(QStringLiteral("Name"));
        values << QLatin1Char('%') + trimmed + QLatin1Char('%');
    }
    // Names in alphabetical order, so that every list reads the same way.
    statement += QStringLiteral("Order By ") + m_dataModule.Dialect().TextOrder(QStringLiteral("Name"));
    ReadList(list, statement, values);
}

bool TFrameManager::RoomTypeExists(const QString& id, const QString& name)
{
    return NameInUse<TRoomType>(id, name);
}

void TFrameManager::SaveRoomType(TRoomType& roomType)
{
    RecordChecks::CheckRecord(roomType);
    TTransactionGuard transaction(m_dataModule);
    SaveStampedRow(roomType, QStringLiteral("room type"));
    // Every live room of the type takes the type's rate.
    ExecuteCommand(QStringLiteral("Update Room Set Rate = ? Where RoomTypeID = ? And IsDelete = 0"),
                   {RoundedToCents(roomType.Rate()), TextValue(roomType.ID())});
}

bool TFrameManager::DeleteRoomType(const QString& id)
{
    if (Exists(QStringLiteral("Select ID From Room Where IsDelete = 0 And RoomTypeID = ? Limit 1"), {TextValue(id)}))
        return false;
    SoftDelete<TRoomType>(id);
    return true;
}

// ---------------------------------------------------------------------------
// Rooms

void TFrameManager::GetRooms(TRoomList& list, const QString& filter, const QString& reservationId,
                             const QDate& firstNight, const QDate& checkOut, const TReservationRoomGuestList* lines)
{
    const TSqlDialect& dialect = m_dataModule.Dialect();
    QString statement =
        QStringLiteral("Select %1 From Room Where IsDelete = 0 ").arg(ColumnsOf<TRoom>(dialect));
    QVariantList values;

    const QString trimmed = filter.trimmed();
    if (!trimmed.isEmpty()) {
        statement += QStringLiteral("And (%1 Or %2 Or %3 Or %4) ")
                         .arg(dialect.TextLike(QStringLiteral("Name")), dialect.TextLike(QStringLiteral("Phone")),
                              dialect.TextLike(QStringLiteral("RoomType")),
                              dialect.TextLike(QStringLiteral("Description")));
        values << trimmed << trimmed << trimmed << trimmed;
    }

    // Only a stay that lies ahead is checked against the occupation.
    const QDate first = OrZeroDate(firstNight);
    const QDate end = OrZeroDate(checkOut);
    if (first >= ClockToday() && end > first) {
        statement += QStringLiteral("And ID Not In (Select RoomID From RoomOccupation Where BookTime >= ? "
                                    "And BookTime < ? And ReservationID <> ?) ");
        values << DayStart(first) << DayStart(end) << TextValue(reservationId);
    }

    if (lines) {
        for (int i = 0; i < lines->Count(); ++i) {
            statement += QStringLiteral("And ID <> ? ");
            values << TextValue(lines->Items(i)->RoomID());
        }
    }

    // Names in alphabetical order, so that every list reads the same way.
    statement += QStringLiteral("Order By ") + m_dataModule.Dialect().TextOrder(QStringLiteral("Name"));
    ReadList(list, statement, values);
}

QDate TFrameManager::FirstTakenNight(const QString& roomId, const QString& reservationId, const QDate& firstNight,
                                    const QDate& checkOut)
{
    if (!firstNight.isValid() || !checkOut.isValid() || checkOut <= firstNight)
        return QDate();
    QSqlQuery query = OpenQuery(
        QStringLiteral("Select %1 From RoomOccupation Where RoomID = ? And BookTime >= ? And BookTime < ? "
                       "And ReservationID <> ? Order By BookTime Limit 1")
            .arg(m_dataModule.Dialect().DateTimeText(QStringLiteral("BookTime"))),
        {TextValue(roomId), DayStart(firstNight), DayStart(checkOut), TextValue(reservationId)});
    return query.next() ? tmStr::DatePrefix(query.value(0).toString()) : QDate();
}

bool TFrameManager::RoomExists(const QString& id, const QString& name)
{
    return NameInUse<TRoom>(id, name);
}

void TFrameManager::SaveRoom(TRoom& room)
{
    RecordChecks::CheckRecord(room);
    TTransactionGuard transaction(m_dataModule);
    SaveStampedRow(room, QStringLiteral("room"));
}

bool TFrameManager::DeleteRoom(const QString& id)
{
    if (Exists(QStringLiteral("Select RoomID From RoomOccupation Where IsDelete = 0 And RoomID = ? Limit 1"),
               {TextValue(id)}))
        return false;
    SoftDelete<TRoom>(id);
    return true;
}

// ---------------------------------------------------------------------------
// Services

void TFrameManager::GetServices(TServiceList& list, const QString& filter)
{
    const TSqlDialect& dialect = m_dataModule.Dialect();
    QString statement =
        QStringLiteral("Select %1 From Service Where IsDelete = 0 ").arg(ColumnsOf<TService>(dialect));
    QVariantList values;
    const QString trimmed = filter.trimmed();
    if (!trimmed.isEmpty()) {
        statement += QStringLiteral("And (%1 Or %2) ")
                         .arg(dialect.TextLike(QStringLiteral("Name")), dialect.TextLike(QStringLiteral("ServiceType")));
        const QString pattern = QLatin1Char('%') + trimmed + QLatin1Char('%');
        values << pattern << pattern;
    }
    // Names in alphabetical order, so that every list reads the same way.
    statement += QStringLiteral("Order By ") + m_dataModule.Dialect().TextOrder(QStringLiteral("Name"));
    ReadList(list, statement, values);
}

bool TFrameManager::ServiceExists(const QString& id, const QString& name)
{
    return NameInUse<TService>(id, name);
}

void TFrameManager::SaveService(TService& service)
{
    RecordChecks::CheckRecord(service);
    TTransactionGuard transaction(m_dataModule);
    SaveStampedRow(service, QStringLiteral("service"));
}

void TFrameManager::DeleteService(const QString& id)
{
    SoftDelete<TService>(id);
}

// ---------------------------------------------------------------------------
// Reservations

void TFrameManager::GetReservations(TReservationList& list, const QDate& first, const QDate& last)
{
    ReadList(list,
             QStringLiteral("Select %1 From Reservation Where IsDelete = 0 And (BookTime Between ? And ?)")
                 .arg(ColumnsOf<TReservation>(m_dataModule.Dialect())),
             {DayStart(first), DayEnd(last)});
}

bool TFrameManager::GetReservation(TReservation& reservation, const QString& id)
{
    QSqlQuery query = OpenQuery(QStringLiteral("Select %1 From Reservation Where IsDelete = 0 And ID = ?")
                                    .arg(ColumnsOf<TReservation>(m_dataModule.Dialect())),
                                {TextValue(id)});
    if (!query.next())
        return false;
    reservation.LoadFromDataSet(query.record());
    return true;
}

// ---------------------------------------------------------------------------
// Change log of the reservations

// What one call changes of a reservation, gathered part by part while it
// writes and logged as one row when it ends well.
struct TFrameManager::TChangeDraft
{
    QString ReservationID;
    QString Code;
    bool CodeKnown = false;
    bool Created = false;
    bool Deleted = false;
    int OldStatus = -1; // -1: the header was not saved
    int NewStatus = -1;
    QString Kind; // as the caller named it
    QJsonObject Changes;

    void Name(const QString& reservationId)
    {
        if (ReservationID.isEmpty())
            ReservationID = reservationId;
    }
    void Name(const QString& reservationId, const QString& code)
    {
        Name(reservationId);
        if (!CodeKnown) {
            Code = code;
            CodeKnown = true;
        }
    }
    void SetPart(const QString& part, const QJsonObject& differences)
    {
        if (differences.isEmpty())
            Changes.remove(part);
        else
            Changes.insert(part, differences);
    }
};

// The log's side of a call that changes a reservation. The outermost call
// opens the change, calls within it add to it, and the outermost one writes
// it (Finish) inside its transaction, before the commit: a call that fails
// writes nothing, and the row goes with the transaction's rollback.
class TFrameManager::TChangeLogScope
{
public:
    explicit TChangeLogScope(TFrameManager& manager, const QString& kind = QString()) : m(manager)
    {
        if (!m.m_changeLogEnabled)
            return;
        if (!m.m_changeDraft) {
            m_own = std::make_unique<TChangeDraft>();
            m.m_changeDraft = m_own.get();
        }
        if (m.m_changeDraft->Kind.isEmpty())
            m.m_changeDraft->Kind = kind;
    }
    ~TChangeLogScope()
    {
        if (m_own)
            m.m_changeDraft = nullptr;
    }
    TChangeLogScope(const TChangeLogScope&) = delete;
    TChangeLogScope& operator=(const TChangeLogScope&) = delete;

    // The change being made; none while the log is off.
    TChangeDraft* Draft() const { return m.m_changeDraft; }
    void Finish()
    {
        if (m_own)
            m.WriteChange(*m_own);
    }

private:
    TFrameManager& m;
    std::unique_ptr<TChangeDraft> m_own;
};

// A change that made no difference is no change: no row.
void TFrameManager::WriteChange(const TChangeDraft& draft)
{
    if (draft.ReservationID.isEmpty() || (!draft.Created && !draft.Deleted && draft.Changes.isEmpty()))
        return;
    // The change's number follows the reservation's last one, so no other
    // desk may number a change of it meanwhile: its row is held by this
    // transaction. A save of the header or a deletion holds it already; a
    // save of lines or nights alone takes it here (and the code with it).
    QString code = draft.Code;
    if (draft.NewStatus < 0 && !draft.Deleted) {
        QSqlQuery query = OpenQuery(QStringLiteral("Select Code From Reservation Where IsDelete = 0 And ID = ?%1")
                                        .arg(m_dataModule.Dialect().LockRowsClause()),
                                    {TextValue(draft.ReservationID)});
        if (query.next() && !draft.CodeKnown)
            code = query.value(0).toString();
    }
    const QString kind =
        ReservationChangeKindOf(draft.Created, draft.Deleted, draft.OldStatus, draft.NewStatus, draft.Kind);
    m_dataModule.RunCommand(
        QStringLiteral("Insert Into ReservationChange(ID, ReservationID, ChangeNo, ChangeTime, UserID, UserName, "
                       "Desk, ReservationCode, Kind, Changes) Values(?, ?, (Select Coalesce(Max(ChangeNo), 0) + 1 "
                       "From ReservationChange Where ReservationID = ?), %1, ?, ?, ?, ?, ?, ?)")
            .arg(m_dataModule.Dialect().CurrentTimeTerm()),
        {NewGuidText(), TextValue(draft.ReservationID), TextValue(draft.ReservationID),
         TextValue(m_currentUser.ID()), TextValue(m_currentUser.Name()), TextValue(m_deskName), TextValue(code),
         kind, QString::fromUtf8(QJsonDocument(draft.Changes).toJson(QJsonDocument::Compact))});
}

void TFrameManager::GetReservationChanges(TReservationChangeList& list, const QString& reservationId)
{
    QSqlQuery query = OpenQuery(QStringLiteral("Select %1 From ReservationChange Where ReservationID = ? "
                                               "Order By ChangeNo Desc")
                                    .arg(ColumnsOf<TReservationChange>(m_dataModule.Dialect())),
                                {TextValue(reservationId)});
    FillList(list, query);
}

void TFrameManager::GetChangeLog(TReservationChangeList& list, const QDate& first, const QDate& last,
                                 const QString& userId, const QString& kind)
{
    QString statement = QStringLiteral("Select %1 From ReservationChange Where ChangeTime Between ? And ?")
                            .arg(ColumnsOf<TReservationChange>(m_dataModule.Dialect()));
    QVariantList values{DayStart(first), DayEnd(last)};
    if (!userId.isEmpty()) {
        statement += QStringLiteral(" And UserID = ?");
        values << TextValue(userId);
    }
    if (!kind.isEmpty()) {
        statement += QStringLiteral(" And Kind = ?");
        values << TextValue(kind);
    }
    statement += QStringLiteral(" Order By ChangeTime Desc, ReservationID, ChangeNo Desc");
    QSqlQuery query = OpenQuery(statement, values);
    FillList(list, query);
}

// ---------------------------------------------------------------------------
// Reservation saves

void TFrameManager::SaveReservation(TReservation& reservation, const QString& changeKind)
{
    RecordChecks::CheckRecord(reservation);
    TTransactionGuard transaction(m_dataModule);
    TChangeLogScope log(*this, changeKind);
    TChangeDraft* draft = log.Draft();
    std::optional<TReservation> stored;
    SaveStampedRow(reservation, QStringLiteral("reservation"), draft ? &stored : nullptr);
    ExecuteCommand(QStringLiteral("Update Reservation Set SearchKey = ? Where IsDelete = 0 And ID = ?"),
                   {ReservationSearchKey(reservation), TextValue(reservation.ID())});
    if (draft) {
        draft->Name(reservation.ID(), reservation.Code());
        draft->Created = !stored.has_value();
        draft->OldStatus = stored ? stored->Status() : -1;
        draft->NewStatus = reservation.Status();
        draft->SetPart(QStringLiteral("header"), ReservationHeaderChanges(stored ? &*stored : nullptr, reservation));
    }
    AnnounceReservationChange(reservation.ID());
    log.Finish();
}

void TFrameManager::SaveReservationWithLines(TReservation& reservation, TReservationRoomGuestList& roomGuests,
                                             TReservationServiceList& services, const QString& changeKind)
{
    const QString id = reservation.ID();
    const QString updateTime = reservation.UpdateTime();
    try {
        TTransactionGuard transaction(m_dataModule);
        TChangeLogScope log(*this, changeKind);
        SaveReservation(reservation);
        SaveReservationRoomGuests(roomGuests, reservation);
        SaveReservationServices(services, reservation.ID());
        log.Finish();
    } catch (...) {
        reservation.SetID(id);
        reservation.SetUpdateTime(updateTime);
        throw;
    }
}

void TFrameManager::DeleteReservation(const QString& id)
{
    TTransactionGuard transaction(m_dataModule);
    TChangeLogScope log(*this);
    if (TChangeDraft* draft = log.Draft()) {
        // Only a live reservation is deleted, and only its deletion is logged.
        QSqlQuery& deleted = m_dataModule.RunPreparedSelect(
            QStringLiteral("Update Reservation Set IsDelete = 1 Where IsDelete = 0 And ID = ? Returning Code"),
            {TextValue(id)});
        if (deleted.next()) {
            draft->Name(id, deleted.value(0).toString());
            draft->Deleted = true;
        }
        deleted.finish();
    } else {
        SoftDelete<TReservation>(id);
    }
    ExecuteCommand(QStringLiteral("Delete From RoomOccupation Where ReservationID = ?"), {TextValue(id)});
    AnnounceReservationChange(id);
    log.Finish();
}

// Removes every line of one family of a reservation. With a list to take
// them, the removed lines come back in the same statement: the change log
// compares them with the lines saved next.
template <class List>
void TFrameManager::DeleteLines(const QString& reservationId, List* deleted)
{
    using R = typename List::Record;
    const QString statement =
        QStringLiteral("Delete From %1 Where ReservationID = ?").arg(QLatin1String(R::TableName));
    if (!deleted) {
        ExecuteCommand(statement, {TextValue(reservationId)});
        return;
    }
    QSqlQuery& query = m_dataModule.RunPreparedSelect(
        statement + QStringLiteral(" Returning ") + ColumnsOf<R>(m_dataModule.Dialect()), {TextValue(reservationId)});
    const TFieldLoader<R> loader = TFieldLoader<R>::InFieldOrder();
    deleted->Clear();
    while (query.next()) {
        auto line = std::make_unique<R>();
        loader.Load(*line, [&query](int position) { return query.value(position); });
        deleted->Add(std::move(line));
    }
    query.finish();
}

void TFrameManager::GetReservationRoomGuests(TReservationRoomGuestList& list, const QString& reservationId)
{
    ReadList(list,
             QStringLiteral("Select %1 From ReservationRoomGuest Where IsDelete = 0 And ReservationID = ?")
                 .arg(ColumnsOf<TReservationRoomGuest>(m_dataModule.Dialect())),
             {TextValue(reservationId)});
}

void TFrameManager::GetReservationServices(TReservationServiceList& list, const QString& reservationId)
{
    ReadList(list,
             QStringLiteral("Select %1 From ReservationService Where IsDelete = 0 And ReservationID = ?")
                 .arg(ColumnsOf<TReservationService>(m_dataModule.Dialect())),
             {TextValue(reservationId)});
}

// Replaces all room/guest lines of the reservation and its occupation rows, as
// one transaction: a room already held by another reservation on one of the
// nights refuses the whole save.
void TFrameManager::SaveReservationRoomGuests(TReservationRoomGuestList& lines, const TReservation& reservation)
{
    // Refused before anything is written: a stay without dates would book
    // nights from the date 0 on.
    const bool holdsNights = reservation.Status() != StatusCancel && lines.Count() > 0;
    const RecordChecks::TStay stay = holdsNights ? RecordChecks::StayOf(reservation) : RecordChecks::TStay{};
    for (int i = 0; i < lines.Count(); ++i)
        RecordChecks::CheckRecord(*lines.Items(i), reservation);

    TTransactionGuard transaction(m_dataModule);
    TChangeLogScope log(*this);
    TChangeDraft* draft = log.Draft();
    TReservationRoomGuestList stored;
    DeleteLines(reservation.ID(), draft ? &stored : nullptr);
    std::vector<TNight> nights;
    for (int i = 0; i < lines.Count(); ++i) {
        TReservationRoomGuest* line = lines.Items(i);
        line->SetReservationID(reservation.ID());
        SaveRow(*line, true);
        for (QDate night = stay.FirstNight; holdsNights && night < stay.End; night = night.addDays(1))
            nights.push_back(
                {line->RoomID(), night, line->Room(), line->GuestName(), line->Rate(), QVariant()});
    }
    WriteNights(reservation.ID(), std::move(nights));
    if (draft) {
        draft->Name(reservation.ID(), reservation.Code());
        draft->SetPart(QStringLiteral("rooms"), RoomGuestLineChanges(stored, lines));
    }
    AnnounceReservationChange(reservation.ID());
    log.Finish();
}

void TFrameManager::SaveReservationServices(TReservationServiceList& lines, const QString& reservationId)
{
    for (int i = 0; i < lines.Count(); ++i)
        RecordChecks::CheckRecord(*lines.Items(i));
    TTransactionGuard transaction(m_dataModule);
    TChangeLogScope log(*this);
    TChangeDraft* draft = log.Draft();
    TReservationServiceList stored;
    DeleteLines(reservationId, draft ? &stored : nullptr);
    for (int i = 0; i < lines.Count(); ++i) {
        TReservationService* line = lines.Items(i);
        line->SetReservationID(reservationId);
        SaveRow(*line, true);
    }
    if (draft) {
        draft->Name(reservationId);
        draft->SetPart(QStringLiteral("services"), ServiceLineChanges(stored, lines));
    }
    AnnounceReservationChange(reservationId);
    log.Finish();
}

void TFrameManager::AddRoomOccupation(const QString& roomId, const QString& reservationId, const QDateTime& checkIn,
                                      const QDateTime& checkOut, const QString& guestName, double rate)
{
    const QString roomName = RoomNameOf(roomId);
    const QString subject = QStringLiteral("the stay in room ") + roomName;
    const RecordChecks::TStay stay = RecordChecks::StayOf(checkIn.date(), checkOut.date(), subject);
    RecordChecks::CheckText(guestName, QStringLiteral("Guest name"), subject);
    RecordChecks::CheckText(reservationId, QStringLiteral("Reservation ID"), subject);
    RecordChecks::CheckNumber(rate, QStringLiteral("Rate"), subject);
    TTransactionGuard transaction(m_dataModule);
    TChangeLogScope log(*this);
    InsertOccupation(roomId, roomName, reservationId, stay.FirstNight, stay.End, guestName, rate);
    TChangeDraft* draft = log.Draft();
    if (draft && stay.FirstNight.isValid() && stay.End > stay.FirstNight) {
        draft->Name(reservationId);
        QJsonObject nights = draft->Changes.value(QStringLiteral("nights")).toObject();
        QJsonArray added = nights.value(QStringLiteral("added")).toArray();
        added.append(RoomNightsEntry(roomName, tmStr::DateToSqlText(stay.FirstNight),
                                     tmStr::DateToSqlText(stay.End.addDays(-1)), guestName, rate));
        nights.insert(QStringLiteral("added"), added);
        draft->SetPart(QStringLiteral("nights"), nights);
    }
    AnnounceReservationChange(reservationId);
    log.Finish();
}

// ---------------------------------------------------------------------------
// Front desk

void TFrameManager::GetDeskList(TReservationList& list, EDeskList which, const QDate& day)
{
    QString where;
    QVariantList values;
    switch (which) {
    case EDeskList::Arrivals:
        where = QStringLiteral("CheckInDate Between ? And ? And Status <> ?");
        values = {DayStart(day), DayEnd(day), int(StatusCancel)};
        break;
    case EDeskList::Departures:
        where = QStringLiteral("CheckOutDate Between ? And ? And Status Not In (?, ?)");
        values = {DayStart(day), DayEnd(day), int(StatusCancel), int(StatusNoShow)};
        break;
    case EDeskList::InHouse:
        // Every stay that ends later is a candidate: they are picked from the
        // stay index alone, and only the few in the house read from the table.
        where = QStringLiteral("ID In (Select ID From Reservation Where CheckOutDate >= ? And CheckInDate <= ? "
                               "And IsDelete = 0 And Status Not In (?, ?))");
        values = {DayStart(day.addDays(1)), DayEnd(day), int(StatusCancel), int(StatusNoShow)};
        break;
    }
    QSqlQuery query = OpenQuery(QStringLiteral("Select %1 From Reservation Where IsDelete = 0 And %2 Order By Code")
                                    .arg(ColumnsOf<TReservation>(m_dataModule.Dialect()), where),
                                values);
    FillList(list, query);
}

QString TFrameManager::DeskStepRefusal(const TReservation& reservation, int toStatus, const QDate& today)
{
    const int from = reservation.Status();
    const bool open = from == StatusPending || from == StatusConfirmed;
    const QString is = QStringLiteral("Reservation %1 is %2").arg(reservation.Code(), ReservationStatusText(from));
    switch (toStatus) {
    case StatusCheckIn:
        return open ? QString() : is + QStringLiteral("; only a pending or confirmed reservation can check in.");
    case StatusCheckOut:
        return from == StatusCheckIn ? QString() : is + QStringLiteral("; only a checked-in reservation can check out.");
    case StatusNoShow:
        if (!open)
            return is + QStringLiteral("; only a pending or confirmed reservation can be a no-show.");
        if (tmStr::SqlTextToDateTime(reservation.CheckInDate()).date() >= today)
            return QStringLiteral("Reservation %1 arrives on %2; it can be a no-show once that day has passed.")
                .arg(reservation.Code(), tmStr::SqlTextToDateTime(reservation.CheckInDate()).date().toString(Qt::ISODate));
        return QString();
    default:
        return QStringLiteral("No desk step leads to status %1.").arg(toStatus);
    }
}

// The status is checked on the record as read; the save's claim then refuses
// it when the stored row is no longer that one, so a stale status never passes.
void TFrameManager::StepReservation(TReservation& reservation, int toStatus)
{
    const QString refusal = DeskStepRefusal(reservation, toStatus, ClockToday());
    if (!refusal.isEmpty())
        throw EDatabaseError(refusal);
    TReservation changed = reservation;
    changed.SetStatus(toStatus);
    TTransactionGuard transaction(m_dataModule);
    SaveReservation(changed);
    reservation = changed;
}

void TFrameManager::CheckInReservation(TReservation& reservation)
{
    StepReservation(reservation, StatusCheckIn);
}

void TFrameManager::CheckOutReservation(TReservation& reservation)
{
    StepReservation(reservation, StatusCheckOut);
}

void TFrameManager::MarkNoShow(TReservation& reservation)
{
    StepReservation(reservation, StatusNoShow);
}

void TFrameManager::FindReservations(TReservationList& list, const QString& text)
{
    const QStringList texts = ReservationSearchTexts(text);
    if (texts.isEmpty()) {
        list.Clear();
        return;
    }
    // The keys are read from their index alone (a scan of a narrow copy of
    // the table); only the reservations found are read from the table, by ID
    // (the join's order is the embedded engine's for a cross join).
    const TSqlDialect& dialect = m_dataModule.Dialect();
    QStringList terms;
    QVariantList values;
    for (const QString& needle : texts) {
        terms << dialect.TextContains(QStringLiteral("SearchKey"));
        values << needle;
    }
    QSqlQuery query = OpenQuery(
        QStringLiteral("Select %1 From (Select ID As FoundID From Reservation Where IsDelete = 0 And (%2)) Found "
                       "Cross Join Reservation Where Reservation.ID = Found.FoundID And Reservation.IsDelete = 0 "
                       "Order By BookTime Desc, Code Desc")
            .arg(ColumnsOf<TReservation>(dialect), terms.join(QStringLiteral(" Or "))),
        values);
    FillList(list, query);
}

void TFrameManager::FillMissingSearchKeys()
{
    // Rows of an earlier version (or written by a desk of one) have none.
    struct TKey
    {
        QString ID, Key;
    };
    std::vector<TKey> keys;
    {
        QSqlQuery query = OpenQuery(QStringLiteral("Select ID, Code, FirstName, LastName, CompanyName, Email, Phone "
                                                   "From Reservation Where IsDelete = 0 And SearchKey Is Null"));
        while (query.next()) {
            keys.push_back({query.value(0).toString(),
                            ReservationSearchKey(query.value(1).toString(), query.value(2).toString(),
                                                 query.value(3).toString(), query.value(4).toString(),
                                                 query.value(5).toString(), query.value(6).toString())});
        }
    }
    if (keys.empty())
        return;
    TTransactionGuard transaction(m_dataModule);
    for (const TKey& key : keys)
        ExecuteCommand(QStringLiteral("Update Reservation Set SearchKey = ? Where IsDelete = 0 And ID = ?"),
                       {key.Key, TextValue(key.ID)});
}

void TFrameManager::GetGuestHistory(TReservationList& list, const TReservation& reservation)
{
    const TSqlDialect& dialect = m_dataModule.Dialect();
    QString match;
    QVariantList values;
    QString phone = reservation.Phone();
    phone.remove(QLatin1Char(' '));
    if (!reservation.Email().trimmed().isEmpty()) {
        match = dialect.TextEquals(QStringLiteral("Email"));
        values << reservation.Email().trimmed();
    } else if (!phone.isEmpty()) {
        match = dialect.TextEquals(QStringLiteral("Replace(Phone, ' ', '')"));
        values << phone;
    } else if (!reservation.FirstName().trimmed().isEmpty() || !reservation.LastName().trimmed().isEmpty()) {
        match = dialect.TextEquals(QStringLiteral("FirstName")) + QStringLiteral(" And ") +
                dialect.TextEquals(QStringLiteral("LastName"));
        values << reservation.FirstName().trimmed() << reservation.LastName().trimmed();
    } else {
        list.Clear();
        return;
    }
    values << TextValue(reservation.ID())
           << dialect.DateTimeValue(tmStr::SqlTextToDateTime(reservation.CheckInDate()));
    QSqlQuery query = OpenQuery(QStringLiteral("Select %1 From Reservation Where IsDelete = 0 And %2 And ID <> ? "
                                               "And CheckInDate < ? Order By CheckInDate Desc, Code Desc")
                                    .arg(ColumnsOf<TReservation>(dialect), match),
                                values);
    FillList(list, query);
}

// ---------------------------------------------------------------------------
// Change notices

// Inside the caller's transaction: the engine holds the notice back until
// the commit and drops it on a rollback, and sends one notice per ID however
// many parts of a reservation one save writes.
void TFrameManager::AnnounceReservationChange(const QString& reservationId)
{
    const QString statement = m_dataModule.Dialect().ChangeNoticeStatement();
    if (!statement.isEmpty())
        OpenQuery(statement, {ReservationChannel, reservationId});
}

bool TFrameManager::ListenForReservationChanges(std::function<void(const QString& reservationId)> handler)
{
    m_dataModule.SetNoticeHandler([handler = std::move(handler)](const QString& channel, const QString& payload) {
        if (channel == ReservationChannel && handler)
            handler(payload);
    });
    return m_dataModule.ListenFor(ReservationChannel);
}

// One occupation row per night from the first night up to the night before
// the end; nothing when the end is not after the first night.
void TFrameManager::InsertOccupation(const QString& roomId, const QString& roomName,
                                     const QString& reservationId, const QDate& firstNight, const QDate& end,
                                     const QString& guestName, double rate)
{
    if (!firstNight.isValid() || !end.isValid() || end <= firstNight)
        return;
    for (QDate night = firstNight; night < end; night = night.addDays(1))
        InsertNight(reservationId, {roomId, night, roomName, guestName, rate, QVariant()});
}

// Makes the reservation's stored nights the wanted ones: a night kept where
// room and night stay (its guest and rate brought up to date), deleted or
// inserted where they change. Every desk writes in one order, room ID then
// night, deletes and inserts alike: two desks after nights of the same rooms
// then wait for one another in turn, where in any other order each could
// hold a night that the other waits for (a deadlock, which the server ends
// by failing one of them).
void TFrameManager::WriteNights(const QString& reservationId, std::vector<TNight> wanted)
{
    const TSqlDialect& dialect = m_dataModule.Dialect();
    std::vector<TNight> stored;
    {
        QSqlQuery query = OpenQuery(QStringLiteral("Select RoomID, %1, GuestName, Rate From RoomOccupation "
                                                   "Where ReservationID = ?")
                                        .arg(dialect.DateTimeText(QStringLiteral("BookTime"))),
                                    {TextValue(reservationId)});
        while (query.next()) {
            const QString time = query.value(1).toString();
            stored.push_back({query.value(0).toString(), tmStr::DatePrefix(time), QString(),
                              query.value(2).toString(), query.value(3).toDouble(), time});
        }
    }
    const auto before = [](const TNight& a, const TNight& b) {
        return std::tie(a.RoomID, a.Night) < std::tie(b.RoomID, b.Night);
    };
    std::sort(stored.begin(), stored.end(), before);
    std::sort(wanted.begin(), wanted.end(), before);
    // A room on two lines would hold its nights twice.
    const auto twice =
        std::adjacent_find(wanted.begin(), wanted.end(),
                           [&](const TNight& a, const TNight& b) { return !before(a, b) && !before(b, a); });
    if (twice != wanted.end())
        throw EDatabaseError(QStringLiteral("Room %1 is already booked for the night of %2.")
                                 .arg(twice->RoomName.isEmpty() ? RoomNameOf(twice->RoomID) : twice->RoomName,
                                      tmStr::DateToSqlText(twice->Night)));

    auto old = stored.cbegin();
    auto next = wanted.cbegin();
    while (old != stored.cend() || next != wanted.cend()) {
        if (next == wanted.cend() || (old != stored.cend() && before(*old, *next))) {
            m_dataModule.RunCommand(
                QStringLiteral("Delete From RoomOccupation Where RoomID = ? And BookTime = ? "
                               "And ReservationID = ?"),
                {TextValue(old->RoomID), old->StoredTime, TextValue(reservationId)});
            ++old;
        } else if (old == stored.cend() || before(*next, *old)) {
            InsertNight(reservationId, *next);
            ++next;
        } else {
            if (old->GuestName != next->GuestName || RoundedToCents(old->Rate) != RoundedToCents(next->Rate))
                m_dataModule.RunCommand(
                    QStringLiteral("Update RoomOccupation Set GuestName = ?, Rate = ? "
                                   "Where RoomID = ? And BookTime = ? And ReservationID = ?"),
                    {TextValue(next->GuestName), RoundedToCents(next->Rate), TextValue(old->RoomID),
                     old->StoredTime, TextValue(reservationId)});
            ++old;
            ++next;
        }
    }
}

// A night another desk holds, committed or still in its save, is refused by
// name; so is one whose wait the server broke off to end a deadlock.
void TFrameManager::InsertNight(const QString& reservationId, const TNight& night)
{
    const auto booked = [&] {
        const QString name = night.RoomName.isEmpty() ? RoomNameOf(night.RoomID) : night.RoomName;
        return EDatabaseError(QStringLiteral("Room %1 is already booked for the night of %2.")
                                  .arg(name, tmStr::DateToSqlText(night.Night)));
    };
    try {
        m_dataModule.RunCommand(QStringLiteral("Insert Into RoomOccupation(RoomID, BookTime, ReservationID, "
                                               "GuestName, Rate, IsDelete) Values(?, ?, ?, ?, ?, 0)"),
                                {TextValue(night.RoomID), DayStart(night.Night), TextValue(reservationId),
                                 TextValue(night.GuestName), RoundedToCents(night.Rate)});
    } catch (const EDuplicateKey&) {
        throw booked();
    } catch (const EWriteConflict&) {
        throw booked();
    }
}

QString TFrameManager::RoomNameOf(const QString& roomId)
{
    try {
        QSqlQuery query =
            OpenQuery(QStringLiteral("Select Name From Room Where IsDelete = 0 And ID = ?"), {TextValue(roomId)});
        if (query.next())
            return query.value(0).toString();
    } catch (const EDatabaseError&) {
        // Inside a failed transaction some engines answer nothing more.
    }
    return roomId;
}

// ---------------------------------------------------------------------------
// Occupancy chart

void TFrameManager::GetRoomSearch(TRoomSearchList& list, const QDate& first, const QDate& last)
{
    list.Clear();
    const QDate firstDay = OrZeroDate(first);
    const QDate lastDay = OrZeroDate(last);
    if (lastDay < firstDay)
        return;
    const int days = static_cast<int>(firstDay.daysTo(lastDay)) + 1;

    // A large hotel's year is a quarter of a million nights, handed over in
    // day order, a thousand rooms a day. Written straight into the rows, each
    // night would land in another row's lists than the night before, every
    // write a cache miss; so the nights are first gathered per room (a room's
    // gathered nights and the room's look-up state stay in the cache from one
    // day to the next), then written into the rows room by room.
    //
    // IDs are found by their bytes as the engine hands them over: no text is
    // made for an ID that is only looked up.

    // Every reservation that holds a night of the range: its status, and one
    // copy of its ID that its nights share.
    struct TStay
    {
        QString ID;
        int Status = NoReservationStatus;
        qint64 CheckIn = 0; // day numbers
        qint64 CheckOut = 0;
    };
    // A night to write: entry Day of its room's row.
    struct TNight
    {
        const QString* Guest;
        const QString* ReservationID;
        const TStay* Stay; // null for a night without a live reservation
        int Status;
        int Day;
    };
    struct TRoomRow
    {
        TRoomSearch* Row = nullptr;
        TNight* Nights = nullptr; // gathered, Count of them
        int Count = 0;
        // The last night's reservation and guest as the engine handed them
        // over: the room's next night is most often the same stay's.
        std::string LastStayBytes;
        const TStay* LastStay = nullptr;
        std::string LastGuestBytes;
        const QString* LastGuest = nullptr;
    };

    TByteArena keys;
    std::vector<TRoomRow> rows;
    QHash<TIdKey, size_t> byId;
    {
        const std::unique_ptr<TRowReader> rooms =
            m_dataModule.OpenRows(QStringLiteral("Select ID, Name, RoomTypeID, RoomType, Rate From Room "
                                                 "Where IsDelete = 0 Order By ") +
                                  m_dataModule.Dialect().TextOrder(QStringLiteral("Name")));
        while (rooms->Next()) {
            auto row = std::make_unique<TRoomSearch>();
            row->SetID(rooms->Text(0));
            row->SetName(rooms->Text(1));
            row->SetRoomTypeID(rooms->Text(2));
            row->SetRoomType(rooms->Text(3));
            row->SetRate(rooms->Float(4, "Rate"));
            row->GuestNames().fill(QString(), days);
            row->ReservationIDs().fill(QString(), days);
            row->Statuses().fill(NoReservationStatus, days);
            byId.insert(TIdKey(keys.Keep(rooms->Utf8(0))), rows.size());
            TRoomRow& entry = rows.emplace_back();
            entry.Row = row.get();
            list.Add(std::move(row));
        }
    }
    if (rows.empty())
        return;

    QHash<TIdKey, TStay> stays;
    // Stays average a few nights: sized for one in three nights starting a
    // stay, the table seldom grows (each growth hashes every ID again).
    stays.reserve(static_cast<qsizetype>(rows.size()) * (days + 2) / 3);
    {
        const std::unique_ptr<TRowReader> read =
            m_dataModule.OpenRows(QStringLiteral("Select ID, Status, ") +
                                      m_dataModule.Dialect().DayNumber(QStringLiteral("CheckInDate")) +
                                      QStringLiteral(", ") +
                                      m_dataModule.Dialect().DayNumber(QStringLiteral("CheckOutDate")) +
                                      QStringLiteral(" From Reservation Where IsDelete = 0 "
                                                     "And CheckInDate <= ? And CheckOutDate > ?"),
                                  {DayEnd(lastDay), DayStart(firstDay)});
        while (read->Next())
            stays.insert(TIdKey(keys.Keep(read->Utf8(0))),
                         TStay{read->Text(0), read->Int(1, "Status"), read->Int(2, "CheckInDate"),
                               read->Int(3, "CheckOutDate")});
    }
    // From here on nothing is added: the stays stay where they are.

    const size_t perRoom = static_cast<size_t>(days);
    const auto gathered = std::make_unique_for_overwrite<TNight[]>(rows.size() * perRoom);
    // The days a room's row already holds: one guest per night, the first read.
    const size_t wordsPerRoom = (perRoom + 63) / 64;
    std::vector<quint64> taken(rows.size() * wordsPerRoom, 0);
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r].Nights = gathered.get() + r * perRoom;
    std::deque<QString> texts; // guests' names and the IDs of nights without a stay
    // Guests' names left as "No Name", by stay: they show the booker instead,
    // read afterwards for these stays alone.
    std::vector<std::pair<const TStay*, QString*>> unnamed;

    // The whole range in one statement; night k goes to entry k. The engine
    // hands over each night's day number: cheaper than a date-time (the
    // server driver parses each one), and the first day's number is counted
    // here once rather than by the engine for every night.
    const qint64 firstNumber = firstDay.toJulianDay();
    const std::unique_ptr<TRowReader> nights = m_dataModule.OpenRows(
        QStringLiteral("Select RoomID, ") + m_dataModule.Dialect().DayNumber(QStringLiteral("BookTime")) +
            QStringLiteral(", GuestName, ReservationID From RoomOccupation "
                           "Where IsDelete = 0 And BookTime >= ? And BookTime < ?"),
        {DayStart(firstDay), DayStart(lastDay.addDays(1))});
    while (nights->Next()) {
        const auto found = byId.constFind(TIdKey(nights->Utf8(0)));
        if (found == byId.constEnd() || nights->IsNull(1))
            continue;
        const size_t r = found.value();
        const qint64 day = nights->Int(1, "BookTime") - firstNumber;
        if (day < 0 || day >= days)
            continue;
        const int k = static_cast<int>(day);
        quint64& word = taken[r * wordsPerRoom + static_cast<size_t>(k) / 64];
        const quint64 bit = quint64(1) << (k % 64);
        if (word & bit)
            continue; // a second row for the night is not shown
        word |= bit;

        TRoomRow& row = rows[r];
        const QByteArrayView reservationId = nights->Utf8(3);
        const bool sameStay = row.LastStay && std::string_view(row.LastStayBytes) ==
                                                  std::string_view(reservationId.data(), reservationId.size());
        if (!sameStay) {
            const auto known = stays.constFind(TIdKey(reservationId));
            if (known == stays.constEnd()) {
                // A night without a live reservation: shown with its guest, no status.
                row.LastStay = nullptr;
                const QString guest = nights->Text(2);
                texts.push_back(guest.isNull() ? QStringLiteral("") : guest);
                const QString* guestText = &texts.back();
                texts.push_back(nights->Text(3));
                row.Nights[row.Count++] = {guestText, &texts.back(), nullptr, NoReservationStatus, k};
                continue;
            }
            row.LastStay = &known.value();
            row.LastStayBytes.assign(reservationId.data(), static_cast<size_t>(reservationId.size()));
        }
        const QByteArrayView guest = nights->Utf8(2);
        if (!sameStay || std::string_view(row.LastGuestBytes) != std::string_view(guest.data(), guest.size())) {
            row.LastGuestBytes.assign(guest.data(), static_cast<size_t>(guest.size()));
            const QString text = nights->Text(2);
            texts.push_back(text.isNull() ? QStringLiteral("") : text);
            row.LastGuest = &texts.back();
            if (text == QLatin1String("No Name"))
                unnamed.emplace_back(row.LastStay, &texts.back());
        }
        row.Nights[row.Count++] = {row.LastGuest, &row.LastStay->ID, row.LastStay, row.LastStay->Status, k};
    }

    if (!unnamed.empty()) {
        // The booker of each such stay, a few hundred stays a statement.
        QList<QString> ids;
        QSet<const TStay*> seen;
        for (const auto& [stay, text] : unnamed)
            if (!seen.contains(stay)) {
                seen.insert(stay);
                ids << stay->ID;
            }
        QHash<QString, QString> bookers;
        constexpr qsizetype kChunk = 200;
        for (qsizetype start = 0; start < ids.size(); start += kChunk) {
            const qsizetype count = std::min(kChunk, ids.size() - start);
            QVariantList values;
            QStringList marks;
            for (qsizetype i = start; i < start + count; ++i) {
                values << TextValue(ids.at(i));
                marks << QStringLiteral("?");
            }
            const std::unique_ptr<TRowReader> read = m_dataModule.OpenRows(
                QStringLiteral("Select ID, FirstName, LastName From Reservation Where ID In (%1)")
                    .arg(marks.join(QStringLiteral(", "))),
                values);
            while (read->Next())
                bookers.insert(read->Text(0), (read->Text(1) + QLatin1Char(' ') + read->Text(2)).trimmed());
        }
        for (const auto& [stay, text] : unnamed) {
            const QString booker = bookers.value(stay->ID);
            if (!booker.isEmpty())
                *text = booker;
        }
    }

    for (const TRoomRow& row : rows) {
        QString* guests = row.Row->GuestNames().data();
        QString* reservationIds = row.Row->ReservationIDs().data();
        int* statuses = row.Row->Statuses().data();
        for (const TNight& night : std::span(row.Nights, static_cast<size_t>(row.Count))) {
            guests[night.Day] = *night.Guest;
            reservationIds[night.Day] = *night.ReservationID;
            statuses[night.Day] = night.Status;
            // Whether the stays at the range's edges go on beyond it (a
            // night of no live reservation may: nothing tells).
            if (night.Day == 0)
                row.Row->SetContinuesBefore(!night.Stay || night.Stay->CheckIn < firstNumber);
            if (night.Day == days - 1)
                row.Row->SetContinuesAfter(!night.Stay || night.Stay->CheckOut > firstNumber + days);
        }
    }
}

// ---------------------------------------------------------------------------
// Reports and running numbers

void TFrameManager::GetServiceReservationReport(TReportList& list, const QDate& first, const QDate& last)
{
    QSqlQuery query = OpenQuery(
        QStringLiteral("Select S.Name, S.ServiceType, RS.SumQuantity, RS.SumTotal From "
                       "(Select ServiceID, Sum(Quantity) As SumQuantity, Sum(Total) As SumTotal "
                       "From ReservationService Where IsDelete = 0 And ServiceTime Between ? And ? "
                       "Group By ServiceID) RS, Service S Where S.ID = RS.ServiceID Order By RS.SumTotal Desc"),
        {DayStart(first), DayEnd(last)});
    list.Clear();
    while (query.next()) {
        auto row = std::make_unique<TReport>(list.Count() + 1);
        for (int column = 0; column < 4; ++column)
            row->Values() << query.value(column).toString();
        list.Add(std::move(row));
    }
}

void TFrameManager::GetLeadTimeReport(TReportList& list, const QString& dateColumn, const QDate& first,
                                      const QDate& last)
{
    // The column is one of three known names, never text from elsewhere.
    static const QStringList allowed = {QStringLiteral("Reservation.BookTime"),
                                        QStringLiteral("Reservation.CheckInDate"),
                                        QStringLiteral("Reservation.CheckOutDate")};
    QString column;
    for (const QString& candidate : allowed) {
        if (candidate.compare(dateColumn.trimmed(), Qt::CaseInsensitive) == 0)
            column = candidate;
    }
    if (column.isEmpty())
        throw EDatabaseError(QStringLiteral("Unknown date column: %1").arg(dateColumn));

    // Reservations are counted per pair of booking and arrival times first, so
    // the day difference is worked out once a pair rather than once a row;
    // over the booking time the inner count reads only the index
    // IX_Reservation_BookTime_CheckInDate. Count(*) counts IDs: ID is never null.
    const QString leadTime =
        m_dataModule.Dialect().DayDifference(QStringLiteral("Pairs.BookTime"), QStringLiteral("Pairs.CheckInDate"));
    QSqlQuery query = OpenQuery(
        QStringLiteral("Select %1 As LeadTime, Cast(Sum(Pairs.CountID) As Integer) As CountID From "
                       "(Select Reservation.BookTime, Reservation.CheckInDate, Count(*) As CountID From Reservation "
                       "Where %2 Between ? And ? And Reservation.IsDelete = 0 And Reservation.Status <> ? "
                       "Group By Reservation.BookTime, Reservation.CheckInDate) Pairs "
                       "Group By %1 Order By CountID Desc")
            .arg(leadTime, column),
        {DayStart(first), DayEnd(last), int(StatusCancel)});
    list.Clear();
    while (query.next()) {
        auto row = std::make_unique<TReport>(list.Count() + 1);
        row->Values() << query.value(0).toString() << query.value(1).toString();
        list.Add(std::move(row));
    }
}

// The figures come from four statements, each summing its own rows in the
// engine: the live rooms per type; the sold nights and their rates; the
// service lines; the arrivals and departures. Each sums per day (or per
// period, see below), and the days go to their periods here: days, weeks or
// months, those at the ends of the range cut to it. Every period gets its
// rows, so that a day without a sale still shows, at 0 %.
//
// Rooms carry no date of their making or deleting, so a live room counts as
// available on every day of the range and a deleted one on none. A night
// counts as sold unless its reservation is cancelled or deleted (a header
// saved without its lines may leave nights behind). Service lines count by
// their time, whatever became of their reservation, as in the service
// report. Arrivals and departures are the reservations, neither cancelled,
// deleted nor no-shows, whose check-in or check-out day falls in a period.
void TFrameManager::GetStatisticsReport(TReportList& list, EPeriodGrain grain, const QDate& first, const QDate& last)
{
    if (!first.isValid() || !last.isValid() || last < first) {
        list.Clear();
        return;
    }
    struct TPeriod
    {
        QDate First;
        QDate Next; // the day after its last
    };
    std::vector<TPeriod> periods;
    for (QDate day = first; day <= last;) {
        const QDate next = std::min(NextGrainStart(day, grain), last.addDays(1));
        periods.push_back({day, next});
        day = next;
    }
    // A range typed by mistake (a To in the year 9999) would make rows by the
    // million; eleven years by day is as far as a reader goes.
    constexpr size_t kMostPeriods = 4000;
    if (periods.size() > kMostPeriods)
        throw EDatabaseError(QStringLiteral("The statistics would show %1 periods; at most %2 can be shown. "
                                            "Choose a shorter period or weeks or months.")
                                 .arg(periods.size())
                                 .arg(kMostPeriods));
    // The period of each day of the range, and of a day text the engine gives.
    std::vector<int> periodOfDay;
    for (size_t no = 0; no < periods.size(); ++no)
        periodOfDay.insert(periodOfDay.end(), size_t(periods[no].First.daysTo(periods[no].Next)), int(no));
    const auto periodOf = [&](const QVariant& dayText) {
        const qint64 day = first.daysTo(tmStr::DatePrefix(dayText.toString()));
        return day >= 0 && day < qint64(periodOfDay.size()) ? periodOfDay[size_t(day)] : -1;
    };

    const TSqlDialect& dialect = m_dataModule.Dialect();
    const QVariant from = DayStart(first);
    const QVariant to = DayStart(last.addDays(1));
    const int cancel = StatusCancel;

    struct TRoomType
    {
        QString ID;
        QString Name;
        int Rooms = 0;
    };
    std::vector<TRoomType> types;
    {
        // A type's current name; a room whose type is gone keeps the name it was saved with.
        QSqlQuery query = OpenQuery(
            QStringLiteral("Select Room.RoomTypeID, Count(*), Coalesce(Max(T.Name), Max(Room.RoomType)) From Room "
                           "Left Join RoomType T On T.ID = Room.RoomTypeID And T.IsDelete = 0 "
                           "Where Room.IsDelete = 0 Group By Room.RoomTypeID"));
        while (query.next())
            types.push_back({query.value(0).toString(), query.value(2).toString(), query.value(1).toInt()});
    }
    std::sort(types.begin(), types.end(), [](const TRoomType& a, const TRoomType& b) {
        const int byName = QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.ID < b.ID;
    });

    // Sold nights: the live nights of the live rooms, less the nights of the
    // void reservations: the cancelled ones, and the deleted ones with no
    // live row kept under the same ID (a live cancelled row can have none).
    // Void reservations are few, so their nights are looked up from them,
    // where checking the reservation of every night would cost a look-up a
    // night; a reservation's nights lie in its stay. Rooms come first (Cross
    // Join keeps that order on the embedded engine), each reading its own
    // nights from the covering index.
    // periodJoin: a further table the void nights are joined with.
    const auto voidNights = [](const QString& periodJoin) {
        return QStringLiteral(
                   "From (Select V.ID From Reservation V Where V.IsDelete = 0 And V.Status = ? "
                   "And V.CheckOutDate > ? And V.CheckInDate < ? "
                   "Union Select V.ID From Reservation V Where V.IsDelete <> 0 And V.CheckOutDate > ? "
                   "And V.CheckInDate < ? And Not Exists (Select 1 From Reservation L Where L.ID = V.ID "
                   "And L.IsDelete = 0 And L.Status <> ?)) Void "
                   "Cross Join RoomOccupation O Cross Join Room R%1 "
                   "Where O.ReservationID = Void.ID And R.ID = O.RoomID And R.IsDelete = 0 And O.IsDelete = 0 "
                   "And O.BookTime >= ? And O.BookTime < ? ")
            .arg(periodJoin);
    };
    const QVariantList voidValues = {cancel, from, to, from, to, cancel, from, to};
    std::map<std::pair<int, QString>, std::pair<qint64, double>> nights; // period, type -> nights, revenue
    const auto addNights = [&nights](int period, const QString& type, const QVariant& count, const QVariant& revenue) {
        if (period < 0)
            return;
        auto& sum = nights[{period, type}];
        sum.first += count.toLongLong();
        sum.second += revenue.toDouble();
    };
    if (grain == EPeriodGrain::Month && dialect.GroupsBySorting()) {
        // A few long periods on an engine that would sort every night to
        // group them: each room sums its nights of each period from the
        // index instead, the periods bound as a table K(No, First, Next).
        QStringList rows;
        QVariantList periodValues;
        const QString row = QStringLiteral("(Cast(? As Integer), %1, %1)").arg(dialect.DateTimeParameter());
        for (size_t no = 0; no < periods.size(); ++no) {
            rows << row;
            periodValues << int(no) << DayStart(periods[no].First) << DayStart(periods[no].Next);
        }
        QSqlQuery query = OpenQuery(
            QStringLiteral("With K(No, First, Next) As (Values %1) ").arg(rows.join(QStringLiteral(", "))) +
                QStringLiteral(
                    "Select P.No, P.RoomTypeID, Sum(P.Nights), Sum(P.Revenue) From (Select K.No, R.RoomTypeID, "
                    "(Select Count(*) From RoomOccupation O Where O.RoomID = R.ID And O.BookTime >= K.First "
                    "And O.BookTime < K.Next And O.IsDelete = 0) As Nights, "
                    "(Select Coalesce(Sum(O.Rate), 0) From RoomOccupation O Where O.RoomID = R.ID "
                    "And O.BookTime >= K.First And O.BookTime < K.Next And O.IsDelete = 0) As Revenue "
                    "From K Cross Join Room R Where R.IsDelete = 0) P Group By P.No, P.RoomTypeID "
                    "Union All "
                    "Select K.No, R.RoomTypeID, -Count(*), -Sum(O.Rate) ") +
                voidNights(QStringLiteral(" Cross Join K")) +
                QStringLiteral("And O.BookTime >= K.First And O.BookTime < K.Next Group By K.No, R.RoomTypeID"),
            periodValues + voidValues);
        while (query.next())
            addNights(query.value(0).toInt(), query.value(1).toString(), query.value(2), query.value(3));
    } else {
        // Grouped by the stored night itself, its day text made once a group.
        const QString night = dialect.DayText(QStringLiteral("O.BookTime"));
        QSqlQuery query = OpenQuery(
            QStringLiteral("Select %1, R.RoomTypeID, Count(*), Sum(O.Rate) From Room R Cross Join RoomOccupation O "
                           "Where O.RoomID = R.ID And R.IsDelete = 0 And O.IsDelete = 0 And O.BookTime >= ? "
                           "And O.BookTime < ? Group By O.BookTime, R.RoomTypeID "
                           "Union All "
                           "Select %1, R.RoomTypeID, -Count(*), -Sum(O.Rate) ")
                    .arg(night) +
                voidNights(QString()) + QStringLiteral("Group By O.BookTime, R.RoomTypeID"),
            QVariantList{from, to} + voidValues);
        while (query.next())
            addNights(periodOf(query.value(0)), query.value(1).toString(), query.value(2), query.value(3));
    }

    std::vector<double> services(periods.size(), 0.0);
    {
        const QString day = dialect.DayText(QStringLiteral("ServiceTime"));
        QSqlQuery query = OpenQuery(QStringLiteral("Select %1, Sum(Total) From ReservationService Where IsDelete = 0 "
                                                   "And ServiceTime >= ? And ServiceTime < ? Group By 1")
                                        .arg(day),
                                    {from, to});
        while (query.next()) {
            if (const int period = periodOf(query.value(0)); period >= 0)
                services[size_t(period)] += query.value(1).toDouble();
        }
    }

    // Grouped by the stored date itself, which reads in the order of its
    // index: no sort.
    std::vector<std::pair<qint64, qint64>> movements(periods.size()); // arrivals, departures
    {
        const QString counted = QStringLiteral("IsDelete = 0 And Status <> ? And Status <> ?");
        QSqlQuery query = OpenQuery(
            QStringLiteral("Select %1, Count(*), 0 From Reservation Where CheckInDate >= ? And CheckInDate < ? "
                           "And %3 Group By CheckInDate "
                           "Union All "
                           "Select %2, 0, Count(*) From Reservation Where CheckOutDate >= ? And CheckOutDate < ? "
                           "And %3 Group By CheckOutDate")
                .arg(dialect.DayText(QStringLiteral("CheckInDate")), dialect.DayText(QStringLiteral("CheckOutDate")),
                     counted),
            {from, to, cancel, int(StatusNoShow), from, to, cancel, int(StatusNoShow)});
        while (query.next()) {
            if (const int period = periodOf(query.value(0)); period >= 0) {
                movements[size_t(period)].first += query.value(1).toLongLong();
                movements[size_t(period)].second += query.value(2).toLongLong();
            }
        }
    }

    list.Clear();
    const auto money = [](double amount) { return QString::number(amount, 'f', 2); };
    for (size_t no = 0; no < periods.size(); ++no) {
        const TPeriod& period = periods[no];
        // A month is named by its month; a day, and a week by its first day in the range.
        const QString label = grain == EPeriodGrain::Month ? period.First.toString(QStringLiteral("yyyy-MM"))
                                                           : tmStr::DateToSqlText(period.First);
        const qint64 days = period.First.daysTo(period.Next);
        for (const TRoomType& type : types) {
            const auto found = nights.find({int(no), type.ID});
            const std::pair<qint64, double> sold = found == nights.end() ? std::pair<qint64, double>() : found->second;
            auto line = std::make_unique<TReport>(list.Count() + 1);
            line->Values() << label << type.Name << QString::number(type.Rooms * days) << QString::number(sold.first)
                           << money(sold.second) << QString() << QString() << QString();
            list.Add(std::move(line));
        }
        auto hotel = std::make_unique<TReport>(list.Count() + 1);
        hotel->Values() << label << StatisticsHotelRow() << QString() << QString() << QString()
                        << money(services[no]) << QString::number(movements[no].first)
                        << QString::number(movements[no].second);
        list.Add(std::move(hotel));
    }
}

// Hands out the counter's next number; one atomic statement, so two desks
// never get the same number. The first call for a name returns 1.
int TFrameManager::IncNameCount(const QString& name)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            QSqlQuery query = OpenQuery(
                QStringLiteral("Update NameCount Set Count = Count + 1 Where Name = ? Returning Count - 1"),
                {TextValue(name)});
            if (query.next())
                return query.value(0).toInt();
        }
        try {
            ExecuteCommand(QStringLiteral("Insert Into NameCount(Name, Count) Values(?, 2)"), {TextValue(name)});
            return 1;
        } catch (const EDuplicateKey&) {
            // Another desk created the counter meanwhile: take the next number from it.
        }
    }
    throw EDatabaseError(QStringLiteral("The running number %1 could not be taken.").arg(name));
}

bool TFrameManager::HasRoomTypes()
{
    return Exists(QStringLiteral("Select ID From RoomType Where IsDelete = 0 Limit 1"), {});
}

bool TFrameManager::HasRooms()
{
    return Exists(QStringLiteral("Select ID From Room Where IsDelete = 0 Limit 1"), {});
}
