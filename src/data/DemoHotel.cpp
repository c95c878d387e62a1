/*
 * Builds the demo hotel in three passes through the data manager: room types with their rooms,
 * then services typed from the stored service-type lookups, then forty attempts at a reservation.
 * Every random choice comes from one generator with a fixed seed, and every date is an offset from
 * ClockToday, so one day always yields the same hotel. The saved rooms stay in a list for the
 * reservation pass, where takenNights keeps each room-night already given to a reservation that is
 * not cancelled, so that no later booking picks it.
 */
#include "core/Clock.h"
#include "core/tmStr.h"
#include "data/DatabaseCreator.h"
#include "data/FrameManager.h"
#include "records/ReservationTotals.h"

#include <QRandomGenerator>
#include <QSet>
#include <vector>

// A small hotel to try the program on: three room types, twelve rooms, six
// services and some forty reservations around today, written through the data
// manager so that they obey its rules (no room is held twice on one night).

namespace {

// Rooms has room for five names; a type with fewer pads the rest with nullptr, which the room loop
// skips.
struct TDemoType { const char* Name; double Rate; const char* Rooms[5]; const char* Size; };

const TDemoType kTypes[] = {
    {"Single", 60.0, {"101", "102", "103", "104", nullptr}, "14 m²"},
    {"Double", 90.0, {"201", "202", "203", "204", "205"}, "20 m²"},
    {"Suite", 160.0, {"301", "302", "303", nullptr, nullptr}, "38 m²"},
};

struct TDemoService { const char* Name; const char* Type; double Rate; };

const TDemoService kServices[] = {
    {"Breakfast", "Food & Beverage", 12.0}, {"Dinner", "Food & Beverage", 25.0},
    {"Laundry bag", "Laundry", 8.0},        {"Airport transfer", "Transport", 40.0},
    {"Parking", "Transport", 10.0},         {"Spa access", "Wellness", 35.0},
};

const char* const kFirstNames[] = {"Anna", "Ben", "Chloé", "David", "Elena", "François", "Greta", "Hiro",
                                   "Ines", "Jonas", "Katarzyna", "Liam", "Marta", "Noah", "Olga", "Pedro"};
const char* const kLastNames[] = {"Andersson", "Brown", "Costa", "Dubois", "Evans", "Fischer", "García",
                                  "Horváth", "Ivanova", "Jensen", "Kowalski", "López", "Müller", "O'Brien"};

template <size_t N>
QString Pick(QRandomGenerator& random, const char* const (&names)[N])
{
    // bounded(N) gives 0 to N-1, so any entry of the array may come up; the names are UTF-8
    // literals, hence fromUtf8.
    return QString::fromUtf8(names[random.bounded(static_cast<int>(N))]);
}

} // namespace

