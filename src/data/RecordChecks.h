#pragma once

#include "records/LookupDSClasses.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "records/RoomDSClasses.h"
#include "records/RoomTypeDSClasses.h"
#include "records/ServiceDSClasses.h"
#include "records/SysUserDSClasses.h"

#include <QDate>
#include <QString>

// What the data manager refuses to store, checked before a save writes
// anything. Each refusal is an EDatabaseError that names the field and the
// record ("Rate of room 101 is not a number.").
namespace RecordChecks {

// Every text free of NUL characters (the server cannot take one, and the
// embedded engine would cut the text there) and every amount a finite number.
void CheckRecord(const TSysUser& user);
void CheckRecord(const TLookup& entry);
void CheckRecord(const TRoomType& roomType);
void CheckRecord(const TRoom& room);
void CheckRecord(const TService& service);
void CheckRecord(const TReservationService& line);
void CheckRecord(const TReservationRoomGuest& line, const TReservation& reservation);
// The same, and a check-in and a check-out that are dates.
void CheckRecord(const TReservation& reservation);

// The nights a reservation books: from its check-in up to the night before
// its check-out. Refused when either is not a date, or when the check-out is
// not after the check-in.
struct TStay
{
    QDate FirstNight;
    QDate End;
};
TStay StayOf(const TReservation& reservation);

// The parts of a stay given one by one (a room's nights added on their own);
// subject names what they belong to ("the stay in room 101").
TStay StayOf(const QDate& checkIn, const QDate& checkOut, const QString& subject);
void CheckText(const QString& text, const QString& field, const QString& subject);
void CheckNumber(double value, const QString& field, const QString& subject);

// The calendar day of a record's date text ("yyyy-mm-dd", or with
// " hh:mm:ss"), read without any time zone; null when the text is no such
// date, and for the date 0 (1899-12-30), which stands for no date.
QDate DayOf(const QString& text);

} // namespace RecordChecks
