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

// Service reservation report: colNo, colService, colServiceType,
// colQuantity (int), colTotal (double).
enum class EServiceReportColumn { No, Service, ServiceType, Quantity, Total };

class TRoomReservationReportDataSource : public TListDataSource<TReportList>
{
public:
    explicit TRoomReservationReportDataSource(TReportList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};

// Lead time report: colNo, colLeadTime (text as given), colCount (int).
enum class ELeadTimeReportColumn { No, LeadTime, Count };

class TLeadTimeReportDataSource : public TListDataSource<TReportList>
{
public:
    explicit TLeadTimeReportDataSource(TReportList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
