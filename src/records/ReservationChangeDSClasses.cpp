/*
 * Turns a reservation save into a compact JSON record of its differences, and turns that JSON back
 * into readable lines for the change-log grid. On the writing side, ReservationHeaderChanges
 * compares the header field by field through the TField member pointers. RoomGuestLineChanges and
 * ServiceLineChanges share the LineChanges template, which pairs stored lines with saved ones and
 * sorts them into added, removed and changed arrays. Values pass through ValueOf, which rounds
 * doubles to cents and rewrites dates in one format, so that comparison and storage see the same
 * form. On the reading side, ReservationChangeLines parses the JSON and hands each part to
 * HeaderLines, RoomLines, NightLines and ServiceLines, which format values through the caption
 * tables and Shown; TReservationChangeDataSource gives those lines, joined, to the grid.
 */
#include "records/ReservationChangeDSClasses.h"

#include "core/tmStr.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Separator between an old and a new value in every text that shows a change, as in "103 → 105".
const QString kArrow = QStringLiteral(" \u2192 ");

// Columns of the header that a change never shows: keys, the stamp, the
// mark of deletion, and the pay method's ID beside its name.
const QSet<QString>& UnloggedHeaderColumns()
{
    // Checked in ReservationHeaderChanges after the equality tests, so these columns never reach
    // the log even when they differ.
    static const QSet<QString> columns = {QStringLiteral("ID"), QStringLiteral("PayMethodID"),
                                          QStringLiteral("UpdateTime"), QStringLiteral("IsDelete")};
    return columns;
}

// The captions of the reservation editor, by column.
const QHash<QString, QString>& HeaderCaptions()
{
    // Keyed by the column names of TReservation::Fields; HeaderLines falls back to the column name
    // itself for any key that is missing here.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("Code"), QStringLiteral("Code")},
        {QStringLiteral("Status"), QStringLiteral("Status")},
        {QStringLiteral("CheckInDate"), QStringLiteral("Check In")},
        {QStringLiteral("CheckOutDate"), QStringLiteral("Check Out")},
        {QStringLiteral("DayNum"), QStringLiteral("Nights")},
        {QStringLiteral("RoomNum"), QStringLiteral("Rooms")},
        {QStringLiteral("AdultNum"), QStringLiteral("Adults")},
        {QStringLiteral("ChildNum"), QStringLiteral("Children")},
        {QStringLiteral("HasCar"), QStringLiteral("Car")},
        {QStringLiteral("GuestTitle"), QStringLiteral("Title")},
        {QStringLiteral("FirstName"), QStringLiteral("First Name")},
        {QStringLiteral("MiddleName"), QStringLiteral("Middle Name")},
        {QStringLiteral("LastName"), QStringLiteral("Last Name")},
        {QStringLiteral("CompanyName"), QStringLiteral("Company Name")},
        {QStringLiteral("HouseNo"), QStringLiteral("House Name/No")},
        {QStringLiteral("Address1"), QStringLiteral("Address1")},
        {QStringLiteral("Address2"), QStringLiteral("Address2")},
        {QStringLiteral("City"), QStringLiteral("City")},
        {QStringLiteral("Country"), QStringLiteral("Country")},
        {QStringLiteral("PostCode"), QStringLiteral("Postcode")},
        {QStringLiteral("Phone"), QStringLiteral("Phone")},
        {QStringLiteral("Email"), QStringLiteral("Email")},
        {QStringLiteral("PayMethod"), QStringLiteral("Pay Method")},
        {QStringLiteral("NameOnCard"), QStringLiteral("Name on Card")},
        {QStringLiteral("CardNo"), QStringLiteral("Card Number")},
        {QStringLiteral("SecurityCode"), QStringLiteral("Security Code")},
        {QStringLiteral("ExpireYear"), QStringLiteral("Expiration Year")},
        {QStringLiteral("ExpireMonth"), QStringLiteral("Expiration Month")},
        {QStringLiteral("ReferNo"), QStringLiteral("Reference #")},
        {QStringLiteral("RoomTotal"), QStringLiteral("Room Total")},
        {QStringLiteral("ServiceTotal"), QStringLiteral("Service Total")},
        {QStringLiteral("Total"), QStringLiteral("Subtotal")},
        {QStringLiteral("Discount"), QStringLiteral("Discount")},
        {QStringLiteral("Tax"), QStringLiteral("Tax")},
        {QStringLiteral("FinalTotal"), QStringLiteral("Total")},
        {QStringLiteral("Paid"), QStringLiteral("Paid")},
        {QStringLiteral("Balance"), QStringLiteral("Balance")},
        {QStringLiteral("InvoiceNo"), QStringLiteral("Invoice Number")},
        {QStringLiteral("SpecialDetails"), QStringLiteral("Notes")},
        {QStringLiteral("BookTime"), QStringLiteral("Book Time")},
    };
    return captions;
}

