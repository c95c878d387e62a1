#pragma once

#include "widgets/EditFormBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TSysUser;

// Adds or edits one user (name, code, phone, availability, rights). A new
// user starts with full rights; "Desk only" takes away the maintenance of
// the hotel's set-up and the deleting of reservations. The system user and
// the user logged in keep full rights. A new user's password is the empty
// one; it never shows or writes a password of an existing user.
class TSysUserEditForm : public TEditFormBase
{
    Q_OBJECT

public:
    explicit TSysUserEditForm(QWidget* parent = nullptr);

    void InitDialog(TSysUser& user);

protected:
    void LoadCaptions() override;
    bool CanSave() const override;
    void btnOKClick() override;

private:
    TSysUser* m_user = nullptr;
    QLineEdit* edtName;
    QLineEdit* edtCode;
    QLineEdit* edtPhone;
    QCheckBox* chkStatus;
    QComboBox* cbbRights; // "Full rights" (RoleID 1) or "Desk only"
    QLabel* lblName;
    QLabel* lblCode;
    QLabel* lblPhone;
    QLabel* lblRights;
};
