#include "records/ReportDSClasses.h"

#include "core/tmStr.h"

namespace {
QString ValueAt(const TReport& report, int index)
{
    return index < report.Values().size() ? report.Values().at(index) : QString();
}
} // namespace

TRoomReservationReportDataSource::TRoomReservationReportDataSource(TReportList& list, QObject* parent)
    : TListDataSource(list, ColumnId(EServiceReportColumn::Total) + 1, parent)
{
}

QVariant TRoomReservationReportDataSource::CellValue(int row, int columnId) const
{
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
