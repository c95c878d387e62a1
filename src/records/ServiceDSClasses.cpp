/*
 * Maps the Service table's columns to TService and serves services to a grid of name, service type
 * and rate. NewServiceLine copies these records into reservation service lines.
 */
#include "records/ServiceDSClasses.h"

const TFieldList<TService>& TService::Fields()
{
    // Built once on the first call and returned by reference after; only UpdateTime carries a date
    // kind.
    static const TFieldList<TService> fields = {
        {"ID", &TService::m_ID},
        {"Name", &TService::m_Name},
        {"ServiceType", &TService::m_ServiceType},
        {"ServiceTypeID", &TService::m_ServiceTypeID},
        {"Rate", &TService::m_Rate},
        {"UpdateTime", &TService::m_UpdateTime, EDateKind::DateTime},
        {"IsDelete", &TService::m_IsDelete},
    };
    return fields;
}

// Three columns, Name through Rate; any other column id gives an empty QVariant.
TServiceDataSource::TServiceDataSource(TServiceList& list, QObject* parent)
    : TListDataSource(list, ColumnId(EServiceColumn::Rate) + 1, parent)
{
}

QVariant TServiceDataSource::CellValue(int row, int columnId) const
{
    const TService* service = SourceList().Items(row);
    switch (static_cast<EServiceColumn>(columnId)) {
    case EServiceColumn::Name: return service->Name();
    case EServiceColumn::ServiceType: return service->ServiceType();
    case EServiceColumn::Rate: return service->Rate();
    default: return QVariant();
    }
}
