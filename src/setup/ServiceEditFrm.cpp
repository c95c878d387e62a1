/*
 * Dialog that adds or edits one service record: the constructor builds the name, type and rate
 * inputs, InitDialog binds it to a caller-owned TService and fills them, and btnOKClick writes the
 * inputs back and saves through FrameManager. The type choice is filled from the service-type
 * lookups and is refilled after the "..." button edits that list. InitDialog must run before exec,
 * since FillTypeChoice and btnOKClick both read m_service.
 */
#include "setup/ServiceEditFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"
#include "widgets/LookupUtils.h"
#include "widgets/MoneyEdit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TServiceEditForm::TServiceEditForm(QWidget* parent)
    : TEditFormBase(QStringLiteral("ServiceEditForm"), parent), edtName(new QLineEdit(this)),
      cbbServiceType(new QComboBox), btnServiceType(new QToolButton),
      edtRate(NewMoneyInput(QStringLiteral("edtRate"), this))
{
    edtName->setObjectName(QStringLiteral("edtName"));
    cbbServiceType->setObjectName(QStringLiteral("cbbServiceType"));
    btnServiceType->setObjectName(QStringLiteral("btnServiceType"));

    lblName = AddInput(edtName);
    lblServiceType =
        AddInput(cbbServiceType, NewInputRow(QStringLiteral("pnlServiceType"), {cbbServiceType, btnServiceType}, this));
    lblRate = AddInput(edtRate);
    LoadCaptions();
    // The rate starts at 0, which CanSave accepts, so a new service can be saved with only a name.
    edtRate->setValue(0);

    // UpdateOK runs on each change of the name or the rate, the two inputs CanSave looks at.
    connect(edtName, &QLineEdit::textChanged, this, &TServiceEditForm::UpdateOK);
    connect(edtRate, &QDoubleSpinBox::valueChanged, this, &TServiceEditForm::UpdateOK);
    connect(btnServiceType, &QToolButton::clicked, this, &TServiceEditForm::btnServiceTypeClick);
}

void TServiceEditForm::LoadCaptions()
{
    TEditFormBase::LoadCaptions();
    lblName->setText(tr("&Name"));
    lblServiceType->setText(tr("&Type"));
    lblRate->setText(tr("&Rate"));
    btnServiceType->setText(QStringLiteral("..."));
}

void TServiceEditForm::InitDialog(TService& service)
{
    m_service = &service;
    FillTypeChoice();
    // An empty ID marks a new record, whose inputs keep the values the constructor gave them.
    if (service.ID().isEmpty()) {
        setWindowTitle(tr("Add Service"));
    } else {
        setWindowTitle(tr("Edit Service"));
        edtName->setText(service.Name());
        // FillTypeChoice has already appended a stored name that is missing from the lookups, so
        // findText finds it here.
        cbbServiceType->setCurrentIndex(cbbServiceType->findText(service.ServiceType(), Qt::MatchExactly));
        edtRate->SetAmount(service.Rate());
    }
    UpdateOK();
}

// The current service types; a stored name that is not among them comes last.
void TServiceEditForm::FillTypeChoice()
{
    FrameManager->GetLookups(m_serviceTypes, LookupServiceType);
    FillLookupCombo(*cbbServiceType, m_serviceTypes);
    const QString stored = m_service->ServiceType();
    if (!stored.isEmpty() && cbbServiceType->findText(stored, Qt::MatchExactly) < 0)
        cbbServiceType->addItem(stored);
}

bool TServiceEditForm::CanSave() const
{
    return !edtName->text().isEmpty() && edtRate->Amount() >= 0;
}

void TServiceEditForm::btnOKClick()
{
    // The duplicate check runs before anything is written into m_service, so a refused name leaves
    // the record unchanged and the dialog open.
    if (FrameManager->ServiceExists(m_service->ID(), edtName->text())) {
        ShowInfo(tr("This service exists!"));
        return;
    }
    m_service->SetName(edtName->text());
    m_service->SetServiceType(cbbServiceType->currentText());
    m_service->SetRate(edtRate->Amount());
    FrameManager->SaveService(*m_service);
    accept();
}

void TServiceEditForm::btnServiceTypeClick()
{
    EditLookupList(LookupServiceType, tr("Service types"), tr("Service type"), this);
    FillTypeChoice();
}
