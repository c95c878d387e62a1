// One front desk for the concurrency tests: a process of its own with its own
// connection, which does one kind of work through the data manager as the
// program's editors do, and prints each outcome as one line:
//   READY                      connected; waiting for the start file
//   BOOKED <night>             the reservation for the night was saved
//   REFUSED <night> <message>  the save was refused (room taken)
//   NUMBER <n>                 a running number taken
//   SAVED                      the edited reservation was saved
//   STAY <in> <out> <times>    a reservation as read back after its save:
//                              check-in, check-out, its services' times
//   ERROR <message>            anything else that failed
// It exits with 0 when it reached its end, whatever the outcomes.
//
//   desk (--file FILE | --database NAME) --start FILE --action ACTION ...
//   book:   --room NAME[,NAME...] --first yyyy-MM-dd --nights K --guest NAME
//           (one reservation a night, with a line per room in the order given)
//           [--step PREFIX]  each night waits for the file PREFIX<k>, k from 0
//   number: --name COUNTER --count K
//   edit:   --reservation ID --checkout yyyy-MM-dd --last-name NAME --again FILE
//   resave: --reservation ID --count K   (opened and saved unchanged K times)
// The server comes from KAVREL_TEST_PG, as in the tests; the desk's clock
// runs in whatever time zone TZ names.

#include "core/Clock.h"
#include "core/DatabaseError.h"
#include "core/tmStr.h"
#include "HotelFixture.h"
#include "TestDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace {

