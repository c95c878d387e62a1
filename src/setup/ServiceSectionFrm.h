#pragma once

#include "records/ServiceDSClasses.h"
#include "setup/ListSectionFrm.h"

// "Services": the chargeable extras with their type and rate. Deleting one
// never fails; reservations keep their service lines.
class TServiceSectionForm : public TListSection<TServiceList, TServiceDataSource>
{
public:
    TServiceSectionForm();

protected:
    void DeclareColumns(TDataGrid& grid) override;
    QString SectionTitle() const override;
    void LoadList(const QString& filter) override;
    bool RunEditor(TService& service) override;
    bool DeleteStored(int index) override;
};
