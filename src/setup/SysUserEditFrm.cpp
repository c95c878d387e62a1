#include "setup/SysUserEditFrm.h"

#include "core/PasswordHash.h"
#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

TSysUserEditForm::TSysUserEditForm(QWidget* parent)
    : TEditFormBase(QStringLiteral("SysUserEditForm"), parent), edtName(new QLineEdit(this)),
      edtCode(new QLineEdit(this)), edtPhone(new QLineEdit(this)), chkStatus(new QCheckBox(this))
{
    edtName->setObjectName(QStringLiteral("edtName"));
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtPhone->setObjectName(QStringLiteral("edtPhone"));
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    lblName = AddInput(edtName);
    lblCode = AddInput(edtCode);
    lblPhone = AddInput(edtPhone);
    AddRow(chkStatus);
    LoadCaptions();
    connect(edtName, &QLineEdit::textChanged, this, &TSysUserEditForm::UpdateOK);
}

void TSysUserEditForm::LoadCaptions()
{
    TEditFormBase::LoadCaptions();
    lblName->setText(tr("&Name"));
    lblCode->setText(tr("Co&de"));
    lblPhone->setText(tr("P&hone"));
    chkStatus->setText(tr("&Available"));
}

void TSysUserEditForm::InitDialog(TSysUser& user)
{
    m_user = &user;
    if (user.ID().isEmpty()) {
        setWindowTitle(tr("Add User"));
        user.SetPassword(HashPassword(QString()));
        chkStatus->setChecked(false); // a new user starts unavailable until ticked
    } else {
        setWindowTitle(tr("Edit User"));
        edtName->setText(user.Name());
        edtCode->setText(user.Code());
        edtPhone->setText(user.Phone());
        chkStatus->setChecked(user.Status() == UserAvailable);
    }
    UpdateOK();
}

bool TSysUserEditForm::CanSave() const
{
    return !edtName->text().isEmpty();
}

void TSysUserEditForm::btnOKClick()
{
    if (FrameManager->UserExists(m_user->ID(), edtName->text())) {
        ShowInfoFor(this, tr("This user exists"));
        return;
    }
    m_user->SetName(edtName->text());
    m_user->SetCode(edtCode->text());
    m_user->SetPhone(edtPhone->text());
    m_user->SetStatus(chkStatus->isChecked() ? UserAvailable : UserUnavailable);
    m_user->SetRoleID(RoleMaintainer);
    FrameManager->SaveUser(*m_user);
    accept();
}
