#pragma once

#include "widgets/EditFormBase.h"

class QLabel;
class QLineEdit;

// "Change Password": the logged-in user changes his own password, giving the
// old one and the new one twice.
class TPasswordForm : public TEditFormBase
{
    Q_OBJECT

public:
    explicit TPasswordForm(QWidget* parent = nullptr);

protected:
    void LoadCaptions() override;
    bool CanSave() const override { return true; }
    void btnOKClick() override;

private:
    QLineEdit* edtOldPassword;
    QLineEdit* edtNewPassword;
    QLineEdit* edtConfirm;
    QLabel* lblOldPassword;
    QLabel* lblNewPassword;
    QLabel* lblConfirm;
};