// The captions of the editor's room/guest and service grids.
const QHash<QString, QString>& LineCaptions()
{
    // Shared by both grids, so "Rate" and "Total" carry one caption for rooms and services alike;
    // LineCaption falls back to the column name.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("Room"), QStringLiteral("Room")},         {QStringLiteral("RoomType"), QStringLiteral("Room Type")},
        {QStringLiteral("GuestName"), QStringLiteral("Guest")},   {QStringLiteral("Phone"), QStringLiteral("Telephone")},
        {QStringLiteral("Email"), QStringLiteral("Email")},       {QStringLiteral("AdultNum"), QStringLiteral("Adults")},
        {QStringLiteral("ChildNum"), QStringLiteral("Children")}, {QStringLiteral("Rate"), QStringLiteral("Rate")},
        {QStringLiteral("Service"), QStringLiteral("Service")},   {QStringLiteral("Quantity"), QStringLiteral("Quantity")},
        {QStringLiteral("Total"), QStringLiteral("Total")},       {QStringLiteral("ServiceTime"), QStringLiteral("Time")},
    };
    return captions;
}

// The columns of a room/guest line and of a service line that a change shows,
// the first naming the line.
const char* const kRoomColumns[] = {"Room", "RoomType", "GuestName", "Phone", "Email", "AdultNum", "ChildNum", "Rate"};
// Every name in these arrays must be a field of the line's record, because FieldNamed reaches
// Q_UNREACHABLE for a name it cannot find.
const char* const kServiceColumns[] = {"Service", "Quantity", "Rate", "Total", "ServiceTime"};

// Rounds to two decimals, so values that differ below a cent compare equal and are stored alike:
// 19.999 becomes 20.0, and 10.001 and 10.004 both become 10.0.
double Cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// A date column's text as the database gives it back: "yyyy-mm-dd" at midnight.
QString StoredDateText(const QString& text)
{
    // A blank or whitespace-only date stays empty instead of being parsed, so an unset date
    // compares equal to an empty one.
    if (text.trimmed().isEmpty())
        return QString();
    // Parsing and reformatting make two spellings of the same moment compare equal, which the date
    // check in ReservationHeaderChanges relies on.
    return tmStr::DateTimeToRecordText(tmStr::SqlTextToDateTime(text));
}

// What the log keeps of a card: the last four digits, and nothing of a security code.
QString Masked(const QString& column, const QString& text)
{
    // An empty value stays empty, so a blank card number or security code logs as nothing rather
    // than as a mask.
    if (text.isEmpty())
        return text;
    if (column == QLatin1String("SecurityCode"))
        return QStringLiteral("***");
    // Spaces are dropped before the last four digits are taken: "4111 1111 1111 1234" logs as
    // "****1234", and a number of four digits or fewer logs as "****" alone.
    if (column == QLatin1String("CardNo")) {
        const QString digits = text.simplified().remove(QLatin1Char(' '));
        return QStringLiteral("****") + (digits.size() > 4 ? digits.right(4) : QString());
    }
    return text;
}

// Whether a column holds the same in two records, as the log compares it:
// the cheap test that spares the JSON values of the columns that agree.
template <class R>
bool SameValue(const R& a, const R& b, const TField<R>& field)
{
    // Dispatches on which member-pointer alternative the field's variant holds. Texts and ints
    // compare exactly, doubles after Cents. Dates compare here as raw text, which is why
    // ReservationHeaderChanges compares the ValueOf results again.
    if (auto text = std::get_if<QString R::*>(&field.Member))
        return a.*(*text) == b.*(*text);
    if (auto whole = std::get_if<int R::*>(&field.Member))
        return a.*(*whole) == b.*(*whole);
    // Whatever is neither a text nor an int is read as a double member; std::get throws
    // bad_variant_access if the variant holds anything else.
    const auto number = std::get<double R::*>(field.Member);
    return Cents(a.*number) == Cents(b.*number);
}

