/*
 * Adapts report rows, whose values are texts as a query gave them, to three grids: service
 * reservations, lead times and statistics. Each adapter maps its column enum to a position in the
 * row's Values and turns text into an int or a double where the column is numeric. The statistics
 * adapter also works out occupancy, ADR and RevPAR from the row's own figures, and gives no value
 * where the divisor is zero.
 */
#include "records/ReportDSClasses.h"

#include "core/tmStr.h"

namespace {
QString ValueAt(const TReport& report, int index)
{
    // A row with fewer values than the wanted position yields empty text instead of throwing.
    return index < report.Values().size() ? report.Values().at(index) : QString();
}

double NumberAt(const TReport& report, EStatisticsValue value)
{
    return tmStr::TextToFloatDef(ValueAt(report, static_cast<int>(value)));
}

// A figure of a statistics row; no value where the row carries none.
QVariant FigureAt(const TReport& report, EStatisticsValue value, bool whole)
{
    const QString text = ValueAt(report, static_cast<int>(value));
    // Empty text is a figure the row does not carry; an invalid QVariant keeps a zero from showing
    // in its place.
    if (text.isEmpty())
        return QVariant();
    return whole ? QVariant(tmStr::TextToIntDef(text)) : QVariant(tmStr::TextToFloatDef(text));
}

// A ratio of a row's own figures; no value without a divisor.
QVariant Ratio(double dividend, double divisor, double scale = 1.0)
{
    // Example: 45 sold of 60 available with scale 100 gives 75.0; with 0 available the cell has no
    // value.
    return divisor == 0.0 ? QVariant() : QVariant(dividend / divisor * scale);
}
} // namespace

TRoomReservationReportDataSource::TRoomReservationReportDataSource(TReportList& list, QObject* parent)
    : TListDataSource(list, ColumnId(EServiceReportColumn::Total) + 1, parent)
{
}

QVariant TRoomReservationReportDataSource::CellValue(int row, int columnId) const
{
    // SourceList().Items throws on a row out of range; data() has already checked the row against
    // RowCount.
    const TReport* report = SourceList().Items(row);
    using C = EServiceReportColumn;
    switch (static_cast<C>(columnId)) {
    case C::No: return report->RowNo();
    case C::Service: return ValueAt(*report, 0);
    case C::ServiceType: return ValueAt(*report, 1);
    case C::Quantity: return tmStr::TextToIntDef(ValueAt(*report, 2));
    case C::Total: return tmStr::TextToFloatDef(ValueAt(*report, 3));
    default: return QVariant();
    }
}

TLeadTimeReportDataSource::TLeadTimeReportDataSource(TReportList& list, QObject* parent)
    : TListDataSource(list, ColumnId(ELeadTimeReportColumn::Count) + 1, parent)
{
}

QVariant TLeadTimeReportDataSource::CellValue(int row, int columnId) const
{
    const TReport* report = SourceList().Items(row);
    using C = ELeadTimeReportColumn;
    switch (static_cast<C>(columnId)) {
    case C::No: return report->RowNo();
    case C::LeadTime: return ValueAt(*report, 0);
    case C::Count: return tmStr::TextToIntDef(ValueAt(*report, 1));
    default: return QVariant();
    }
}

TStatisticsReportDataSource::TStatisticsReportDataSource(TReportList& list, QObject* parent)
    : TListDataSource(list, ColumnId(EStatisticsReportColumn::Departures) + 1, parent)
{
}

QVariant TStatisticsReportDataSource::CellValue(int row, int columnId) const
{
    const TReport* report = SourceList().Items(row);
    using C = EStatisticsReportColumn;
    using V = EStatisticsValue;
    switch (static_cast<C>(columnId)) {
    case C::Period: return ValueAt(*report, static_cast<int>(V::Period));
    case C::RoomType: return ValueAt(*report, static_cast<int>(V::RoomType));
    case C::Available: return FigureAt(*report, V::Available, true);
    case C::Sold: return FigureAt(*report, V::Sold, true);
    // Occupancy scales sold over available by 100; ADR divides by sold nights and RevPAR by
    // available nights.
    case C::Occupancy: return Ratio(NumberAt(*report, V::Sold), NumberAt(*report, V::Available), 100.0);
    case C::RoomRevenue: return FigureAt(*report, V::RoomRevenue, false);
    case C::ADR: return Ratio(NumberAt(*report, V::RoomRevenue), NumberAt(*report, V::Sold));
    case C::RevPAR: return Ratio(NumberAt(*report, V::RoomRevenue), NumberAt(*report, V::Available));
    case C::ServiceRevenue: return FigureAt(*report, V::ServiceRevenue, false);
    case C::Arrivals: return FigureAt(*report, V::Arrivals, true);
    case C::Departures: return FigureAt(*report, V::Departures, true);
    default: return QVariant();
    }
}

// The text that marks a statistics row as the whole hotel's, in the room type column.
QString StatisticsHotelRow()
{
    return QStringLiteral("(Hotel)");
}
