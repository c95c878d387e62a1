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

// Statistics report: one row per period and room type with the room figures,
// and one per period for the whole hotel (room type StatisticsHotelRow())
// with the figures that belong to no room type. Values: the period's label,
// the room type, available room-nights, sold room-nights, room revenue,
// service revenue, arrivals, departures; a figure a row does not carry is
// empty text and shows no value. Occupancy (percent of the available
// room-nights sold), ADR (room revenue per sold night) and RevPAR (room
// revenue per available night) are worked out per row; a row without nights
// to divide by has no value there.
enum class EStatisticsReportColumn
{
    Period,
    RoomType,
    Available,
    Sold,
    Occupancy,
    RoomRevenue,
    ADR,
    RevPAR,
    ServiceRevenue,
    Arrivals,
    Departures
};

// Where each figure stands in a statistics row's Values.
enum class EStatisticsValue
{
    Period,
    RoomType,
    Available,
    Sold,
    RoomRevenue,
    ServiceRevenue,
    Arrivals,
    Departures,
    Count
};

// The room type of the whole hotel's rows.
QString StatisticsHotelRow();

class TStatisticsReportDataSource : public TListDataSource<TReportList>
{
public:
    explicit TStatisticsReportDataSource(TReportList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
