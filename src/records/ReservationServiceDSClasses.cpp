/*
 * Maps reservation service lines to their table columns, creates new lines priced from a service
 * record, and serves the lines to a grid. The reservation's ServiceTotal later sums the Total
 * stored on each of these lines.
 */
#include "records/ReservationServiceDSClasses.h"

#include "records/ServiceDSClasses.h"

const TFieldList<TReservationService>& TReservationService::Fields()
{
    using R = TReservationService;
    // ServiceTime uses the DateTimeOrZero kind and UpdateTime the DateTime kind; the other fields
    // carry no date kind.
    static const TFieldList<R> fields = {
        {"ID", &R::m_ID},
        {"ReservationID", &R::m_ReservationID},
        {"ServiceID", &R::m_ServiceID},
        {"Service", &R::m_Service},
        {"Rate", &R::m_Rate},
        {"Quantity", &R::m_Quantity},
        {"Total", &R::m_Total},
        {"ServiceTime", &R::m_ServiceTime, EDateKind::DateTimeOrZero},
        {"UpdateTime", &R::m_UpdateTime, EDateKind::DateTime},
        {"IsDelete", &R::m_IsDelete},
    };
    return fields;
}

std::unique_ptr<TReservationService> NewServiceLine(const TService& service, int quantity, const QString& serviceTime)
{
    auto line = std::make_unique<TReservationService>();
    line->SetServiceID(service.ID());
    line->SetService(service.Name());
    line->SetRate(service.Rate());
    line->SetQuantity(quantity);
    // Total is fixed here, for example rate 12.5 times quantity 3 gives 37.5; setting Rate or
    // Quantity on the line later does not change it.
    line->SetTotal(service.Rate() * quantity);
    line->SetServiceTime(serviceTime);
    return line;
}

// Five columns, Service through ServiceTime, the last in EServiceLineColumn.
TReservationServiceDataSource::TReservationServiceDataSource(TReservationServiceList& list, QObject* parent)
    : TListDataSource(list, ColumnId(EServiceLineColumn::ServiceTime) + 1, parent)
{
}

QVariant TReservationServiceDataSource::CellValue(int row, int columnId) const
{
    const TReservationService* line = SourceList().Items(row);
    using C = EServiceLineColumn;
    switch (static_cast<C>(columnId)) {
    case C::Service: return line->Service();
    case C::Rate: return line->Rate();
    case C::Quantity: return line->Quantity();
    case C::Total: return line->Total();
    case C::ServiceTime: return line->ServiceTime();
    default: return QVariant();
    }
}
