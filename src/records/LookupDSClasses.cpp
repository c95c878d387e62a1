/*
 * Gives lookup entries their column table, lets a lookup list be searched by ID or by name, and
 * adapts the list to the lookup editor's four-column grid.
 */
#include "records/LookupDSClasses.h"

const TFieldList<TLookup>& TLookup::Fields()
{
    static const TFieldList<TLookup> fields = {
        {"ID", &TLookup::m_ID},           {"Code", &TLookup::m_Code},         {"Name", &TLookup::m_Name},
        {"Description", &TLookup::m_Description}, {"LookupID", &TLookup::m_LookupID},
        {"IsSystem", &TLookup::m_IsSystem}, {"IsDelete", &TLookup::m_IsDelete},
    };
    return fields;
}

TLookup* TLookupList::Items(int index) const
{
    // Example: with 3 records, index 7 becomes 2; a negative index is left as it is, and the base
    // Items throws on it.
    if (index >= Count() && Count() > 0)
        index = Count() - 1;
    return TRecordList<TLookup>::Items(index);
}

QString TLookupList::NameOfID(const QString& id) const
{
    for (int i = 0; i < Count(); ++i) {
        // Calls the base Items directly, without the clamp, since the loop keeps the index in
        // range.
        if (TRecordList::Items(i)->ID() == id)
            return TRecordList::Items(i)->Name();
    }
    return QString();
}

QString TLookupList::IDOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (TRecordList::Items(i)->Name() == name)
            return TRecordList::Items(i)->ID();
    }
    return QString();
}

TLookupDataSource::TLookupDataSource(TLookupList& list, QObject* parent)
    : TListDataSource(list, ColumnId(ELookupColumn::ID) + 1, parent)
{
}

QVariant TLookupDataSource::CellValue(int row, int columnId) const
{
    // Checked here because this list's own Items would clamp a row past the end instead of
    // throwing.
    if (row >= SourceList().Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(row) + ")");
    const TLookup* entry = SourceList().Items(row);
    switch (static_cast<ELookupColumn>(columnId)) {
    case ELookupColumn::Name: return entry->Name();
    case ELookupColumn::Code: return entry->Code();
    case ELookupColumn::Description: return entry->Description();
    case ELookupColumn::ID: return entry->ID();
    default: return QVariant();
    }
}