// A column's value as the log compares and keeps it (a masked column is
// compared on its full text, see Masked).
template <class R>
QJsonValue ValueOf(const R& record, const TField<R>& field)
{
    // Date fields go through StoredDateText so that the comparison and the logged value use one
    // format; other texts stand as they are.
    if (auto text = std::get_if<QString R::*>(&field.Member)) {
        const QString& value = record.*(*text);
        return field.Date == EDateKind::None ? QJsonValue(value) : QJsonValue(StoredDateText(value));
    }
    if (auto whole = std::get_if<int R::*>(&field.Member))
        return record.*(*whole);
    // Doubles are kept rounded to cents, so the JSON holds at most two decimals.
    return Cents(record.*(std::get<double R::*>(field.Member)));
}

// Linear lookup by column name in R::Fields(); callers may pass only names that the record
// declares.
template <class R>
const TField<R>& FieldNamed(const char* column)
{
    for (const TField<R>& field : R::Fields()) {
        if (qstrcmp(field.Name, column) == 0)
            return field;
    }
    Q_UNREACHABLE();
}

// Overload for the line code, which addresses columns by name rather than by TField.
template <class R>
QJsonValue ValueOf(const R& record, const char* column)
{
    return ValueOf(record, FieldNamed<R>(column));
}

// Only an empty string counts as empty: a zero number is kept, so "Quantity": 0 still appears in a
// line entry.
bool IsEmptyValue(const QJsonValue& value)
{
    return value.isString() && value.toString().isEmpty();
}

// The [old, new] form that ChangeText and NamingText recognise with isArray.
QJsonArray Pair(const QJsonValue& before, const QJsonValue& after)
{
    return QJsonArray{before, after};
}

// A whole line: its columns, empty texts left out.
template <class R, size_t N>
QJsonObject LineEntry(const R& line, const char* const (&columns)[N])
{
    // The readers look values up by name, so a left-out text reads back as empty, and a missing
    // money value prints as 0.00.
    QJsonObject entry;
    for (const char* column : columns) {
        const QJsonValue value = ValueOf(line, column);
        if (!IsEmptyValue(value))
            entry.insert(QLatin1String(column), value);
    }
    return entry;
}

