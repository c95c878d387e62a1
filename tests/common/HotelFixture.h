#pragma once

#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"

#include <QDate>
#include <memory>

// A small hotel built through the data manager itself: room types, rooms,
// services, and reservations saved as the reservation editor's OK saves them.
class THotel
{
public:
    explicit THotel(TFrameManager& manager) : m(manager) {}

    static QString Day(const QDate& date) { return tmStr::DateToSqlText(date); }

    TRoomType RoomType(const QString& name, double rate)
    {
        TRoomType type;
        type.SetName(name);
        type.SetRate(rate);
        m.SaveRoomType(type);
        return type;
    }

    TRoom Room(const QString& name, const TRoomType& type)
    {
        TRoom room;
        room.SetName(name);
        room.SetRoomTypeID(type.ID());
        room.SetRoomType(type.Name());
        room.SetRate(type.Rate());
        m.SaveRoom(room);
        return room;
    }

    TService Service(const QString& name, double rate, const QString& type = QStringLiteral("Food & Beverage"))
    {
        TService service;
        service.SetName(name);
        service.SetServiceType(type);
        service.SetRate(rate);
        m.SaveService(service);
        return service;
    }

    // A reservation with one room/guest line per room, coded "R1", "R2" ... in
    // the order this hotel books them.
    TReservation Book(const QList<TRoom>& rooms, const QDate& checkIn, const QDate& checkOut,
                      int status = StatusConfirmed, const QString& guest = QStringLiteral("Guest"),
                      const QDate& bookDay = QDate(2024, 4, 1))
    {
        TReservation reservation;
        reservation.SetCode(QStringLiteral("R%1").arg(++m_booked));
        reservation.SetStatus(status);
        reservation.SetCheckInDate(Day(checkIn));
        reservation.SetCheckOutDate(Day(checkOut));
        reservation.SetBookTime(Day(bookDay));
        Save(reservation, rooms, guest);
        return reservation;
    }

    // Saves the reservation as it stands with one room/guest line per room
    // and no services: header, lines and services in one transaction.
    void Save(TReservation& reservation, const QList<TRoom>& rooms, const QString& guest)
    {
        TReservationRoomGuestList lines;
        for (const TRoom& room : rooms)
            lines.Add(Line(room, guest));
        TReservationServiceList services;
        m.SaveReservationWithLines(reservation, lines, services);
    }

    static std::unique_ptr<TReservationRoomGuest> Line(const TRoom& room, const QString& guest)
    {
        return NewRoomGuestLine(room, guest);
    }

private:
    TFrameManager& m;
    int m_booked = 0;
};
