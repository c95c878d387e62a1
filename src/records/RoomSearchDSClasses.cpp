#include "records/RoomSearchDSClasses.h"

TRoomSearchDataSource::TRoomSearchDataSource(TRoomSearchList& list, QObject* parent)
    : TListDataSource(list, 1, parent)
{
}

QVariant TRoomSearchDataSource::CellValue(int row, int columnId) const
{
    const TRoomSearch* room = SourceList().Items(row);
    if (columnId == 0)
        return room->Name();
    const int day = columnId - 1;
    if (day >= 0 && day < room->GuestNames().size())
        return room->GuestNames().at(day);
    return QVariant();
}