// Lines are matched by ID; a line saved anew (the editor drops every line
// when the dates change) is matched with a stored one of the same room or
// service, so that only what differs shows.
template <class List, size_t N>
QJsonObject LineChanges(const List& stored, const List& saved, const char* const (&columns)[N])
{
    using R = typename List::Record;
    // The first column names the line; it is kept as a plain value in every change that did not
    // alter it, so the reader can always say which line changed.
    const QLatin1String naming(columns[0]);
    // Starts as the stored lines not marked deleted. Each match removes its line, so a stored line
    // pairs with at most one saved line, and whatever stays in left was removed.
    std::vector<const R*> left;
    for (int i = 0; i < stored.Count(); ++i) {
        if (stored.Items(i)->IsDelete() == 0)
            left.push_back(stored.Items(i));
    }
    // Finds the first remaining line that satisfies matches, removes it from left and returns it,
    // or returns nullptr when none does.
    const auto take = [&left](const auto& matches) -> const R* {
        const auto found = std::find_if(left.begin(), left.end(), matches);
        if (found == left.end())
            return nullptr;
        const R* line = *found;
        left.erase(found);
        return line;
    };
    // before[i] is the stored counterpart of saved line i, or nullptr while it is unmatched.
    std::vector<const R*> before(static_cast<size_t>(saved.Count()), nullptr);
    // First pass: lines with an ID match only by ID, so an ID match always wins over a name match
    // claimed by another line.
    for (int i = 0; i < saved.Count(); ++i) {
        const QString id = saved.Items(i)->ID();
        if (!id.isEmpty())
            before[i] = take([&id](const R* line) { return line->ID() == id; });
    }
    // Second pass, over lines still unmatched, pairing by the naming value. A stored room "204"
    // with ID "a" and a saved room "204" with an empty ID pair up, and only their differing
    // columns show; two such saved lines against one stored line leave the second one added.
    for (int i = 0; i < saved.Count(); ++i) {
        if (before[i])
            continue;
        const QJsonValue name = ValueOf(*saved.Items(i), columns[0]);
        before[i] = take([&](const R* line) { return ValueOf(*line, columns[0]) == name; });
    }

    QJsonArray added, changed;
    for (int i = 0; i < saved.Count(); ++i) {
        const R& line = *saved.Items(i);
        // With no counterpart, the whole line goes into added, with its empty texts left out.
        if (!before[i]) {
            added.append(LineEntry(line, columns));
            continue;
        }
        QJsonObject change;
        for (const char* column : columns) {
            const QJsonValue old = ValueOf(*before[i], column);
            const QJsonValue now = ValueOf(line, column);
            // Both sides come from ValueOf, so doubles are already in cents and dates in one
            // format when compared.
            if (old != now)
                change.insert(QLatin1String(column), Pair(old, now));
        }
        // A matched line with no difference is left out altogether.
        if (change.isEmpty())
            continue;
        // If the naming column changed, it is already a pair: {"Room": ["103", "105"], "Rate":
        // [80, 90]} for a line that moved and was repriced.
        if (!change.contains(naming))
            change.insert(naming, ValueOf(line, columns[0]));
        changed.append(change);
    }
    // What is left was removed; in the order of the naming column, so that
    // the text does not hang on the order in which the engine handed the rows.
    std::sort(left.begin(), left.end(), [&](const R* a, const R* b) {
        // The ID breaks ties between removed lines that have the same naming text, so the order
        // stays fixed even for duplicates.
        return std::make_pair(ValueOf(*a, columns[0]).toString(), a->ID()) <
               std::make_pair(ValueOf(*b, columns[0]).toString(), b->ID());
    });
    QJsonArray removed;
    for (const R* line : left)
        removed.append(LineEntry(*line, columns));

    // added, removed and changed each appear only when non-empty, so identical lists give an empty
    // object.
    QJsonObject result;
    if (!added.isEmpty())
        result.insert(QStringLiteral("added"), added);
    if (!removed.isEmpty())
        result.insert(QStringLiteral("removed"), removed);
    if (!changed.isEmpty())
        result.insert(QStringLiteral("changed"), changed);
    return result;
}

// --- Reading the differences back ------------------------------------------

QString Money(const QJsonValue& value)
{
    // Always two decimals; a missing value reads as 0 and shows as "0.00".
    return QString::number(value.toDouble(), 'f', 2);
}

// A value as the editor shows it.
QString Shown(const QString& column, const QJsonValue& value)
{
    // Status and HasCar are stored as numbers but shown as the editor's words: status 1 as
    // "Confirmed", HasCar 1 as "Yes", and any other HasCar value as "No".
    if (column == QLatin1String("Status"))
        return ReservationStatusText(value.toInt());
    if (column == QLatin1String("HasCar"))
        return value.toInt() == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
    // Every JSON number is a double here, ints included; only the money columns get two decimals,
    // so Rate 90 shows "90.00" while AdultNum 2 shows "2".
    if (value.isDouble()) {
        static const QSet<QString> money = {
            QStringLiteral("RoomTotal"), QStringLiteral("ServiceTotal"), QStringLiteral("Total"),
            QStringLiteral("Discount"),  QStringLiteral("Tax"),          QStringLiteral("FinalTotal"),
            QStringLiteral("Paid"),      QStringLiteral("Balance"),      QStringLiteral("Rate")};
        return money.contains(column) ? Money(value) : QString::number(value.toDouble());
    }
    // Any other non-string value, such as an undefined one, shows as empty text.
    return value.toString();
}

// "Caption: old → new", "Caption changed" (a masked value), "Caption: value".
QString ChangeText(const QString& caption, const QString& column, const QJsonValue& value)
{
    // A plain value belongs to a new reservation's header, as in "Nights: 3".
    if (!value.isArray())
        return caption + QStringLiteral(": ") + Shown(column, value);
    const QJsonArray pair = value.toArray();
    const QString before = Shown(column, pair.at(0));
    const QString after = Shown(column, pair.at(1));
    // Equal texts inside a pair come from masking: two card numbers ending in the same four digits
    // both log as "****1234", so the line only says "Card Number changed".
    if (before == after)
        return caption + QStringLiteral(" changed");
    // An empty side shows as "(empty)", as in "Middle Name: (empty) → Jo".
    return caption + QStringLiteral(": ") + (before.isEmpty() ? QStringLiteral("(empty)") : before) + kArrow +
           (after.isEmpty() ? QStringLiteral("(empty)") : after);
}

