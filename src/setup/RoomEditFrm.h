#pragma once

#include "records/RoomTypeDSClasses.h"
#include "widgets/EditFormBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TRoom;

// Adds or edits one room. The type choice offers the room types as they are
// when the dialog opens; the room takes the chosen type's name and rate.
class TRoomEditForm : public TEditFormBase
{
    Q_OBJECT

public:
    explicit TRoomEditForm(QWidget* parent = nullptr);

    void InitDialog(TRoom& room);

protected:
    void LoadCaptions() override;
    bool CanSave() const override;
    void btnOKClick() override;

private:
    TRoom* m_room = nullptr;
    TRoomTypeList m_roomTypes;
    QLineEdit* edtName;
    QLineEdit* edtPhone;
    QComboBox* cbbRoomType;
    QLineEdit* edtRoomSize;
    QComboBox* cbbStatus;
    QPlainTextEdit* edtDescription;
    QLabel* lblName;
    QLabel* lblPhone;
    QLabel* lblRoomType;
    QLabel* lblRoomSize;
    QLabel* lblStatus;
    QLabel* lblDescription;
};
