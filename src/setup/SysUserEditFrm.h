#pragma once

#include "widgets/EditFormBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TSysUser;

// Adds or edits one user (name, code, phone, availability). Every user it
// saves gets full rights; a new user's password is the empty one. It never
// shows or writes a password of an existing user.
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
    QLabel* lblName;
    QLabel* lblCode;
    QLabel* lblPhone;
};
