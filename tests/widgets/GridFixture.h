#pragma once

// A small record family for grid tests: a booking with a name, a status,
// a money total, a night count and a car flag.

#include "records/GridDataSource.h"
#include "records/RecordList.h"

#include <QString>
#include <memory>
#include <utility>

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

    // Changes that tell the grid exactly what changed, with Qt's row and
    // data signals instead of a reset.
    void SetCell(int row, int columnId, const QVariant& value)
    {
        TTestRow* r = SourceList().Items(row);
        switch (columnId) {
        case 0: r->Name = value.toString(); break;
        case 1: r->Status = value.toString(); break;
        case 2: r->Total = value.toDouble(); break;
        case 3: r->Nights = value.toInt(); break;
        case 4: r->HasCar = value.toInt(); break;
        default: return;
        }
        emit dataChanged(index(row, columnId), index(row, columnId));
    }

    int AppendRow(const QString& name, const QString& status, double total, int nights = 1)
    {
        const int row = RowCount();
        beginInsertRows(QModelIndex(), row, row);
        Quietly([&] { SourceList().AddRow(name, status, total, nights); });
        endInsertRows();
        return row;
    }

    void RemoveRow(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        Quietly([&] { SourceList().Delete(row); });
        endRemoveRows();
    }

private:
    // The list's own change call would reset the adapter in between.
    template <class F>
    void Quietly(F change)
    {
        auto listener = std::exchange(SourceList().OnListChange, nullptr);
        change();
        SourceList().OnListChange = std::move(listener);
        SyncRowCount();
    }
};
