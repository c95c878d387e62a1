#pragma once

#include "widgets/EditFormBase.h"

#include <QDate>

class QLineEdit;
class QSpinBox;
class QToolButton;
class TReservationRoomGuest;
class TReservationRoomGuestList;

// Edits one room/guest line of a reservation: the room comes from the room
// picker, which offers only rooms free for the stay; the guest and the head
// counts are typed. Every OK gives the line a fresh ID.
class TReservationRoomGuestEditForm : public TEditFormBase
{
    Q_OBJECT

public:
    explicit TReservationRoomGuestEditForm(QWidget* parent = nullptr);

    void InitDialog(TReservationRoomGuest& line, const TReservationRoomGuestList& lines, const QDate& checkIn,
                    const QDate& checkOut);

protected:
    void LoadCaptions() override;
    bool CanSave() const override;
    void btnOKClick() override;

private:
    void btnRoomClick();

    TReservationRoomGuest* m_line = nullptr;
    const TReservationRoomGuestList* m_lines = nullptr;
    QDate m_checkIn;
    QDate m_checkOut;

    QLineEdit* edtRoom;
    QToolButton* btnRoom;
    QLineEdit* edtRoomType;
    QLineEdit* edtGuestName;
    QLineEdit* edtPhone;
    QLineEdit* edtEmail;
    QSpinBox* edtAdultNum;
    QSpinBox* edtChildNum;
    QLabel* lblRoom;
    QLabel* lblRoomType;
    QLabel* lblGuestName;
    QLabel* lblPhone;
    QLabel* lblEmail;
    QLabel* lblAdultNum;
    QLabel* lblChildNum;
};
