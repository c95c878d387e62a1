#pragma once

#include "records/GridDataSource.h"
#include "records/RecordList.h"

#include <QStringList>

// One report row: its 1-based number and its cell texts as the query gave them.
class TReport
{
public:
    explicit TReport(int rowNo) : m_RowNo(rowNo) {}

    int RowNo() const { return m_RowNo; }
    QStringList& Values() { return m_Values; }
    const QStringList& Values() const { return m_Values; }

private:
    int m_RowNo;
    QStringList m_Values;
};

class TReportList : public TRecordList<TReport>
{
private:
    using TRecordList<TReport>::Delete; // report rows are only added and cleared
};

// Service reservation report: 0 colNo, 1 colService, 2 colServiceType,
// 3 colQuantity (int), 4 colTotal (double).
class TRoomReservationReportDataSource : public TListDataSource<TReportList>
{
public:
    explicit TRoomReservationReportDataSource(TReportList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};

// Lead time report: 0 colNo, 1 colLeadTime (text as given), 2 colCount (int).
class TLeadTimeReportDataSource : public TListDataSource<TReportList>
{
public:
    explicit TLeadTimeReportDataSource(TReportList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
