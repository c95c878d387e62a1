/*
 * Declares the service picker. Its grid shows m_services through m_source, and the chosen row is
 * copied into the TService given to InitDialog.
 */
#pragma once

#include "records/ServiceDSClasses.h"
#include "reservations/SelectFormBase.h"

// Picks one of the hotel's services by name or service type.
class TServiceSelectForm : public TSelectFormBase
{
    Q_OBJECT

public:
    explicit TServiceSelectForm(QWidget* parent = nullptr);
    ~TServiceSelectForm() override;

    void InitDialog(TService& service);

protected:
    void LoadCaptions() override;
    void LoadList(const QString& filter) override;
    void TakeRecord(int listIndex) override;
    int ListCount() const override { return m_services.Count(); }

private:
    TServiceList m_services;
    // Built on m_services in the constructor, so it must stay declared after m_services.
    TServiceDataSource m_source;
    TService* m_service = nullptr;
};
