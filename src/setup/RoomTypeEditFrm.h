#pragma once

#include "widgets/EditFormBase.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class TRoomType;

// Adds or edits one room type. OK needs a name and a rate above 0; the name
// is stored trimmed and must not be another room type's. Saving also writes
// the rate onto the type's rooms.
class TRoomTypeEditForm : public TEditFormBase
{
    Q_OBJECT

public:
    explicit TRoomTypeEditForm(QWidget* parent = nullptr);

    void InitDialog(TRoomType& roomType);

protected:
    void LoadCaptions() override;
    bool CanSave() const override;
    void btnOKClick() override;

private:
    TRoomType* m_roomType = nullptr;
    QLineEdit* edtName;
    TMoneyEdit* edtRate;
    QLabel* lblName;
    QLabel* lblRate;
};