void AddDemoHotel(TFrameManager& manager)
{
    QRandomGenerator random(20240501);
    const QDate today = ClockToday();

    // Room types and rooms.
    TRoomList rooms;
    for (const TDemoType& demo : kTypes) {
        TRoomType type;
        type.SetName(QString::fromUtf8(demo.Name));
        type.SetRate(demo.Rate);
        // Saving the type first gives it the ID that each of its rooms refers to, so it must come
        // before the room loop.
        manager.SaveRoomType(type);
        for (const char* name : demo.Rooms) {
            if (!name)
                continue;
            auto room = std::make_unique<TRoom>();
            room->SetName(QString::fromUtf8(name));
            room->SetRoomTypeID(type.ID());
            room->SetRoomType(type.Name());
            room->SetRoomSize(QString::fromUtf8(demo.Size));
            room->SetRate(type.Rate());
            room->SetPhone(QStringLiteral("Ext. %1").arg(QString::fromUtf8(name)));
            manager.SaveRoom(*room);
            rooms.Add(std::move(room));
        }
    }
    // The last room added is the last suite, 303, because the suites come last in kTypes. Saving
    // it again stores the status, and the free check below never chooses an unavailable room.
    rooms.Items(rooms.Count() - 1)->SetStatus(RoomUnavailable); // one suite under repair
    manager.SaveRoom(*rooms.Items(rooms.Count() - 1));

    // Services, typed from the service-type list.
    TLookupList serviceTypes;
    manager.GetLookups(serviceTypes, LookupServiceType);
    TLookupList payMethods;
    manager.GetLookups(payMethods, LookupPayMethod);
    TServiceList services;
    for (const TDemoService& demo : kServices) {
        auto service = std::make_unique<TService>();
        service->SetName(QString::fromUtf8(demo.Name));
        service->SetServiceType(QString::fromUtf8(demo.Type));
        service->SetServiceTypeID(serviceTypes.IDOfName(service->ServiceType()));
        service->SetRate(demo.Rate);
        manager.SaveService(*service);
        services.Add(std::move(service));
    }

    // Reservations from last month to next month.
    QSet<QString> takenNights; // "room|yyyy-mm-dd"
    // A key is the room's ID, a '|', and the night as SQL date text.
    auto nightKey = [](const TRoom* room, const QDate& night) {
        return room->ID() + QLatin1Char('|') + tmStr::DateToSqlText(night);
    };
    for (int i = 0; i < 40; ++i) {
        // The first few guests are in the house today.
        const QDate checkIn = i < 3 ? today.addDays(-i) : today.addDays(random.bounded(-30, 31));
        const int nights = random.bounded(1, 6);
        const QDate checkOut = checkIn.addDays(nights);
        // bounded(10) gives 0 to 9, so eight draws in ten book one room and the other two book two
        // rooms.
        const int roomCount = random.bounded(10) < 8 ? 1 : 2;

        // Free rooms for every night of the stay.
        std::vector<TRoom*> chosen;
        // The scan starts at a random room and wraps around, trying each room at most once. A stay
        // with fewer free rooms than it wants takes those it finds; one with none is skipped.
        const int start = random.bounded(rooms.Count());
        for (int k = 0; k < rooms.Count() && static_cast<int>(chosen.size()) < roomCount; ++k) {
            TRoom* room = rooms.Items((start + k) % rooms.Count());
            bool free = room->Status() == RoomAvailable;
            for (QDate night = checkIn; free && night < checkOut; night = night.addDays(1))
                free = !takenNights.contains(nightKey(room, night));
            if (free)
                chosen.push_back(room);
        }
        if (chosen.empty())
            continue;

        int status;
        // Every eighth attempt (i = 7, 15, ...) is cancelled whatever its dates, and a cancelled
        // stay claims no nights below.
        if (i % 8 == 7)
            status = StatusCancel;
        // The desk's morning: today's arrivals are still to come and today's
        // departures still in the house.
        else if (checkOut < today)
            status = i % 5 == 0 ? StatusNoShow : StatusCheckOut;
        else if (checkIn < today)
            status = StatusCheckIn;
        else
            status = i % 3 == 0 ? StatusPending : StatusConfirmed;

        // Booked 0 to 20 days before the earlier of today and the check-in, so no booking lies
        // after today.
        const QDate bookDay = std::min(today, checkIn).addDays(-random.bounded(0, 21));
        TReservation reservation;
        // The code is the booking day as yyyyMMdd followed by the running number padded to four
        // digits: counter 7 gives "0007".
        reservation.SetCode(bookDay.toString(QStringLiteral("yyyyMMdd")) +
                            QStringLiteral("%1").arg(manager.IncNameCount(QStringLiteral("Reservation")), 4, 10,
                                                     QLatin1Char('0')));
        reservation.SetStatus(status);
        reservation.SetCheckInDate(tmStr::DateToSqlText(checkIn));
        reservation.SetCheckOutDate(tmStr::DateToSqlText(checkOut));
        reservation.SetBookTime(tmStr::DateToSqlText(bookDay));
        reservation.SetGuestTitle(random.bounded(2) ? QStringLiteral("Mr") : QStringLiteral("Ms"));
        reservation.SetFirstName(Pick(random, kFirstNames));
        reservation.SetLastName(Pick(random, kLastNames));
        reservation.SetPhone(QStringLiteral("+44 20 7946 %1").arg(1000 + i));
        reservation.SetEmail(QStringLiteral("%1.%2@example.com")
                                 .arg(reservation.FirstName().toLower(), QString::number(i)));
        reservation.SetCity(QStringLiteral("London"));
        reservation.SetCountry(QStringLiteral("United Kingdom"));
        reservation.SetHasCar(i % 4 == 0 ? 1 : 0);
        // Pay methods are taken in turn by i; with no pay method stored, the reservation gets
        // none.
        const TLookup* pay = payMethods.Count() > 0 ? payMethods.Items(i % payMethods.Count()) : nullptr;
        if (pay) {
            reservation.SetPayMethodID(pay->ID());
            reservation.SetPayMethod(pay->Name());
        }

        TReservationRoomGuestList lines;
        for (TRoom* room : chosen) {
            auto line = NewRoomGuestLine(
                *room, (lines.Count() == 0 ? reservation.FirstName() : Pick(random, kFirstNames)) + QLatin1Char(' ') +
                           reservation.LastName());
            line->SetAdultNum(room->RoomType() == QLatin1String("Single") ? 1 : 2);
            line->SetChildNum(room->RoomType() == QLatin1String("Suite") ? 1 : 0);
            // Only a stay that holds its nights marks them taken, matching the save, where a
            // cancelled reservation writes no nights.
            if (status != StatusCancel) {
                for (QDate night = checkIn; night < checkOut; night = night.addDays(1))
                    takenNights.insert(nightKey(room, night));
            }
            lines.Add(std::move(line));
        }

        TReservationServiceList serviceLines;
        const int serviceCount = random.bounded(3);
        for (int s = 0; s < serviceCount; ++s) {
            const TService* service = services.Items(random.bounded(services.Count()));
            auto line = NewServiceLine(*service, random.bounded(1, 4),
                                       tmStr::DateToSqlText(checkIn.addDays(random.bounded(nights))));
            serviceLines.Add(std::move(line));
        }

        ComputeSubtotal(reservation, nights, lines, serviceLines);
        reservation.SetDiscount(i % 6 == 0 ? 10.0 : 0.0);
        ComputeBalance(reservation); // the amount due, which a departed guest has paid
        // A departed guest has paid the whole final total; the others have paid 50 on odd i and
        // nothing on even i. The balance is worked out once more because Paid changed after the
        // first run.
        reservation.SetPaid(status == StatusCheckOut ? reservation.FinalTotal() : (i % 2 ? 50.0 : 0.0));
        ComputeBalance(reservation);

        manager.SaveReservationWithLines(reservation, lines, serviceLines);
    }
}