// "204", or "103 → 105" when the line moved to another room.
QString NamingText(const QString& column, const QJsonValue& value)
{
    // A plain value means the line kept its room or service.
    if (!value.isArray())
        return Shown(column, value);
    const QJsonArray pair = value.toArray();
    return Shown(column, pair.at(0)) + kArrow + Shown(column, pair.at(1));
}

QString LineCaption(const QString& column)
{
    // An unknown column shows under its own name.
    return LineCaptions().value(column, column);
}

// Writes header lines in the order of TReservation::Fields with the editor's captions, then any
// keys that are not among those fields, with the key itself as caption; done stops a key from
// appearing twice.
void HeaderLines(const QJsonObject& header, QStringList& lines)
{
    QSet<QString> done;
    for (const TField<TReservation>& field : TReservation::Fields()) {
        const QString column = QLatin1String(field.Name);
        if (!header.contains(column))
            continue;
        done.insert(column);
        lines << ChangeText(HeaderCaptions().value(column, column), column, header.value(column));
    }
    // This loop follows the JSON object's own key order, which QJsonObject keeps sorted.
    for (auto it = header.begin(); it != header.end(); ++it) {
        if (!done.contains(it.key()))
            lines << ChangeText(it.key(), it.key(), it.value());
    }
}

void RoomLines(const QJsonObject& rooms, QStringList& lines)
{
    // Added and removed lines print their room, guest and rate; a guest left out of the entry
    // prints as empty text.
    const auto summary = [](const QJsonObject& line, const QString& what) {
        return QStringLiteral("Room %1 %2 (%3, %4)")
            .arg(line.value(QStringLiteral("Room")).toString(), what,
                 line.value(QStringLiteral("GuestName")).toString(), Money(line.value(QStringLiteral("Rate"))));
    };
    for (const QJsonValue& line : rooms.value(QStringLiteral("added")).toArray())
        lines << summary(line.toObject(), QStringLiteral("added"));
    for (const QJsonValue& line : rooms.value(QStringLiteral("removed")).toArray())
        lines << summary(line.toObject(), QStringLiteral("removed"));
    // A changed line lists its other changed columns in kRoomColumns order after a head naming the
    // room; a change holding only the room shows just the head, as in "Room 103 → 105".
    for (const QJsonValue& value : rooms.value(QStringLiteral("changed")).toArray()) {
        const QJsonObject change = value.toObject();
        QStringList parts;
        for (const char* column : kRoomColumns) {
            const QString name = QLatin1String(column);
            if (name != QLatin1String("Room") && change.contains(name))
                parts << ChangeText(LineCaption(name), name, change.value(name));
        }
        const QString head = QStringLiteral("Room ") + NamingText(QStringLiteral("Room"), change.value(QStringLiteral("Room")));
        lines << (parts.isEmpty() ? head : head + QStringLiteral(": ") + parts.join(QStringLiteral(", ")));
    }
}

void ServiceLines(const QJsonObject& services, QStringList& lines)
{
    // Prints quantity × rate = total; the service time is added before the closing bracket only
    // when it is not empty.
    const auto summary = [](const QJsonObject& line, const QString& what) {
        QString text = QStringLiteral("Service %1 %2 (%3 \u00d7 %4 = %5")
                           .arg(line.value(QStringLiteral("Service")).toString(), what,
                                QString::number(line.value(QStringLiteral("Quantity")).toInt()),
                                Money(line.value(QStringLiteral("Rate"))), Money(line.value(QStringLiteral("Total"))));
        const QString time = line.value(QStringLiteral("ServiceTime")).toString();
        if (!time.isEmpty())
            text += QStringLiteral(", ") + time;
        return text + QLatin1Char(')');
    };
    for (const QJsonValue& line : services.value(QStringLiteral("added")).toArray())
        lines << summary(line.toObject(), QStringLiteral("added"));
    for (const QJsonValue& line : services.value(QStringLiteral("removed")).toArray())
        lines << summary(line.toObject(), QStringLiteral("removed"));
    // Changed services read like changed rooms, with the service name as head.
    for (const QJsonValue& value : services.value(QStringLiteral("changed")).toArray()) {
        const QJsonObject change = value.toObject();
        QStringList parts;
        for (const char* column : kServiceColumns) {
            const QString name = QLatin1String(column);
            if (name != QLatin1String("Service") && change.contains(name))
                parts << ChangeText(LineCaption(name), name, change.value(name));
        }
        const QString head =
            QStringLiteral("Service ") + NamingText(QStringLiteral("Service"), change.value(QStringLiteral("Service")));
        lines << (parts.isEmpty() ? head : head + QStringLiteral(": ") + parts.join(QStringLiteral(", ")));
    }
}

