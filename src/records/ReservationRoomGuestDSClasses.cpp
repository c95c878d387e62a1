#include "records/ReservationRoomGuestDSClasses.h"

#include "records/RoomDSClasses.h"

const TFieldList<TReservationRoomGuest>& TReservationRoomGuest::Fields()
{
    using R = TReservationRoomGuest;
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

std::unique_ptr<TReservationRoomGuest> NewRoomGuestLine(const TRoom& room, const QString& guestName)
{
    auto line = std::make_unique<TReservationRoomGuest>();
    line->SetRoomID(room.ID());
    line->SetRoom(room.Name());
    line->SetRoomTypeID(room.RoomTypeID());
    line->SetRoomType(room.RoomType());
    line->SetGuestName(guestName);
    line->SetAdultNum(1);
    line->SetRate(room.Rate());
    return line;
}

TReservationRoomGuestDataSource::TReservationRoomGuestDataSource(TReservationRoomGuestList& list,
                                                                 QObject* parent)
    : TListDataSource(list, 8, parent)
{
}

QVariant TReservationRoomGuestDataSource::CellValue(int row, int columnId) const
{
    const TReservationRoomGuest* line = SourceList().Items(row);
    switch (columnId) {
    case 0: return line->Room();
    case 1: return line->RoomType();
    case 2: return line->GuestName();
    case 3: return line->Phone();
    case 4: return line->Email();
    case 5: return line->AdultNum();
    case 6: return line->ChildNum();
    case 7: return line->Rate();
    default: return QVariant();
    }
}
