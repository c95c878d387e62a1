#pragma once

#include "records/ReservationRoomGuestDSClasses.h"
#include "records/RoomDSClasses.h"
#include "reservations/SelectFormBase.h"

#include <QDate>

// Picks a room that can still be booked for a stay: rooms already on a line
// of the reservation and rooms another reservation holds on a night of the
// stay are not offered.
class TRoomSelectForm : public TSelectFormBase
{
    Q_OBJECT

public:
    explicit TRoomSelectForm(QWidget* parent = nullptr);
    ~TRoomSelectForm() override;

    void InitDialog(TRoom& room, const QString& reservationId, const QDate& checkIn, const QDate& checkOut,
                    const TReservationRoomGuestList& lines);

protected:
    void LoadCaptions() override;
    void LoadList(const QString& filter) override;
    void TakeRecord(int listIndex) override;
    int ListCount() const override { return m_rooms.Count(); }

private:
    TRoomList m_rooms;
    TRoomDataSource m_source;
    TRoom* m_room = nullptr;
    QString m_reservationId;
    QDate m_checkIn;
    QDate m_checkOut;
    const TReservationRoomGuestList* m_lines = nullptr;
};