// Only "added" is read from the nights part; equal first and last dates read as a single night,
// and different ones as a span.
void NightLines(const QJsonObject& nights, QStringList& lines)
{
    for (const QJsonValue& value : nights.value(QStringLiteral("added")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString first = entry.value(QStringLiteral("First")).toString();
        const QString last = entry.value(QStringLiteral("Last")).toString();
        lines << QStringLiteral("Room %1 booked for %2 (%3, %4)")
                     .arg(entry.value(QStringLiteral("Room")).toString(),
                          first == last ? QStringLiteral("the night of ") + first
                                        : QStringLiteral("the nights %1 to %2").arg(first, last),
                          entry.value(QStringLiteral("GuestName")).toString(), Money(entry.value(QStringLiteral("Rate"))));
    }
}

} // namespace

const QStringList& ReservationChangeKinds()
{
    using namespace ReservationChangeKind;
    static const QStringList kinds = {Created, Changed, CheckedIn, CheckedOut, NoShow, Cancelled, Moved, Deleted};
    return kinds;
}

QString ReservationChangeKindText(const QString& kind)
{
    using namespace ReservationChangeKind;
    static const QHash<QString, QString> texts = {
        {Created, QStringLiteral("Created")},         {Changed, QStringLiteral("Changed")},
        {Cancelled, QStringLiteral("Cancelled")},     {Deleted, QStringLiteral("Deleted")},
        {CheckedIn, QStringLiteral("Checked in")},    {CheckedOut, QStringLiteral("Checked out")},
        {NoShow, QStringLiteral("No show")},          {Moved, QStringLiteral("Moved on the chart")},
    };
    return texts.value(kind, kind);
}

const TFieldList<TReservationChange>& TReservationChange::Fields()
{
    using R = TReservationChange;
    static const TFieldList<R> fields = {
        {"ID", &R::m_ID},
        {"ReservationID", &R::m_ReservationID},
        {"ChangeNo", &R::m_ChangeNo},
        {"ChangeTime", &R::m_ChangeTime, EDateKind::DateTime},
        {"UserID", &R::m_UserID},
        {"UserName", &R::m_UserName},
        {"Desk", &R::m_Desk},
        {"ReservationCode", &R::m_ReservationCode},
        {"Kind", &R::m_Kind},
        {"Changes", &R::m_Changes},
    };
    return fields;
}

QStringList TReservationChange::ChangeLines() const
{
    // Parses m_Changes on every call, so each Changes cell the grid asks for parses the JSON
    // again.
    return ReservationChangeLines(m_Changes);
}

