#pragma once

#include "records/GridDataSource.h"
#include "records/RecordFields.h"
#include "records/RecordList.h"
#include "records/RecordProperty.h"

#include <QString>

// Room status codes: the index of the room editor's status choice.
enum ERoomStatus { RoomAvailable = 0, RoomUnavailable = 1 };

// A room or bed (table Room).
class TRoom
{
    KAVREL_PROPERTY(QString, ID)
    KAVREL_PROPERTY(QString, Name)
    KAVREL_PROPERTY(QString, Phone)
    KAVREL_PROPERTY(QString, RoomTypeID)
    KAVREL_PROPERTY(QString, RoomType) // the type's name when the room was saved
    KAVREL_PROPERTY(QString, RoomSize)
    KAVREL_PROPERTY(double, Rate)
    KAVREL_PROPERTY(int, Status) // RoomAvailable, anything else = unavailable
    KAVREL_PROPERTY(QString, Description)
    KAVREL_PROPERTY(QString, UpdateTime)
    KAVREL_PROPERTY(int, IsDelete)

public:
    void CopyFrom(const TRoom& source) { *this = source; }
    void LoadFromDataSet(const QSqlRecord& row) { LoadFields(*this, row); }
    static constexpr const char* TableName = "Room";
    static const TFieldList<TRoom>& Fields();
};

class TRoomList : public TRecordList<TRoom>
{
};

// "Available" for RoomAvailable, "Unavailable" for any other value.
QString RoomStatusText(int status);

// Rooms grid and room picker: colName, colPhone, colRoomType, colRoomSize,
// colStatus (text), colDescription.
enum class ERoomColumn { Name, Phone, RoomType, RoomSize, Status, Description, Rate };

class TRoomDataSource : public TListDataSource<TRoomList>
{
public:
    explicit TRoomDataSource(TRoomList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
