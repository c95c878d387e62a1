#include "records/ReportDSClasses.h"

#include "core/tmStr.h"

namespace {
QString ValueAt(const TReport& report, int index)
{
    return index < report.Values().size() ? report.Values().at(index) : QString();
}
} // namespace

TRoomReservationReportDataSource::TRoomReservationReportDataSource(TReportList& list, QObject* parent)
    : TListDataSource(list, 5, parent)
{
}

QVariant TRoomReservationReportDataSource::CellValue(int row, int columnId) const
{
    const TReport* report = SourceList().Items(row);
    switch (columnId) {
    case 0: return report->RowNo();
    case 1: return ValueAt(*report, 0);
    case 2: return ValueAt(*report, 1);
    case 3: return tmStr::TextToIntDef(ValueAt(*report, 2));
    case 4: return tmStr::TextToFloatDef(ValueAt(*report, 3));
    default: return QVariant();
    }
}

TLeadTimeReportDataSource::TLeadTimeReportDataSource(TReportList& list, QObject* parent)
    : TListDataSource(list, 3, parent)
{
}

QVariant TLeadTimeReportDataSource::CellValue(int row, int columnId) const
{
    const TReport* report = SourceList().Items(row);
    switch (columnId) {
    case 0: return report->RowNo();
    case 1: return ValueAt(*report, 0);
    case 2: return tmStr::TextToIntDef(ValueAt(*report, 1));
    default: return QVariant();
    }
}
