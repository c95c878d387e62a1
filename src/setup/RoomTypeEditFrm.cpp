/*
 * Edits one room type's name and rate. InitDialog fills the inputs for an existing type, CanSave
 * needs a name and a rate above 0, and OK refuses a name already taken before saving through
 * FrameManager.
 */
#include "setup/RoomTypeEditFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"
#include "widgets/MoneyEdit.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

TRoomTypeEditForm::TRoomTypeEditForm(QWidget* parent)
    : TEditFormBase(QStringLiteral("RoomTypeEditForm"), parent), edtName(new QLineEdit(this)),
      edtRate(NewMoneyInput(QStringLiteral("edtRate"), this))
{
    edtName->setObjectName(QStringLiteral("edtName"));
    lblName = AddInput(edtName);
    lblRate = AddInput(edtRate);
    connect(edtName, &QLineEdit::textChanged, this, &TRoomTypeEditForm::UpdateOK);
    connect(edtRate, &QDoubleSpinBox::valueChanged, this, &TRoomTypeEditForm::UpdateOK);
    LoadCaptions();
    // The rate starts at 0, which CanSave rejects until a positive rate is entered.
    edtRate->setValue(0);
}

void TRoomTypeEditForm::LoadCaptions()
{
    TEditFormBase::LoadCaptions();
    lblName->setText(tr("Room &Type"));
    lblRate->setText(tr("&Rate"));
}

void TRoomTypeEditForm::InitDialog(TRoomType& roomType)
{
    m_roomType = &roomType;
    if (roomType.ID().isEmpty()) {
        setWindowTitle(tr("Add Room Type"));
    } else {
        setWindowTitle(tr("Edit Room Type"));
        edtName->setText(roomType.Name());
        edtRate->SetAmount(roomType.Rate());
    }
    UpdateOK();
}

bool TRoomTypeEditForm::CanSave() const
{
    return !edtName->text().isEmpty() && edtRate->Amount() > 0;
}

void TRoomTypeEditForm::btnOKClick()
{
    // The trimmed name is used both for the duplicate check and for the stored value.
    const QString name = edtName->text().trimmed();
    // A new type has an empty ID here; on a hit the record stays untouched and the dialog stays
    // open.
    if (FrameManager->RoomTypeExists(m_roomType->ID(), name)) {
        ShowInfo(tr("This room type exists"));
        return;
    }
    m_roomType->SetName(name);
    m_roomType->SetRate(edtRate->Amount());
    FrameManager->SaveRoomType(*m_roomType);
    accept();
}
