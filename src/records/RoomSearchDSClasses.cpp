/*
 * Turns chart rows back into room records and serves the occupancy chart: the room name first,
 * then one guest name per day column.
 */
#include "records/RoomSearchDSClasses.h"

TRoom RoomOfChartRow(const TRoomSearch& row)
{
    TRoom room;
    room.SetID(row.ID());
    room.SetName(row.Name());
    room.SetRoomTypeID(row.RoomTypeID());
    room.SetRoomType(row.RoomType());
    room.SetRate(row.Rate());
    return room;
}

// Only the Room column is counted here; the day columns are added at run time.
TRoomSearchDataSource::TRoomSearchDataSource(TRoomSearchList& list, QObject* parent)
    : TListDataSource(list, ColumnId(ERoomSearchColumn::FirstDay), parent)
{
}

QVariant TRoomSearchDataSource::CellValue(int row, int columnId) const
{
    const TRoomSearch* room = SourceList().Items(row);
    if (columnId == ColumnId(ERoomSearchColumn::Room))
        return room->Name();
    // Column FirstDay + 2 is day 2; colRoom's -1, or a day past the end of GuestNames, gives an
    // empty cell.
    const int day = DayOfColumn(columnId);
    if (day >= 0 && day < room->GuestNames().size())
        return room->GuestNames().at(day);
    return QVariant();
}
