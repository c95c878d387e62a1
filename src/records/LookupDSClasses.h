#pragma once

#include "records/GridDataSource.h"
#include "records/RecordFields.h"
#include "records/RecordList.h"
#include "records/RecordProperty.h"

#include <QString>

// The code lists kept in table Lookup.
enum ELookupList { LookupServiceType = 1, LookupPayMethod = 4 };

// One entry of a code list (a service type or a pay method).
class TLookup
{
    KAVREL_PROPERTY(QString, ID)
    KAVREL_PROPERTY(QString, Code)
    KAVREL_PROPERTY(QString, Name)
    KAVREL_PROPERTY(QString, Description)
    KAVREL_PROPERTY(int, LookupID)
    KAVREL_PROPERTY(int, IsSystem) // starts at 1; the lookup editor sets 0 on what the user adds
    KAVREL_PROPERTY(int, IsDelete)

public:
    TLookup() { m_IsSystem = 1; }
    void CopyFrom(const TLookup& source) { *this = source; }
    void LoadFromDataSet(const QSqlRecord& row) { LoadFields(*this, row); }
    static constexpr const char* TableName = "Lookup";
    static const TFieldList<TLookup>& Fields();
};

class TLookupList : public TRecordList<TLookup>
{
public:
    // An index past the end yields the last record; a negative index, or any
    // index on an empty list, throws std::out_of_range.
    TLookup* Items(int index) const;

    // Exact, case-sensitive scans from the start; empty text when nothing matches.
    QString NameOfID(const QString& id) const;
    QString IDOfName(const QString& name) const;
};

// Lookup editor grid: colName, colCode, colDescription, colID (hidden).
enum class ELookupColumn { Name, Code, Description, ID };

class TLookupDataSource : public TListDataSource<TLookupList>
{
public:
    explicit TLookupDataSource(TLookupList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
