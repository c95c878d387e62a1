/*
 * Asks for the old password and the new one twice, checks that the two new entries match, then
 * hands both passwords to FrameManager and closes only on success.
 */
#include "setup/PasswordFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"

#include <QLabel>
#include <QLineEdit>

namespace {
// Masks the echo so typed passwords are not shown.
QLineEdit* NewPasswordInput(const QString& name, QWidget* parent)
{
    auto* input = new QLineEdit(parent);
    input->setObjectName(name);
    input->setEchoMode(QLineEdit::Password);
    return input;
}
} // namespace

TPasswordForm::TPasswordForm(QWidget* parent)
    : TEditFormBase(QStringLiteral("PasswordForm"), parent),
      edtOldPassword(NewPasswordInput(QStringLiteral("edtOldPassword"), this)),
      edtNewPassword(NewPasswordInput(QStringLiteral("edtNewPassword"), this)),
      edtConfirm(NewPasswordInput(QStringLiteral("edtConfirm"), this))
{
    lblOldPassword = AddInput(edtOldPassword);
    lblNewPassword = AddInput(edtNewPassword);
    lblConfirm = AddInput(edtConfirm);
    LoadCaptions();
    // CanSave always returns true, so OK is enabled even with every field empty.
    UpdateOK();
}

void TPasswordForm::LoadCaptions()
{
    TEditFormBase::LoadCaptions();
    setWindowTitle(tr("Change Password"));
    lblOldPassword->setText(tr("O&ld Password"));
    lblNewPassword->setText(tr("&New Password"));
    lblConfirm->setText(tr("Con&firm"));
}

void TPasswordForm::btnOKClick()
{
    // A mismatch is caught before any database call, and the dialog stays open for correction.
    if (edtNewPassword->text() != edtConfirm->text()) {
        ShowInfoFor(this, tr("The password was not correctly confirmed. Please ensure that the password and "
                             "confirmation match exactly."));
        return;
    }
    try {
        // Only std::exception is caught here; any other thrown type leaves this method.
        FrameManager->ChangePassword(edtOldPassword->text(), edtNewPassword->text());
    } catch (const std::exception&) {
        // A wrong old password and a database failure read alike to the user.
        ShowInfoFor(this, tr("The old password do not match."));
        return;
    }
    ShowInfoFor(this, tr("The password has been updated successfully."));
    accept();
}
