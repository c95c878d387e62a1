/*
 * Checks records before they are stored and turns a reservation's stay dates into a TStay; every
 * failure throws EDatabaseError with a message naming the field and the record. Each CheckRecord
 * overload builds a subject such as "room 101" and walks the record's column table with
 * CheckFields, which refuses text holding a NUL and floating values that are not finite. A
 * reservation first has both stay dates read through DayOf, which accepts only a bare day or a day
 * with a time to the second and treats the records' zero date as no date. StayOf also requires
 * check-out to come after check-in.
 */
#include "data/RecordChecks.h"

#include "core/DatabaseError.h"
#include "core/tmStr.h"

#include <QHash>
#include <cmath>

namespace RecordChecks {

namespace {

// The field as a person reads it: "FinalTotal" -> "Final total",
// "RoomTypeID" -> "Room type ID"; the stay's two dates by their desk names.
QString FieldLabel(const char* column)
{
    // Names whose desk wording the splitting below would not give.
    static const QHash<QString, QString> named = {
        {QStringLiteral("CheckInDate"), QStringLiteral("Check-in")},
        {QStringLiteral("CheckOutDate"), QStringLiteral("Check-out")},
    };
    const QString name = QLatin1String(column);
    if (const auto found = named.constFind(name); found != named.constEnd())
        return found.value();
    QStringList words;
    QString word;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // A word starts at a capital that follows a lower-case letter. "RoomTypeID" splits as
        // "Room", "Type", "ID": the D follows the capital I, so it stays in the word "ID".
        const bool wordStarts = c.isUpper() && i > 0 && name.at(i - 1).isLower();
        if (wordStarts) {
            words << word;
            word.clear();
        }
        word += c;
    }
    words << word;
    // The first word keeps its capital, so the loop starts at the second word.
    for (qsizetype i = 1; i < words.size(); ++i) {
        // A word all in capitals (ID) stays as it is.
        if (words[i] != words[i].toUpper())
            words[i] = words[i].toLower();
    }
    return words.join(QLatin1Char(' '));
}

// "room 101"; "the room" when the record has no name yet. A NUL in the
// name (refused in its turn) is left out of the message.
QString Subject(const QString& kind, QString name)
{
    // The name arrives by value, so removing NULs here leaves the record's own name untouched.
    name.remove(QChar(0));
    return name.isEmpty() ? QStringLiteral("the ") + kind : kind + QLatin1Char(' ') + name;
}

QString ReservationSubject(const TReservation& reservation)
{
    return Subject(QStringLiteral("reservation"), reservation.Code());
}

// Walks the record's column table: texts and floating values.
template <class R> void CheckFields(const R& record, const QString& subject)
{
    // Members of any other kind, such as integers, pass without a check.
    for (const TField<R>& field : R::Fields()) {
        if (const auto text = std::get_if<QString R::*>(&field.Member))
            CheckText(record.*(*text), FieldLabel(field.Name), subject);
        else if (const auto number = std::get_if<double R::*>(&field.Member))
            CheckNumber(record.*(*number), FieldLabel(field.Name), subject);
    }
}

// Unlike DayOf, this throws instead of handing back an invalid date.
QDate StayDate(const QString& text, const QString& field, const QString& subject)
{
    const QDate day = DayOf(text);
    if (!day.isValid())
        throw EDatabaseError(QStringLiteral("%1 of %2 is not a date.").arg(field, subject));
    return day;
}

} // namespace

QDate DayOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    // After trimming, only ten characters (a day) or nineteen (a day with its time) can be valid;
    // any other length gives an invalid date.
    if (trimmed.size() != 10 && trimmed.size() != 19)
        return QDate();
    // Day and time are read apart: a local date-time would not exist for a
    // time that the desk's zone skips.
    const QDate day = QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
    // With a time, the eleventh character must be a space and the time must read as HH:mm:ss;
    // otherwise the date is refused even when its day part reads well.
    if (trimmed.size() == 19 && (trimmed.at(10) != QLatin1Char(' ') ||
                                 !QTime::fromString(trimmed.mid(11), QStringLiteral("HH:mm:ss")).isValid()))
        return QDate();
    // The records' zero date means no date, so it comes back invalid, as an unreadable text would.
    if (day == tmStr::ZeroDateTime().date())
        return QDate();
    return day;
}