QStringList ReservationChangeLines(const QString& changes)
{
    // Blank text gives no lines; "{}" also gives none, because every part then reads as an empty
    // object.
    if (changes.trimmed().isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(changes.toUtf8(), &error);
    // Text that is not a JSON object comes back whole as one line, so it is not lost.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {changes};
    const QJsonObject all = document.object();
    QStringList lines;
    // Parts are always read in this order (header, rooms, nights, services), whatever order the
    // JSON keys have; a missing part reads as an empty object and adds nothing.
    HeaderLines(all.value(QStringLiteral("header")).toObject(), lines);
    RoomLines(all.value(QStringLiteral("rooms")).toObject(), lines);
    NightLines(all.value(QStringLiteral("nights")).toObject(), lines);
    ServiceLines(all.value(QStringLiteral("services")).toObject(), lines);
    return lines;
}

QJsonObject ReservationHeaderChanges(const TReservation* stored, const TReservation& saved)
{
    // With no stored row, the comparison runs against a default TReservation, so only the columns
    // that differ from their defaults are logged.
    const TReservation empty;
    const TReservation& before = stored ? *stored : empty;
    QJsonObject changes;
    for (const TField<TReservation>& field : TReservation::Fields()) {
        // A new reservation shows its status even at its first value.
        const bool shownAnyway = !stored && qstrcmp(field.Name, "Status") == 0;
        if (!shownAnyway && SameValue(before, saved, field))
            continue;
        const QString column = QLatin1String(field.Name);
        if (UnloggedHeaderColumns().contains(column))
            continue;
        const QJsonValue old = ValueOf(before, field);
        const QJsonValue now = ValueOf(saved, field);
        // SameValue compares dates as raw text, so two spellings of one date get past it; ValueOf
        // normalises them, and values that are then equal are dropped here.
        if (old == now && !shownAnyway)
            continue; // the same date written another way
        // Masking comes after comparison: a changed card number is found on its full digits, then
        // logged as its last four.
        const auto kept = [&](const QJsonValue& value) {
            return value.isString() ? QJsonValue(Masked(column, value.toString())) : value;
        };
        // An existing reservation logs [old, new]; a new one logs only the new value.
        changes.insert(column, stored ? QJsonValue(Pair(kept(old), kept(now))) : kept(now));
    }
    return changes;
}

QJsonObject RoomGuestLineChanges(const TReservationRoomGuestList& stored, const TReservationRoomGuestList& saved)
{
    // Room lines match by ID first, then by Room.
    return LineChanges(stored, saved, kRoomColumns);
}

QJsonObject ServiceLineChanges(const TReservationServiceList& stored, const TReservationServiceList& saved)
{
    // Service lines match by ID first, then by Service.
    return LineChanges(stored, saved, kServiceColumns);
}

QJsonObject RoomNightsEntry(const QString& room, const QString& firstNight, const QString& lastNight,
                            const QString& guestName, double rate)
{
    // Rate is rounded to cents like every logged double; First and Last are stored as passed.
    return QJsonObject{{QStringLiteral("Room"), room},
                       {QStringLiteral("First"), firstNight},
                       {QStringLiteral("Last"), lastNight},
                       {QStringLiteral("GuestName"), guestName},
                       {QStringLiteral("Rate"), Cents(rate)}};
}

QString ReservationChangeKindOf(bool created, bool deleted, int oldStatus, int newStatus, const QString& asked)
{
    using namespace ReservationChangeKind;
    // Precedence: creation, then deletion, then a kind the caller asked for, then a status change,
    // then Changed. Deleting a cancelled reservation logs Deleted; moving to StatusCheckIn with
    // nothing asked logs CheckedIn.
    if (created)
        return Created;
    if (deleted)
        return Deleted;
    if (!asked.isEmpty())
        return asked;
    // A negative newStatus chooses no status kind. An unchanged status, or a new status other than
    // these four, falls through to Changed.
    if (newStatus >= 0 && newStatus != oldStatus) {
        switch (newStatus) {
        case StatusCancel: return Cancelled;
        case StatusCheckIn: return CheckedIn;
        case StatusCheckOut: return CheckedOut;
        case StatusNoShow: return NoShow;
        default: break;
        }
    }
    return Changed;
}

// The column count is the last enum value plus one, so Changes must stay last in
// EReservationChangeColumn.
TReservationChangeDataSource::TReservationChangeDataSource(TReservationChangeList& list, QObject* parent)
    : TListDataSource(list, ColumnId(EReservationChangeColumn::Changes) + 1, parent)
{
}

QVariant TReservationChangeDataSource::CellValue(int row, int columnId) const
{
    const TReservationChange* change = SourceList().Items(row);
    using C = EReservationChangeColumn;
    switch (static_cast<C>(columnId)) {
    case C::ChangeTime: return change->ChangeTime();
    case C::UserName: return change->UserName();
    case C::Desk: return change->Desk();
    case C::ReservationCode: return change->ReservationCode();
    // The stored kind shows through ReservationChangeKindText.
    case C::Kind: return ReservationChangeKindText(change->Kind());
    case C::Changes: return change->ChangeLines().join(QStringLiteral("; "));
    default: return QVariant();
    }
}
