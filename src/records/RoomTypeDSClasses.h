#pragma once

#include "records/GridDataSource.h"
#include "records/RecordFields.h"
#include "records/RecordList.h"
#include "records/RecordProperty.h"

#include <QString>

// A room type with its nightly rate (table RoomType).
class TRoomType
{
    KAVREL_PROPERTY(QString, ID)
    KAVREL_PROPERTY(QString, Name)
    KAVREL_PROPERTY(double, Rate)
    KAVREL_PROPERTY(QString, UpdateTime)
    KAVREL_PROPERTY(int, IsDelete)

public:
    void CopyFrom(const TRoomType& source) { *this = source; }
    void LoadFromDataSet(const QSqlRecord& row) { LoadFields(*this, row); }
    static constexpr const char* TableName = "RoomType";
    static const TFieldList<TRoomType>& Fields();
};

class TRoomTypeList : public TRecordList<TRoomType>
{
public:
    // Exact scans from the start; empty text (or 0) when nothing matches.
    QString NameOfID(const QString& id) const;
    QString IDOfName(const QString& name) const;
    double RateOfID(const QString& id) const;

private:
    const TRoomType* FindByID(const QString& id) const;
};

// Room types grid: colName, colRate (double).
enum class ERoomTypeColumn { Name, Rate };

class TRoomTypeDataSource : public TListDataSource<TRoomTypeList>
{
public:
    explicit TRoomTypeDataSource(TRoomTypeList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
