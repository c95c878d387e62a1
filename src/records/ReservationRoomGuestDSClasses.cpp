/*
 * Maps reservation room/guest lines to their table columns, fills new lines from a room record,
 * and serves the lines to a grid. Fields drives loading rows, SetLineRoom copies a room's identity
 * and rate onto a line, NewRoomGuestLine builds on SetLineRoom, and the data source reads one
 * line's value per column.
 */
#include "records/ReservationRoomGuestDSClasses.h"

#include "records/RoomDSClasses.h"

const TFieldList<TReservationRoomGuest>& TReservationRoomGuest::Fields()
{
    using R = TReservationRoomGuest;
    // Built once on the first call and returned by reference on every later call; only UpdateTime
    // carries a date kind.
    static const TFieldList<R> fields = {
        {"ID", &R::m_ID},
        {"ReservationID", &R::m_ReservationID},
        {"RoomID", &R::m_RoomID},
        {"Room", &R::m_Room},
        {"RoomTypeID", &R::m_RoomTypeID},
        {"RoomType", &R::m_RoomType},
        {"GuestName", &R::m_GuestName},
        {"Phone", &R::m_Phone},
        {"Email", &R::m_Email},
        {"AdultNum", &R::m_AdultNum},
        {"ChildNum", &R::m_ChildNum},
        {"Rate", &R::m_Rate},
        {"UpdateTime", &R::m_UpdateTime, EDateKind::DateTime},
        {"IsDelete", &R::m_IsDelete},
    };
    return fields;
}

void SetLineRoom(TReservationRoomGuest& line, const TRoom& room)
{
    line.SetRoomID(room.ID());
    line.SetRoom(room.Name());
    line.SetRoomTypeID(room.RoomTypeID());
    line.SetRoomType(room.RoomType());
    // The rate is a copy, so a later change to the room's rate does not reach a line that was
    // already set.
    line.SetRate(room.Rate());
}

std::unique_ptr<TReservationRoomGuest> NewRoomGuestLine(const TRoom& room, const QString& guestName)
{
    auto line = std::make_unique<TReservationRoomGuest>();
    SetLineRoom(*line, room);
    line->SetGuestName(guestName);
    line->SetAdultNum(1);
    return line;
}

// The column count is one past the last column, Rate, so the grid gets all eight ERoomGuestColumn
// values.
TReservationRoomGuestDataSource::TReservationRoomGuestDataSource(TReservationRoomGuestList& list,
                                                                 QObject* parent)
    : TListDataSource(list, ColumnId(ERoomGuestColumn::Rate) + 1, parent)
{
}

QVariant TReservationRoomGuestDataSource::CellValue(int row, int columnId) const
{
    // row must index an existing line of the list; the line's value is read from it directly.
    const TReservationRoomGuest* line = SourceList().Items(row);
    using C = ERoomGuestColumn;
    switch (static_cast<C>(columnId)) {
    case C::Room: return line->Room();
    case C::RoomType: return line->RoomType();
    case C::GuestName: return line->GuestName();
    case C::Phone: return line->Phone();
    case C::Email: return line->Email();
    case C::AdultNum: return line->AdultNum();
    case C::ChildNum: return line->ChildNum();
    case C::Rate: return line->Rate();
    default: return QVariant();
    }
}