void CheckText(const QString& text, const QString& field, const QString& subject)
{
    // A text is refused as a whole if it holds a NUL anywhere.
    if (text.contains(QChar(0)))
        throw EDatabaseError(
            QStringLiteral("%1 of %2 holds a NUL character, which cannot be stored.").arg(field, subject));
}

void CheckNumber(double value, const QString& field, const QString& subject)
{
    if (!std::isfinite(value))
        throw EDatabaseError(QStringLiteral("%1 of %2 is not a number.").arg(field, subject));
}

void CheckRecord(const TSysUser& user)
{
    CheckFields(user, Subject(QStringLiteral("user"), user.Name()));
}

void CheckRecord(const TLookup& entry)
{
    // The list the entry belongs to picks the word its messages use.
    const QString kind = entry.LookupID() == LookupServiceType ? QStringLiteral("service type")
                         : entry.LookupID() == LookupPayMethod ? QStringLiteral("pay method")
                                                               : QStringLiteral("list entry");
    CheckFields(entry, Subject(kind, entry.Name()));
}

void CheckRecord(const TRoomType& roomType)
{
    CheckFields(roomType, Subject(QStringLiteral("room type"), roomType.Name()));
}

void CheckRecord(const TRoom& room)
{
    CheckFields(room, Subject(QStringLiteral("room"), room.Name()));
}

void CheckRecord(const TService& service)
{
    CheckFields(service, Subject(QStringLiteral("service"), service.Name()));
}

void CheckRecord(const TReservationService& line)
{
    CheckFields(line,
                Subject(QStringLiteral("service"), line.Service()) + QStringLiteral(" of the reservation"));
}

void CheckRecord(const TReservationRoomGuest& line, const TReservation& reservation)
{
    CheckFields(line, Subject(QStringLiteral("room"), line.Room()) + QStringLiteral(" of ") +
                          ReservationSubject(reservation));
}

void CheckRecord(const TReservation& reservation)
{
    const QString subject = ReservationSubject(reservation);
    // The dates are checked first, so a bad date is reported before any field error; the dates
    // returned are not needed here.
    StayDate(reservation.CheckInDate(), FieldLabel("CheckInDate"), subject);
    StayDate(reservation.CheckOutDate(), FieldLabel("CheckOutDate"), subject);
    CheckFields(reservation, subject);
}

TStay StayOf(const TReservation& reservation)
{
    const QString subject = ReservationSubject(reservation);
    return StayOf(StayDate(reservation.CheckInDate(), FieldLabel("CheckInDate"), subject),
                  StayDate(reservation.CheckOutDate(), FieldLabel("CheckOutDate"), subject), subject);
}

// Callers may pass dates that never went through DayOf, so validity and the zero date are checked
// again here.
TStay StayOf(const QDate& checkIn, const QDate& checkOut, const QString& subject)
{
    // A null date is the date 0 of the records: no date at all.
    if (!checkIn.isValid() || checkIn == tmStr::ZeroDateTime().date())
        throw EDatabaseError(
            QStringLiteral("%1 of %2 is not a date.").arg(FieldLabel("CheckInDate"), subject));
    if (!checkOut.isValid() || checkOut == tmStr::ZeroDateTime().date())
        throw EDatabaseError(
            QStringLiteral("%1 of %2 is not a date.").arg(FieldLabel("CheckOutDate"), subject));
    // A check-out on the day of check-in is refused as well as an earlier one.
    if (checkOut <= checkIn)
        throw EDatabaseError(QStringLiteral("Check-out of %1 is not after its check-in.").arg(subject));
    return {checkIn, checkOut};
}

} // namespace RecordChecks
