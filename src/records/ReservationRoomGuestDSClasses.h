#pragma once

#include "records/GridDataSource.h"
#include "records/RecordFields.h"
#include "records/RecordList.h"
#include "records/RecordProperty.h"

#include <QString>

// One booked room of a reservation with its guest and nightly rate
// (table ReservationRoomGuest). Room and type names are copies.
class TReservationRoomGuest
{
    KAVREL_PROPERTY(QString, ID)
    KAVREL_PROPERTY(QString, ReservationID)
    KAVREL_PROPERTY(QString, RoomID)
    KAVREL_PROPERTY(QString, Room)
    KAVREL_PROPERTY(QString, RoomTypeID)
    KAVREL_PROPERTY(QString, RoomType)
    KAVREL_PROPERTY(QString, GuestName)
    KAVREL_PROPERTY(QString, Phone)
    KAVREL_PROPERTY(QString, Email)
    KAVREL_PROPERTY(int, AdultNum)
    KAVREL_PROPERTY(int, ChildNum)
    KAVREL_PROPERTY(double, Rate)
    KAVREL_PROPERTY(QString, UpdateTime)
    KAVREL_PROPERTY(int, IsDelete)

public:
    void CopyFrom(const TReservationRoomGuest& source) { *this = source; }
    void LoadFromDataSet(const QSqlRecord& row) { LoadFields(*this, row); }
    static constexpr const char* TableName = "ReservationRoomGuest";
    static const TFieldList<TReservationRoomGuest>& Fields();
};

class TReservationRoomGuestList : public TRecordList<TReservationRoomGuest>
{
};

class TRoom;

// Puts a room on a line: the room's ID, name, type and current rate copied.
// The room picker's choice and every new line take their room this way.
void SetLineRoom(TReservationRoomGuest& line, const TRoom& room);

// A new line for a room (SetLineRoom), one adult, the given guest.
std::unique_ptr<TReservationRoomGuest> NewRoomGuestLine(const TRoom& room, const QString& guestName);

// Room/guest grids (the reservation editor's and the reservations
// section's): colRoomGuestRoom, colRoomGuestRoomType, colRoomGuestGuestName,
// colRoomGuestPhone, colRoomGuestEmail, colRoomGuestAdultNum,
// colRoomGuestChildNum, colRoomGuestRate.
enum class ERoomGuestColumn { Room, RoomType, GuestName, Phone, Email, AdultNum, ChildNum, Rate };

class TReservationRoomGuestDataSource : public TListDataSource<TReservationRoomGuestList>
{
public:
    explicit TReservationRoomGuestDataSource(TReservationRoomGuestList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
