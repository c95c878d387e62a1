#pragma once

// A small record family for grid tests: a booking with a name, a status,
// a money total, a night count and a car flag.

#include "records/GridDataSource.h"
#include "records/RecordList.h"

#include <QString>
#include <memory>

struct TTestRow
{
    QString Name;
    QString Status;
    double Total = 0.0;
    int Nights = 0;
    int HasCar = 0;
};

class TTestRowList : public TRecordList<TTestRow>
{
public:
    int AddRow(const QString& name, const QString& status, double total, int nights = 1, int hasCar = 0)
    {
        auto row = std::make_unique<TTestRow>();
        row->Name = name;
        row->Status = status;
        row->Total = total;
        row->Nights = nights;
        row->HasCar = hasCar;
        return Add(std::move(row));
    }
};

// 0 colName, 1 colStatus, 2 colTotal (double), 3 colNights (int), 4 colHasCar (int flag).
class TTestRowSource : public TListDataSource<TTestRowList>
{
public:
    explicit TTestRowSource(TTestRowList& list, int columnCount = 5) : TListDataSource(list, columnCount) {}

    QVariant CellValue(int row, int columnId) const override
    {
        const TTestRow* r = SourceList().Items(row);
        switch (columnId) {
        case 0: return r->Name;
        case 1: return r->Status;
        case 2: return r->Total;
        case 3: return r->Nights;
        case 4: return r->HasCar;
        default: return QVariant();
        }
    }
};
