/*
 * Maps the Room table's columns to TRoom, turns a status code into text, and serves rooms to a
 * grid in which the status column shows that text.
 */
#include "records/RoomDSClasses.h"

const TFieldList<TRoom>& TRoom::Fields()
{
    // Built once on the first call and returned by reference after; only UpdateTime carries a date
    // kind.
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
    // Only 0 (RoomAvailable) reads as Available; 1, negative codes and any other value read as
    // Unavailable.
    return status == RoomAvailable ? QStringLiteral("Available") : QStringLiteral("Unavailable");
}

// Seven columns, Name through Rate, the last in ERoomColumn.
TRoomDataSource::TRoomDataSource(TRoomList& list, QObject* parent)
    : TListDataSource(list, ColumnId(ERoomColumn::Rate) + 1, parent)
{
}

QVariant TRoomDataSource::CellValue(int row, int columnId) const
{
    const TRoom* room = SourceList().Items(row);
    switch (static_cast<ERoomColumn>(columnId)) {
    case ERoomColumn::Name: return room->Name();
    case ERoomColumn::Phone: return room->Phone();
    case ERoomColumn::RoomType: return room->RoomType();
    case ERoomColumn::RoomSize: return room->RoomSize();
    // The grid gets the status text, not the stored code.
    case ERoomColumn::Status: return RoomStatusText(room->Status());
    case ERoomColumn::Description: return room->Description();
    case ERoomColumn::Rate: return room->Rate();
    default: return QVariant();
    }
}
