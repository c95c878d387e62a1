/*
 * List section for services: DeclareColumns sets the grid's name, type and rate columns, LoadList
 * fills m_list from FrameManager with the filter, RunEditor opens TServiceEditForm on one record,
 * and DeleteStored removes one after asking.
 */
#include "setup/ServiceSectionFrm.h"

#include "data/FrameManager.h"
#include "setup/ServiceEditFrm.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"
#include "widgets/ResourceManagerClasses.h"

TServiceSectionForm::TServiceSectionForm() : TListSection(TLayout{QStringLiteral("Service")})
{
    setObjectName(QStringLiteral("ServiceSectionForm"));
}

void TServiceSectionForm::DeclareColumns(TDataGrid& grid)
{
    grid.AddColumn(QStringLiteral("colName"), ColumnId(EServiceColumn::Name), tr("Service Name"));
    grid.AddColumn(QStringLiteral("colServiceType"), ColumnId(EServiceColumn::ServiceType), tr("Service Type"));
    // Without a ResourceManager the money column gets an empty display format.
    grid.AddColumn(QStringLiteral("colRate"), ColumnId(EServiceColumn::Rate), tr("Rate"), TColumnKind::Money,
                   ResourceManager ? ResourceManager->GetCurrencyDisplayFormat() : QString());
    grid.SetFooterVisible(true); // a footer band without totals
}

QString TServiceSectionForm::SectionTitle() const
{
    return tr("Services");
}

void TServiceSectionForm::LoadList(const QString& filter)
{
    FrameManager->GetServices(m_list, filter);
}

bool TServiceSectionForm::RunEditor(TService& service)
{
    TServiceEditForm editor(this);
    editor.InitDialog(service);
    // True only when the editor was accepted, which happens only after it has saved the service.
    return editor.exec() == QDialog::Accepted;
}

bool TServiceSectionForm::DeleteStored(int index)
{
    // Declining returns false before anything is deleted; the question names the record, and the
    // deletion uses its ID.
    if (!AskYesNo(this, tr("Delete service '%1'?").arg(RecordAt(index).Name())))
        return false;
    FrameManager->DeleteService(RecordAt(index).ID());
    return true;
}