void Say(const QString& line)
{
    QString text = line;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The desks start together: each polls for a file the test makes once all
// of them are connected.
void WaitForFile(const QString& fileName)
{
    while (!QFileInfo::exists(fileName))
        QThread::msleep(2);
}

// A new reservation of some rooms for one night, as the editor's OK saves it:
// the number taken first, then header, lines and services in one transaction.
void BookNight(TFrameManager& manager, const QList<TRoom>& rooms, const QDate& night, const QString& guest)
{
    TReservation reservation;
    reservation.SetCode(QStringLiteral("D%1").arg(manager.IncNameCount(QStringLiteral("Reservation")), 4, 10,
                                                  QLatin1Char('0')));
    reservation.SetStatus(StatusConfirmed);
    reservation.SetCheckInDate(tmStr::DateToSqlText(night));
    reservation.SetCheckOutDate(tmStr::DateToSqlText(night.addDays(1)));
    reservation.SetBookTime(tmStr::DateToSqlText(ClockToday()));
    reservation.SetLastName(guest);
    THotel(manager).Save(reservation, rooms, guest);
}

int Book(TFrameManager& manager, const QCommandLineParser& args)
{
    QList<TRoom> rooms;
    for (const QString& name : args.value(QStringLiteral("room")).split(QLatin1Char(','))) {
        TRoomList found;
        manager.GetRooms(found, name);
        if (found.Count() != 1) {
            Say(QStringLiteral("ERROR no room %1").arg(name));
            return 0;
        }
        rooms << *found.Items(0);
    }
    const QDate first = QDate::fromString(args.value(QStringLiteral("first")), Qt::ISODate);
    const int nights = args.value(QStringLiteral("nights")).toInt();
    for (int i = 0; i < nights; ++i) {
        if (args.isSet(QStringLiteral("step")))
            WaitForFile(args.value(QStringLiteral("step")) + QString::number(i));
        const QDate night = first.addDays(i);
        const QString day = tmStr::DateToSqlText(night);
        try {
            BookNight(manager, rooms, night, args.value(QStringLiteral("guest")));
            Say(QStringLiteral("BOOKED ") + day);
        } catch (const EDatabaseError& error) {
            const QString message = error.Message();
            Say((message.contains(QLatin1String("is already booked")) ? QStringLiteral("REFUSED ")
                                                                       : QStringLiteral("ERROR ")) +
                day + QLatin1Char(' ') + message);
        }
    }
    return 0;
}

int Number(TFrameManager& manager, const QCommandLineParser& args)
{
    const int count = args.value(QStringLiteral("count")).toInt();
    for (int i = 0; i < count; ++i) {
        try {
            Say(QStringLiteral("NUMBER %1").arg(manager.IncNameCount(args.value(QStringLiteral("name")))));
        } catch (const EDatabaseError& error) {
            Say(QStringLiteral("ERROR ") + error.Message());
        }
    }
    return 0;
}

// The editor's OK on a stored reservation: new check-out and name, its lines
// saved anew. Tried once, then once more after the second start file.
int Edit(TFrameManager& manager, const QCommandLineParser& args)
{
    const auto save = [&] {
        try {
            TReservation reservation;
            if (!manager.GetReservation(reservation, args.value(QStringLiteral("reservation"))))
                throw EDatabaseError(QStringLiteral("no reservation"));
            TReservationRoomGuestList lines;
            manager.GetReservationRoomGuests(lines, reservation.ID());
            TReservationServiceList services;
            manager.GetReservationServices(services, reservation.ID());
            reservation.SetCheckOutDate(args.value(QStringLiteral("checkout")));
            reservation.SetLastName(args.value(QStringLiteral("last-name")));
            manager.SaveReservationWithLines(reservation, lines, services);
        } catch (const EDatabaseError& error) {
            Say(QStringLiteral("ERROR ") + error.Message());
            return;
        }
        Say(QStringLiteral("SAVED"));
    };
    save();
    WaitForFile(args.value(QStringLiteral("again")));
    save();
    return 0;
}

// The editor opened on a stored reservation and closed with OK, nothing
// changed, again and again; each time the desk reads it back and says what
// it reads.
int Resave(TFrameManager& manager, const QCommandLineParser& args)
{
    const QString id = args.value(QStringLiteral("reservation"));
    const int count = args.value(QStringLiteral("count")).toInt();
    for (int i = 0; i < count; ++i) {
        try {
            TReservation reservation;
            if (!manager.GetReservation(reservation, id))
                throw EDatabaseError(QStringLiteral("no reservation"));
            TReservationRoomGuestList lines;
            manager.GetReservationRoomGuests(lines, id);
            TReservationServiceList services;
            manager.GetReservationServices(services, id);
            manager.SaveReservationWithLines(reservation, lines, services);
            TReservation stored;
            manager.GetReservation(stored, id);
            TReservationServiceList storedServices;
            manager.GetReservationServices(storedServices, id);
            QStringList times;
            for (int k = 0; k < storedServices.Count(); ++k)
                times << storedServices.Items(k)->ServiceTime();
            times.sort();
            Say(QStringLiteral("STAY %1 %2 %3")
                    .arg(stored.CheckInDate(), stored.CheckOutDate(), times.join(QLatin1Char(','))));
        } catch (const EDatabaseError& error) {
            Say(QStringLiteral("ERROR ") + error.Message());
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    for (const char* name : {"file", "database", "start", "action", "room", "first", "nights", "guest",
                             "name", "count", "reservation", "checkout", "last-name", "again", "step"})
        args.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    args.process(app);

    TConnectionSettings settings;
    if (args.isSet(QStringLiteral("file"))) {
        settings = TConnectionSettings::ForSqliteFile(args.value(QStringLiteral("file")));
    } else {
        settings = TestServerSettings();
        settings.Database = args.value(QStringLiteral("database"));
    }
    try {
        TMainDataModule dataModule(settings);
        TFrameManager manager(dataModule);
        Say(QStringLiteral("READY"));
        WaitForFile(args.value(QStringLiteral("start")));
        const QString action = args.value(QStringLiteral("action"));
        if (action == QLatin1String("book"))
            return Book(manager, args);
        if (action == QLatin1String("number"))
            return Number(manager, args);
        if (action == QLatin1String("edit"))
            return Edit(manager, args);
        if (action == QLatin1String("resave"))
            return Resave(manager, args);
        Say(QStringLiteral("ERROR unknown action ") + action);
    } catch (const std::exception& error) {
        Say(QStringLiteral("ERROR ") + QString::fromUtf8(error.what()));
    }
    return 2;
}
