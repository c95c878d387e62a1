#pragma once

#include "records/GridDataSource.h"
#include "records/RecordFields.h"
#include "records/RecordList.h"
#include "records/RecordProperty.h"

#include <QString>

// A chargeable service (table Service).
class TService
{
    KAVREL_PROPERTY(QString, ID)
    KAVREL_PROPERTY(QString, Name)
    KAVREL_PROPERTY(QString, ServiceType) // the type's name when the service was saved
    KAVREL_PROPERTY(QString, ServiceTypeID)
    KAVREL_PROPERTY(double, Rate)
    KAVREL_PROPERTY(QString, UpdateTime)
    KAVREL_PROPERTY(int, IsDelete)

public:
    void CopyFrom(const TService& source) { *this = source; }
    void LoadFromDataSet(const QSqlRecord& row) { LoadFields(*this, row); }
    static constexpr const char* TableName = "Service";
    static const TFieldList<TService>& Fields();
};

class TServiceList : public TRecordList<TService>
{
};

// Services grid and service picker: colName, colServiceType, colRate (double).
enum class EServiceColumn { Name, ServiceType, Rate };

class TServiceDataSource : public TListDataSource<TServiceList>
{
public:
    explicit TServiceDataSource(TServiceList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
