/*
 * Fills an empty database with a deterministic hotel: four room types with the rooms cycling
 * through them, eight services, then reservations laid room by room from Years before the end up
 * to sixty days past today. Every row goes through the manager's save methods. Each pass over the
 * rooms sits in one transaction guard, so the saves nested in it commit together. The returned
 * figures count reservations, non-cancelled room-nights and service lines as written.
 */
#include "HotelGenerator.h"

#include "core/Clock.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "data/TransactionGuard.h"
#include "records/ReservationTotals.h"

#include <QRandomGenerator>
#include <memory>
#include <vector>

THotelFigures GenerateHotel(TFrameManager& manager, const THotelShape& shape)
{
    // Seeded from the shape, so the same shape always draws the same sequence of stays.
    QRandomGenerator random(shape.Seed);
    THotelFigures figures;

    TRoomList rooms;
    {
        TTransactionGuard transaction(manager.DataModule());
        // Rates 50, 80, 110 and 140; room r takes type r % 4.
        const int typeCount = 4;
        std::vector<TRoomType> types(typeCount);
        for (int t = 0; t < typeCount; ++t) {
            types[t].SetName(QStringLiteral("Type %1").arg(t + 1));
            types[t].SetRate(50.0 + 30.0 * t);
            manager.SaveRoomType(types[t]);
        }
        for (int r = 0; r < shape.Rooms; ++r) {
            const TRoomType& type = types[r % typeCount];
            auto room = std::make_unique<TRoom>();
            // Zero-padded to four digits from 100: room 0 is "0100", room 999 is "1099".
            room->SetName(QStringLiteral("%1").arg(100 + r, 4, 10, QLatin1Char('0')));
            room->SetRoomTypeID(type.ID());
            room->SetRoomType(type.Name());
            room->SetRate(type.Rate());
            manager.SaveRoom(*room);
            rooms.Add(std::move(room));
        }
    }
    TServiceList services;
    for (int s = 0; s < 8; ++s) {
        auto service = std::make_unique<TService>();
        service->SetName(QStringLiteral("Service %1").arg(s + 1));
        service->SetServiceType(QStringLiteral("Food & Beverage"));
        service->SetRate(5.0 + 5.0 * s);
        manager.SaveService(*service);
        services.Add(std::move(service));
    }

    // Each room is filled night after night with stays of 1 to 5 nights and
    // gaps that give the wanted occupancy; a stay sometimes takes the next
    // room as well, when that room is free for it.
    const QDate end = ClockToday().addDays(60); // bookings already taken for the next two months
    const QDate start = end.addYears(-shape.Years);
    // Per room, the first day a new stay may start; every room begins at start.
    std::vector<QDate> freeFrom(rooms.Count(), start);
    const double meanStay = 3.0;
    // Chosen so that stay / (stay + gap) approaches the occupancy: 3 × 0.28 / 0.72 ≈ 1.17 rounds
    // to 1, so gaps of 0 to 2 days and about three booked nights in four. An occupancy of 1 gives
    // a gap of 0.
    const int meanGap = std::max(0, static_cast<int>(meanStay * (1.0 - shape.Occupancy) / shape.Occupancy + 0.5));

    bool more = true;
    while (more) {
        // One pass over the rooms per transaction: the saves inside it nest
        // into it, so a large hotel is written in hundreds of commits, not
        // hundreds of thousands.
        TTransactionGuard transaction(manager.DataModule());
        // Generation ends on the first pass in which no room's drawn stay ends by end; a room that
        // overshoots is only skipped while other rooms still book.
        more = false;
        for (int r = 0; r < rooms.Count(); ++r) {
            const QDate checkIn = freeFrom[r].addDays(random.bounded(0, 2 * meanGap + 1));
            const int nights = random.bounded(1, 6);
            const QDate checkOut = checkIn.addDays(nights);
            if (checkOut > end)
                continue;
            more = true;
            std::vector<int> taken{r};
            // One time in ten the stay also takes the following room, the last wrapping to the
            // first, if that room is already free on the check-in day. A one-room hotel never
            // pairs.
            const int next = (r + 1) % rooms.Count();
            if (random.bounded(10) == 0 && next != r && freeFrom[next] <= checkIn)
                taken.push_back(next);

            TReservation reservation;
            reservation.SetCode(QStringLiteral("B%1").arg(figures.Reservations + 1, 7, 10, QLatin1Char('0')));
            // One stay in twenty is cancelled; it still moves freeFrom but adds no room-nights,
            // while a two-room stay of 3 nights adds 6.
            reservation.SetStatus(random.bounded(20) == 0 ? StatusCancel : StatusCheckOut);
            reservation.SetCheckInDate(tmStr::DateToSqlText(checkIn));
            reservation.SetCheckOutDate(tmStr::DateToSqlText(checkOut));
            reservation.SetBookTime(tmStr::DateToSqlText(checkIn.addDays(-random.bounded(0, 60))));
            reservation.SetFirstName(QStringLiteral("Guest"));
            reservation.SetLastName(QString::number(figures.Reservations + 1));

            TReservationRoomGuestList lines;
            for (int index : taken) {
                const TRoom* room = rooms.Items(index);
                auto line = NewRoomGuestLine(*room, reservation.FirstName() + QLatin1Char(' ') + reservation.LastName());
                line->SetAdultNum(2);
                lines.Add(std::move(line));
                // Both rooms' next stays start at this check-out, so a paired room's stays never
                // overlap.
                freeFrom[index] = checkOut;
                if (reservation.Status() != StatusCancel)
                    figures.RoomNights += nights;
            }
            TReservationServiceList serviceLines;
            if (random.bounded(3) == 0) {
                const TService* service = services.Items(random.bounded(services.Count()));
                serviceLines.Add(NewServiceLine(*service, random.bounded(1, 4), tmStr::DateToSqlText(checkIn)));
                ++figures.ServiceLines;
            }
            ComputeSubtotal(reservation, nights, lines, serviceLines);
            ComputeBalance(reservation);
            reservation.SetPaid(reservation.FinalTotal()); // every stay settled
            ComputeBalance(reservation);

            manager.SaveReservationWithLines(reservation, lines, serviceLines);
            ++figures.Reservations;
        }
    }
    return figures;
}
