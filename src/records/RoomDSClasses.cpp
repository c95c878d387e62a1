#include "records/RoomDSClasses.h"

const TFieldList<TRoom>& TRoom::Fields()
{
    static const TFieldList<TRoom> fields = {
        {"ID", &TRoom::m_ID},
        {"Name", &TRoom::m_Name},
        {"Phone", &TRoom::m_Phone},
        {"RoomTypeID", &TRoom::m_RoomTypeID},
        {"RoomType", &TRoom::m_RoomType},
        {"RoomSize", &TRoom::m_RoomSize},
        {"Rate", &TRoom::m_Rate},
        {"Status", &TRoom::m_Status},
        {"Description", &TRoom::m_Description},
        {"UpdateTime", &TRoom::m_UpdateTime, EDateKind::DateTime},
        {"IsDelete", &TRoom::m_IsDelete},
    };
    return fields;
}

QString RoomStatusText(int status)
{
    return status == RoomAvailable ? QStringLiteral("Available") : QStringLiteral("Unavailable");
}

TRoomDataSource::TRoomDataSource(TRoomList& list, QObject* parent) : TListDataSource(list, 6, parent)
{
}

QVariant TRoomDataSource::CellValue(int row, int columnId) const
{
    const TRoom* room = SourceList().Items(row);
    switch (columnId) {
    case 0: return room->Name();
    case 1: return room->Phone();
    case 2: return room->RoomType();
    case 3: return room->RoomSize();
    case 4: return RoomStatusText(room->Status());
    case 5: return room->Description();
    default: return QVariant();
    }
}
