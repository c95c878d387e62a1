#pragma once

#include "records/GridDataSource.h"
#include "records/RecordFields.h"
#include "records/RecordList.h"
#include "records/RecordProperty.h"

#include <QString>

// One service line of a reservation (table ReservationService).
class TReservationService
{
    KAVREL_PROPERTY(QString, ID)
    KAVREL_PROPERTY(QString, ReservationID)
    KAVREL_PROPERTY(QString, ServiceID)
    KAVREL_PROPERTY(QString, Service)
    KAVREL_PROPERTY(double, Rate)
    KAVREL_PROPERTY(int, Quantity)
    KAVREL_PROPERTY(double, Total)
    KAVREL_PROPERTY(QString, ServiceTime)
    KAVREL_PROPERTY(QString, UpdateTime)
    KAVREL_PROPERTY(int, IsDelete)

public:
    void CopyFrom(const TReservationService& source) { *this = source; }
    void LoadFromDataSet(const QSqlRecord& row) { LoadFields(*this, row); }
    static constexpr const char* TableName = "ReservationService";
    static const TFieldList<TReservationService>& Fields();
};

class TReservationServiceList : public TRecordList<TReservationService>
{
};

class TService;

// A new line for a service: its ID, name and rate copied, the total of the
// quantity at that rate.
std::unique_ptr<TReservationService> NewServiceLine(const TService& service, int quantity,
                                                    const QString& serviceTime);

// Service line grids (the reservation editor's and the reservations
// section's): colServiceService, colServiceRate, colServiceQuantity,
// colServiceTotal, colServiceServiceTime.
enum class EServiceLineColumn { Service, Rate, Quantity, Total, ServiceTime };

class TReservationServiceDataSource : public TListDataSource<TReservationServiceList>
{
public:
    explicit TReservationServiceDataSource(TReservationServiceList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
