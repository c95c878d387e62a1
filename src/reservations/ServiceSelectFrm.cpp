#include "reservations/ServiceSelectFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ResourceManagerClasses.h"

namespace {
enum EColumn
{
    ColName = 0,
    ColServiceType = 1,
    ColRate = 2
};
} // namespace

TServiceSelectForm::TServiceSelectForm(QWidget* parent)
    : TSelectFormBase(QStringLiteral("ServiceSelectForm"), parent), m_source(m_services)
{
    GridTable->AddColumn(QStringLiteral("colName"), ColName, QString());
    GridTable->AddColumn(QStringLiteral("colServiceType"), ColServiceType, QString());
    GridTable->AddColumn(QStringLiteral("colRate"), ColRate, QString(), TColumnKind::Money);
    GridTable->SortByColumn(ColName, Qt::AscendingOrder); // the list comes in no particular order
}

TServiceSelectForm::~TServiceSelectForm()
{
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
    if (ResourceManager)
        rate->SetDisplayFormat(ResourceManager->GetCurrencyDisplayFormat());
}

void TServiceSelectForm::InitDialog(TService& service)
{
    LoadCaptions();
    m_service = &service;
    GridTable->SetDataSource(&m_source);
}

void TServiceSelectForm::LoadList(const QString& filter)
{
    FrameManager->GetServices(m_services, filter);
}

void TServiceSelectForm::TakeRecord(int listIndex)
{
    m_service->CopyFrom(*m_services.Items(listIndex));
}
