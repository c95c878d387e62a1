/*
 * Dialog that adds or edits one system user: InitDialog binds it to a caller-owned TSysUser and
 * fills the inputs, and btnOKClick checks the name, writes the name, code, phone, availability and
 * role back, and saves through FrameManager. The rights choice has two entries, index 0 for full
 * rights and index 1 for desk only. For the system user and the logged-in user it is locked to
 * full rights.
 */
#include "setup/SysUserEditFrm.h"

#include "core/PasswordHash.h"
#include "data/DatabaseCreator.h"
#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

TSysUserEditForm::TSysUserEditForm(QWidget* parent)
    : TEditFormBase(QStringLiteral("SysUserEditForm"), parent), edtName(new QLineEdit(this)),
      edtCode(new QLineEdit(this)), edtPhone(new QLineEdit(this)), chkStatus(new QCheckBox(this)),
      cbbRights(new QComboBox(this))
{
    edtName->setObjectName(QStringLiteral("edtName"));
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtPhone->setObjectName(QStringLiteral("edtPhone"));
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    cbbRights->setObjectName(QStringLiteral("cbbRights"));
    lblName = AddInput(edtName);
    lblCode = AddInput(edtCode);
    lblPhone = AddInput(edtPhone);
    lblRights = AddInput(cbbRights);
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
    lblRights->setText(tr("&Rights"));
    // Refilling the rights list keeps the chosen entry; on the first call the combo is still empty
    // and gives -1, which std::max turns into 0.
    const int chosen = cbbRights->currentIndex();
    cbbRights->clear();
    cbbRights->addItems({tr("Full rights"), tr("Desk only")});
    cbbRights->setItemData(0, tr("Maintains the set-up and users, deletes reservations"), Qt::ToolTipRole);
    cbbRights->setItemData(1, tr("Books, edits and checks guests in and out"), Qt::ToolTipRole);
    cbbRights->setCurrentIndex(std::max(0, chosen));
}

void TSysUserEditForm::InitDialog(TSysUser& user)
{
    m_user = &user;
    if (user.ID().isEmpty()) {
        setWindowTitle(tr("Add User"));
        // A new user is given the hash of the empty password.
        user.SetPassword(HashPassword(QString()));
        chkStatus->setChecked(false); // a new user starts unavailable until ticked
        cbbRights->setCurrentIndex(0);
    } else {
        setWindowTitle(tr("Edit User"));
        edtName->setText(user.Name());
        edtCode->setText(user.Code());
        edtPhone->setText(user.Phone());
        chkStatus->setChecked(user.Status() == UserAvailable);
        cbbRights->setCurrentIndex(user.HasFullRights() ? 0 : 1);
    }
    // Someone must be able to maintain the users: the system user and the
    // user logged in cannot lose full rights here.
    const bool keepsFullRights = user.ID() == kSystemUserID
                                 || (!user.ID().isEmpty() && FrameManager && user.ID() == FrameManager->CurrentUser().ID());
    // The non-empty ID test keeps a new record's empty ID from matching the current user. A locked
    // user has the combo forced to full rights and disabled, so btnOKClick sets RoleMaintainer for
    // that user.
    if (keepsFullRights)
        cbbRights->setCurrentIndex(0);
    cbbRights->setEnabled(!keepsFullRights);
    UpdateOK();
}

bool TSysUserEditForm::CanSave() const
{
    return !edtName->text().isEmpty();
}

void TSysUserEditForm::btnOKClick()
{
    // The duplicate check runs before any field is written into m_user, so a refused name leaves
    // the record as it was and the dialog open.
    if (FrameManager->UserExists(m_user->ID(), edtName->text())) {
        ShowInfoFor(this, tr("This user exists"));
        return;
    }
    m_user->SetName(edtName->text());
    m_user->SetCode(edtCode->text());
    m_user->SetPhone(edtPhone->text());
    m_user->SetStatus(chkStatus->isChecked() ? UserAvailable : UserUnavailable);
    // Desk only keeps a role the database gave (any value but 1).
    if (cbbRights->currentIndex() == 0)
        m_user->SetRoleID(RoleMaintainer);
    else if (m_user->HasFullRights() || m_user->ID().isEmpty())
        m_user->SetRoleID(RoleDesk);
    // By here the role is RoleMaintainer for full rights. For desk only, a former full-rights user
    // or a new user gets RoleDesk, while an existing user with, say, role 3 keeps 3, because
    // HasFullRights was read before any role was set.
    FrameManager->SaveUser(*m_user);
    accept();
}
