/*
 * Sets up the service picker: a TSelectFormBase whose grid lists the hotel's services by name,
 * type and rate. InitDialog binds the data source and names the TService to fill. Each reload
 * fetches the services for the filter text. OK copies the chosen row into that TService.
 */
#include "reservations/ServiceSelectFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ResourceManagerClasses.h"

TServiceSelectForm::TServiceSelectForm(QWidget* parent)
    : TSelectFormBase(QStringLiteral("ServiceSelectForm"), parent), m_source(m_services)
{
    GridTable->AddColumn(QStringLiteral("colName"), ColumnId(EServiceColumn::Name), QString());
    GridTable->AddColumn(QStringLiteral("colServiceType"), ColumnId(EServiceColumn::ServiceType), QString());
    // No display format is given here; LoadCaptions applies the currency format later.
    GridTable->AddColumn(QStringLiteral("colRate"), ColumnId(EServiceColumn::Rate), QString(), TColumnKind::Money);
    // The list comes in no particular order.
    GridTable->SortByColumn(ColumnId(EServiceColumn::Name), Qt::AscendingOrder);
    LoadCaptions();
}

TServiceSelectForm::~TServiceSelectForm()
{
    // Detaches the grid before m_source is destroyed, because the child grid is deleted afterwards
    // by the QDialog base.
    GridTable->SetDataSource(nullptr);
}

void TServiceSelectForm::LoadCaptions()
{
    TSelectFormBase::LoadCaptions();
    setWindowTitle(tr("Select a service"));
    GridTable->Column(QStringLiteral("colName"))->SetCaption(tr("Service Name"));
    GridTable->Column(QStringLiteral("colServiceType"))->SetCaption(tr("Service Type"));
    TGridColumn* rate = GridTable->Column(QStringLiteral("colRate"));
    rate->SetCaption(tr("Rate"));
    // When no resource manager exists, the rate column keeps its default money format.
    if (ResourceManager)
        rate->SetDisplayFormat(ResourceManager->GetCurrencyDisplayFormat());
}

void TServiceSelectForm::InitDialog(TService& service)
{
    // Only the address is kept, so the caller's TService must outlive the dialog.
    m_service = &service;
    GridTable->SetDataSource(&m_source);
}

void TServiceSelectForm::LoadList(const QString& filter)
{
    FrameManager->GetServices(m_services, filter);
}

void TServiceSelectForm::TakeRecord(int listIndex)
{
    // listIndex indexes m_services, not the grid's sorted row order.
    m_service->CopyFrom(*m_services.Items(listIndex));
}
