/*
 * Maps room types to their table fields, looks them up by ID or name, and serves them to the room
 * types grid. Every lookup scans the list in index order, so when IDs or names repeat, the first
 * match wins.
 */
#include "records/RoomTypeDSClasses.h"

const TFieldList<TRoomType>& TRoomType::Fields()
{
    static const TFieldList<TRoomType> fields = {
        {"ID", &TRoomType::m_ID},
        {"Name", &TRoomType::m_Name},
        {"Rate", &TRoomType::m_Rate},
        {"UpdateTime", &TRoomType::m_UpdateTime, EDateKind::DateTime},
        {"IsDelete", &TRoomType::m_IsDelete},
    };
    return fields;
}

const TRoomType* TRoomTypeList::FindByID(const QString& id) const
{
    for (int i = 0; i < Count(); ++i) {
        // The comparison is exact and case-sensitive, and the first type with the ID is returned.
        if (Items(i)->ID() == id)
            return Items(i);
    }
    return nullptr;
}

QString TRoomTypeList::NameOfID(const QString& id) const
{
    const TRoomType* type = FindByID(id);
    return type ? type->Name() : QString();
}

// "Deluxe" does not find "deluxe", since the names compare exactly; the first type with the name
// wins.
QString TRoomTypeList::IDOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Name() == name)
            return Items(i)->ID();
    }
    return QString();
}

double TRoomTypeList::RateOfID(const QString& id) const
{
    const TRoomType* type = FindByID(id);
    // An unknown ID gives 0.0, the same value a type priced at zero gives.
    return type ? type->Rate() : 0.0;
}

// Two columns, Name and Rate.
TRoomTypeDataSource::TRoomTypeDataSource(TRoomTypeList& list, QObject* parent)
    : TListDataSource(list, ColumnId(ERoomTypeColumn::Rate) + 1, parent)
{
}

QVariant TRoomTypeDataSource::CellValue(int row, int columnId) const
{
    const TRoomType* type = SourceList().Items(row);
    switch (static_cast<ERoomTypeColumn>(columnId)) {
    case ERoomTypeColumn::Name: return type->Name();
    case ERoomTypeColumn::Rate: return type->Rate();
    default: return QVariant();
    }
}
