// Several front desks on one database at once: each desk is a process of its
// own (the desk helper), started together on a start file, so their saves
// really race on the engine.

#include "HotelFixture.h"
#include "TestDatabase.h"
#include "core/DatabaseError.h"
#include "core/PasswordHash.h"
#include "core/tmStr.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <utility>

namespace {

constexpr int kDesks = 8;
constexpr int kTimeoutMs = 120000;

// Desks started at once on one database; their output lines once they end.
class TDesks
{
public:
    explicit TDesks(const TTestDatabase& db) : m_db(db) {}

    ~TDesks()
    {
        for (auto& desk : m_desks) {
            if (desk->state() != QProcess::NotRunning) {
                desk->kill();
                desk->waitForFinished();
            }
        }
    }

    // Starts a desk, with its clock in the time zone given (TZ), and waits
    // until it is connected.
    QProcess& Start(const QStringList& action, const QString& zone = QString())
    {
        QStringList args = action;
        if (TestOnPostgres())
            args << QStringLiteral("--database") << m_db.Settings().Database;
        else
            args << QStringLiteral("--file") << m_db.Settings().DatabaseFile;
        args << QStringLiteral("--start") << StartFile();
        auto desk = std::make_unique<QProcess>();
        desk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!zone.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("TZ"), zone);
            desk->setProcessEnvironment(environment);
        }
        desk->start(QStringLiteral(KAVREL_DESK), args);
        if (!desk->waitForStarted())
            qFatal("The desk helper does not start: %s", qPrintable(desk->errorString()));
        while (!desk->canReadLine()) {
            if (!desk->waitForReadyRead(kTimeoutMs))
                qFatal("A desk did not connect");
        }
        const QByteArray first = desk->readLine().trimmed();
        if (first != "READY")
            qFatal("A desk could not start: %s", first.constData());
        m_desks.push_back(std::move(desk));
        return *m_desks.back();
    }

    // Lets every desk go at once.
    void Go() const { Touch(StartFile()); }

    // The next line that a desk prints.
    QString ReadLine(int desk)
    {
        QProcess& process = *m_desks.at(desk);
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(kTimeoutMs))
                qFatal("A desk said nothing");
        }
        return QString::fromUtf8(process.readLine().trimmed());
    }

    // Waits for every desk to end; each desk's lines after READY. A desk that
    // crashed or did not reach its end fails the test.
    QList<QStringList> Finish()
    {
        QList<QStringList> outputs;
        for (auto& desk : m_desks) {
            if (!desk->waitForFinished(kTimeoutMs))
                qFatal("A desk did not finish");
            QStringList lines;
            for (const QByteArray& line : desk->readAllStandardOutput().split('\n')) {
                if (!line.isEmpty())
                    lines << QString::fromUtf8(line);
            }
            if (desk->exitStatus() != QProcess::NormalExit || desk->exitCode() != 0)
                lines << QStringLiteral("CRASHED %1").arg(desk->exitCode());
            outputs << lines;
        }
        return outputs;
    }

    QString FileName(const QString& name) const { return m_db.Folder() + QLatin1Char('/') + name; }
    static void Touch(const QString& fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("Cannot write %s", qPrintable(fileName));
    }

private:
    QString StartFile() const { return FileName(QStringLiteral("start")); }

    const TTestDatabase& m_db;
    std::vector<std::unique_ptr<QProcess>> m_desks;
};

TRoom AddRoom(TFrameManager& manager, const QString& name)
{
    THotel hotel(manager);
    return hotel.Room(name, hotel.RoomType(QStringLiteral("Standard"), 80));
}

int Count(TTestDatabase& db, const QString& statement, const QVariantList& values = {})
{
    return db.Scalar(statement, values).toInt();
}

// Room nights held twice, found two ways that do not lean on the unique key:
// overlapping stays of live reservations on one room, and repeated
// occupation rows.
int DoubleBookings(TTestDatabase& db)
{
    return Count(db, QStringLiteral(
                         "Select Count(*) From ReservationRoomGuest a, Reservation ra, ReservationRoomGuest b, "
                         "Reservation rb Where a.ReservationID = ra.ID And b.ReservationID = rb.ID "
                         "And ra.IsDelete = 0 And rb.IsDelete = 0 And a.IsDelete = 0 And b.IsDelete = 0 "
                         "And a.RoomID = b.RoomID And ra.ID < rb.ID "
                         "And ra.CheckInDate < rb.CheckOutDate And rb.CheckInDate < ra.CheckOutDate")) +
           Count(db, QStringLiteral("Select Count(*) From (Select RoomID, BookTime From RoomOccupation "
                                    "Group By RoomID, BookTime Having Count(*) > 1) Twice"));
}

QString EngineName()
{
    return TestOnPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

// The server's own time zone for the desks that connect from now on (the
// embedded engine has none).
void SetServerZone(TTestDatabase& db, const QString& zone)
{
    if (TestOnPostgres())
        db.Manager().ExecuteCommand(
            QStringLiteral("Alter Database %1 Set timezone = '%2'").arg(db.Settings().Database, zone));
}

// Date-time values of one column as stored, read as "yyyy-mm-dd hh:mm:ss"
// text, in the order of the statement.
QStringList StoredTimes(TTestDatabase& db, const QString& column, const QString& fromWhere,
                        const QVariantList& values)
{
    QSqlQuery query =
        db.Manager().OpenQuery(QStringLiteral("Select %1 From %2 Order By 1")
                                   .arg(db.DataModule().Dialect().DateTimeText(column), fromWhere),
                               values);
    QStringList times;
    while (query.next())
        times << query.value(0).toString();
    return times;
}

QStringList BookArgs(const QString& rooms, const QDate& first, int nights, const QString& guest)
{
    return {QStringLiteral("--action"), QStringLiteral("book"),
            QStringLiteral("--room"),   rooms,
            QStringLiteral("--first"),  first.toString(Qt::ISODate),
            QStringLiteral("--nights"), QString::number(nights),
            QStringLiteral("--guest"),  guest};
}

// A second session on the server that holds rows in an open transaction; it
// waits long before it looks for a deadlock, so that a desk caught in one
// with it is the session the server fails.
class THolder
{
public:
    explicit THolder(const TTestDatabase& db) : m_session(db.NewConnection())
    {
        if (!m_session->ConnectDatabase())
            qFatal("The holding session does not connect: %s", qPrintable(m_session->LastConnectError()));
        m_query = m_session->NewQuery();
        Run(m_session->Dialect().BeginTransactionStatement());
        Run(QStringLiteral("Set deadlock_timeout = '60s'"));
    }
    ~THolder() { Release(); }

    // Lets go of everything held (a rollback).
    void Release()
    {
        if (std::exchange(m_holding, false))
            Run(QStringLiteral("Rollback"));
    }

    void Run(const QString& statement, const QVariantList& values = {})
    {
        m_session->RunCommand(m_query, statement, values);
    }

    void HoldNight(const TRoom& room, const QDate& night)
    {
        Run(QStringLiteral(
                "Insert Into RoomOccupation(RoomID, BookTime, ReservationID, GuestName, Rate, IsDelete) "
                "Values(?, ?, ?, ?, ?, 0)"),
            {room.ID(), m_session->Dialect().DateTimeValue(night.startOfDay()), QStringLiteral("held"),
             QStringLiteral("Holder"), 0.0});
    }

private:
    std::unique_ptr<TMainDataModule> m_session;
    QSqlQuery m_query;
    bool m_holding = true;
};

// Sessions of the test's database that wait for a lock.
int LockWaits(TTestDatabase& db)
{
    return Count(db,
                 QStringLiteral("Select Count(*) From pg_stat_activity Where datname = current_database() "
                                "And wait_event_type = 'Lock'"));
}

} // namespace

class TDesksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }

    void oneDeskWinsEachRoomNight()
    {
        TTestDatabase db;
        const TRoom room = AddRoom(db.Manager(), QStringLiteral("101"));
        const QDate first(2030, 3, 1);
        constexpr int kNights = 5;

        // Given: every desk books room 101 for the same five nights, one
        // reservation a night, all starting at the same moment.
        TDesks desks(db);
        for (int i = 0; i < kDesks; ++i)
            desks.Start({QStringLiteral("--action"), QStringLiteral("book"), QStringLiteral("--room"), room.Name(),
                         QStringLiteral("--first"), first.toString(Qt::ISODate), QStringLiteral("--nights"),
                         QString::number(kNights), QStringLiteral("--guest"), QStringLiteral("Desk %1").arg(i)});
        desks.Go();
        const QList<QStringList> outputs = desks.Finish();

        // Then: one desk wins each night; every other desk is told so.
        QHash<QString, int> booked;
        int attempts = 0;
        for (const QStringList& lines : outputs) {
            QCOMPARE(lines.size(), kNights);
            for (const QString& line : lines) {
                ++attempts;
                const QString night = line.section(QLatin1Char(' '), 1, 1);
                if (line.startsWith(QLatin1String("BOOKED ")))
                    ++booked[night];
                else
                    QCOMPARE(line, QStringLiteral("REFUSED %1 Room 101 is already booked for the night of %1.").arg(night));
            }
        }
        for (int i = 0; i < kNights; ++i)
            QCOMPARE(booked.value(tmStr::DateToSqlText(first.addDays(i))), 1);

        // And: the winners' rows alone are stored; the losers wrote nothing
        // but the running numbers they took.
        QCOMPARE(Count(db, QStringLiteral("Select Count(*) From Reservation")), kNights);
        QCOMPARE(Count(db, QStringLiteral("Select Count(*) From ReservationRoomGuest")), kNights);
        QCOMPARE(Count(db, QStringLiteral("Select Count(*) From RoomOccupation")), kNights);
        for (int i = 0; i < kNights; ++i)
            QCOMPARE(Count(db, QStringLiteral("Select Count(*) From RoomOccupation Where RoomID = ? And BookTime = ?"),
                           {room.ID(), db.DataModule().Dialect().DateTimeValue(first.addDays(i).startOfDay())}),
                     1);
        QCOMPARE(Count(db, QStringLiteral("Select Count From NameCount Where Name = 'Reservation'")),
                 kDesks * kNights + 1);
        const int doubles = DoubleBookings(db);
        qInfo("%s: %d desks, %d booking attempts on %d room nights, %d saved, %d refused, %d double bookings found",
              qPrintable(EngineName()), kDesks, attempts, kNights, kNights, attempts - kNights, doubles);
        QCOMPARE(doubles, 0);
    }

    // Desks whose clocks run in different time zones book one room for one
    // night: the night is one calendar day on every desk, so one desk wins.
    void desksInThreeZonesBookOneRoomNight_data()
    {
        QTest::addColumn<QStringList>("zones");
        QTest::addColumn<QString>("serverZone");
        QTest::addColumn<QDate>("night");
        QTest::newRow("new year's night") << QStringList{"UTC", "Asia/Tokyo", "America/New_York"}
                                          << QStringLiteral("UTC") << QDate(2030, 1, 1);
        // Santiago's clocks go from 23:59:59 to 01:00 as this night begins:
        // its midnight does not exist there.
        QTest::newRow("a night whose midnight one desk's clock skips")
            << QStringList{"America/Santiago", "Europe/Berlin", "UTC"} << QStringLiteral("Asia/Tokyo")
            << QDate(2030, 9, 8);
    }

    void desksInThreeZonesBookOneRoomNight()
    {
        QFETCH(QStringList, zones);
        QFETCH(QString, serverZone);
        QFETCH(QDate, night);
        TTestDatabase db;
        AddRoom(db.Manager(), QStringLiteral("R001"));
        SetServerZone(db, serverZone);
        const QString day = tmStr::DateToSqlText(night);

        TDesks desks(db);
        for (const QString& zone : zones)
            desks.Start(BookArgs(QStringLiteral("R001"), night, 1, zone), zone);
        desks.Go();
        const QList<QStringList> outputs = desks.Finish();

        int booked = 0;
        for (const QStringList& lines : outputs) {
            QCOMPARE(lines.size(), 1);
            if (lines.constFirst() == QStringLiteral("BOOKED ") + day)
                ++booked;
            else
                QCOMPARE(
                    lines.constFirst(),
                    QStringLiteral("REFUSED %1 Room R001 is already booked for the night of %1.").arg(day));
        }
        QCOMPARE(booked, 1);
        const QString midnight = day + QStringLiteral(" 00:00:00");
        QCOMPARE(StoredTimes(db, QStringLiteral("BookTime"), QStringLiteral("RoomOccupation"), {}),
                 QStringList{midnight});
        QCOMPARE(StoredTimes(db, QStringLiteral("CheckInDate"), QStringLiteral("Reservation"), {}),
                 QStringList{midnight});
    }

    // A desk in another time zone than the server opens a stay and saves it
    // unchanged, three times over: its dates stay as they were, as the desk
    // reads them and as they are stored.
    void staysKeepTheirDatesThroughSavesInAnotherZone_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("serverZone");
        QTest::addColumn<QDate>("checkIn");
        QTest::addColumn<QDate>("checkOut");
        QTest::addColumn<QString>("serviceTime");
        QTest::newRow("Berlin desk, server in UTC")
            << QStringLiteral("Europe/Berlin") << QStringLiteral("UTC") << QDate(2030, 1, 10)
            << QDate(2030, 1, 13) << QStringLiteral("2030-01-11 08:30:00");
        QTest::newRow("New York desk, Berlin server, over the spring change")
            << QStringLiteral("America/New_York") << QStringLiteral("Europe/Berlin") << QDate(2030, 3, 9)
            << QDate(2030, 3, 11) << QStringLiteral("2030-03-10 01:30:00");
        QTest::newRow("Santiago desk, a night whose midnight its clock skips")
            << QStringLiteral("America/Santiago") << QStringLiteral("Asia/Tokyo") << QDate(2030, 9, 7)
            << QDate(2030, 9, 9) << QStringLiteral("2030-09-08");
    }

    void staysKeepTheirDatesThroughSavesInAnotherZone()
    {
        QFETCH(QString, zone);
        QFETCH(QString, serverZone);
        QFETCH(QDate, checkIn);
        QFETCH(QDate, checkOut);
        QFETCH(QString, serviceTime);
        TTestDatabase db;
        TFrameManager& m = db.Manager();
        THotel hotel(m);
        const TRoom room = AddRoom(m, QStringLiteral("101"));
        const TReservation stay = hotel.Book({room}, checkIn, checkOut);
        TReservationServiceList services;
        services.Add(NewServiceLine(hotel.Service(QStringLiteral("Breakfast"), 12), 1, serviceTime));
        m.SaveReservationServices(services, stay.ID());
        SetServerZone(db, serverZone);

        constexpr int kCycles = 3;
        TDesks desks(db);
        desks.Start({QStringLiteral("--action"), QStringLiteral("resave"), QStringLiteral("--reservation"),
                     stay.ID(), QStringLiteral("--count"), QString::number(kCycles)},
                    zone);
        desks.Go();
        const QList<QStringList> outputs = desks.Finish();

        const QString seen =
            QStringLiteral("STAY %1 %2 %3").arg(THotel::Day(checkIn), THotel::Day(checkOut), serviceTime);
        QCOMPARE(outputs.constFirst(), QStringList(kCycles, seen));
        QStringList nights;
        for (QDate night = checkIn; night < checkOut; night = night.addDays(1))
            nights << THotel::Day(night) + QStringLiteral(" 00:00:00");
        QCOMPARE(StoredTimes(db, QStringLiteral("BookTime"),
                             QStringLiteral("RoomOccupation Where ReservationID = ?"), {stay.ID()}),
                 nights);
        QCOMPARE(StoredTimes(db, QStringLiteral("CheckInDate"), QStringLiteral("Reservation"), {}),
                 QStringList{nights.constFirst()});
        QCOMPARE(StoredTimes(db, QStringLiteral("CheckOutDate"), QStringLiteral("Reservation"), {}),
                 QStringList{THotel::Day(checkOut) + QStringLiteral(" 00:00:00")});
    }

    // Two desks book the same two rooms night after night, listing them in
    // opposite orders: they queue for the rooms, one wins each night, and
    // neither sees the engine's deadlock text.
    void twoDesksBookingTwoRoomsInOppositeOrders()
    {
        TTestDatabase db;
        THotel hotel(db.Manager());
        const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
        hotel.Room(QStringLiteral("101"), type);
        hotel.Room(QStringLiteral("102"), type);
        const QDate first(2030, 5, 1);
        constexpr int kRounds = 20;

        // Both desks start each round at once, so that their saves overlap.
        TDesks desks(db);
        const QString step = desks.FileName(QStringLiteral("round"));
        for (const QString& rooms : {QStringLiteral("101,102"), QStringLiteral("102,101")})
            desks.Start(BookArgs(rooms, first, kRounds, rooms) << QStringLiteral("--step") << step);
        desks.Go();
        QList<QStringList> outputs(2);
        for (int round = 0; round < kRounds; ++round) {
            TDesks::Touch(step + QString::number(round));
            for (int desk = 0; desk < 2; ++desk)
                outputs[desk] << desks.ReadLine(desk);
        }
        for (const QStringList& rest : desks.Finish())
            QCOMPARE(rest, QStringList());

        QHash<QString, int> bookedOn;
        int bookings = 0;
        int refusals = 0;
        QMap<QString, int> errors; // by kind
        const QRegularExpression refusal(
            QStringLiteral("^REFUSED (\\S+) Room 10[12] is already booked for the night of \\1\\.$"));
        for (const QStringList& lines : outputs) {
            QCOMPARE(lines.size(), kRounds);
            for (const QString& line : lines) {
                if (line.startsWith(QLatin1String("BOOKED "))) {
                    ++bookings;
                    ++bookedOn[line.section(QLatin1Char(' '), 1, 1)];
                } else if (refusal.match(line).hasMatch()) {
                    ++refusals;
                } else if (line.contains(QLatin1String("deadlock"), Qt::CaseInsensitive)) {
                    ++errors[QStringLiteral("raw deadlock")];
                } else if (line.contains(QLatin1String("busy with another desk"))) {
                    ++errors[QStringLiteral("busy")];
                } else {
                    ++errors[QStringLiteral("other")];
                    qWarning("%s", qPrintable(line));
                }
            }
        }
        QStringList kinds;
        for (auto kind = errors.cbegin(); kind != errors.cend(); ++kind)
            kinds << QStringLiteral("%1 %2").arg(kind.value()).arg(kind.key());
        qInfo("%s: %d desks, %d rounds, %d bookings, %d refusals, errors: %s", qPrintable(EngineName()), 2,
              kRounds, bookings, refusals,
              kinds.isEmpty() ? "none" : qPrintable(kinds.join(QStringLiteral(", "))));

        QCOMPARE(errors.value(QStringLiteral("raw deadlock")), 0);
        QCOMPARE(errors, (QMap<QString, int>{}));
        QCOMPARE(bookings, kRounds);
        QCOMPARE(refusals, kRounds);
        for (int i = 0; i < kRounds; ++i)
            QCOMPARE(bookedOn.value(tmStr::DateToSqlText(first.addDays(i))), 1);
        QCOMPARE(Count(db, QStringLiteral("Select Count(*) From RoomOccupation")), 2 * kRounds);
        QCOMPARE(DoubleBookings(db), 0);
    }

    // A desk that the server fails to end a deadlock while taking a night:
    // told the night is taken, and nothing of its save is stored.
    void deadlockWhileTakingANightIsToldAsBooked()
    {
        if (!TestOnPostgres())
            QSKIP("The embedded engine lets one desk write at a time: no deadlock");
        TTestDatabase db;
        THotel hotel(db.Manager());
        const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
        TRoom first = hotel.Room(QStringLiteral("101"), type);
        TRoom second = hotel.Room(QStringLiteral("102"), type);
        if (second.ID() < first.ID())
            std::swap(first, second); // the order in which every desk takes them
        const QDate night(2030, 6, 1);

        // Given: another session holds the second room's night; the desk takes
        // the first room's night and waits for the second.
        THolder holder(db);
        holder.HoldNight(second, night);
        TDesks desks(db);
        desks.Start(
            BookArgs(first.Name() + QLatin1Char(',') + second.Name(), night, 1, QStringLiteral("Desk")));
        desks.Go();
        QTRY_COMPARE_WITH_TIMEOUT(LockWaits(db), 1, kTimeoutMs);

        // When: the other session wants the first room's night too.
        holder.HoldNight(first, night);

        // Then: the server failed the desk, which says the night is taken.
        const QString day = tmStr::DateToSqlText(night);
        QCOMPARE(desks.Finish().constFirst(),
                 QStringList{QStringLiteral("REFUSED %1 Room %2 is already booked for the night of %1.")
                                 .arg(day, second.Name())});
        QCOMPARE(Count(db, QStringLiteral("Select Count(*) From Reservation")), 0);
        QCOMPARE(Count(db, QStringLiteral("Select Count(*) From ReservationRoomGuest")), 0);
    }

    // A desk that the server fails to end a deadlock while giving nights
    // back: told to try again, its save undone; the next try saves.
    void deadlockWhileReleasingANightIsToldAsBusy()
    {
        if (!TestOnPostgres())
            QSKIP("The embedded engine lets one desk write at a time: no deadlock");
        TTestDatabase db;
        TFrameManager& m = db.Manager();
        const TRoom room = AddRoom(m, QStringLiteral("101"));
        const QDate night(2030, 6, 1);
        const TReservation stay =
            THotel(m).Book({room}, night, night.addDays(2), StatusConfirmed, QStringLiteral("Before"));
        const QString nightsOfIt =
            QStringLiteral("Select Count(*) From RoomOccupation Where ReservationID = ?");
        const QString lastName = QStringLiteral("Select LastName From Reservation Where ID = ?");

        // Given: another session holds the stay's second night; the desk
        // shortens the stay by that night and waits for it.
        THolder holder(db);
        holder.Run(QStringLiteral("Update RoomOccupation Set GuestName = GuestName Where ReservationID = ? "
                                  "And BookTime = ?"),
                   {stay.ID(), db.DataModule().Dialect().DateTimeValue(night.addDays(1).startOfDay())});
        TDesks desks(db);
        QProcess& desk = desks.Start(
            {QStringLiteral("--action"), QStringLiteral("edit"), QStringLiteral("--reservation"), stay.ID(),
             QStringLiteral("--checkout"), THotel::Day(night.addDays(1)), QStringLiteral("--last-name"),
             QStringLiteral("After"), QStringLiteral("--again"), desks.FileName(QStringLiteral("again"))});
        desks.Go();
        QTRY_COMPARE_WITH_TIMEOUT(LockWaits(db), 1, kTimeoutMs);

        // When: the other session wants the reservation the desk is saving.
        holder.Run(QStringLiteral("Update Reservation Set LastName = LastName Where ID = ?"), {stay.ID()});

        // Then: the desk is told to try again, and the stay is as it was.
        QTRY_VERIFY_WITH_TIMEOUT(desk.canReadLine(), kTimeoutMs);
        QCOMPARE(QString::fromUtf8(desk.readLine().trimmed()),
                 QStringLiteral("ERROR The database was busy with another desk's change; nothing was saved. "
                                "Please try again."));
        holder.Release();
        QCOMPARE(Count(db, nightsOfIt, {stay.ID()}), 2);
        QCOMPARE(db.Scalar(lastName, {stay.ID()}).toString(), QString());
        QCOMPARE(StoredTimes(db, QStringLiteral("CheckOutDate"), QStringLiteral("Reservation"), {}),
                 QStringList{THotel::Day(night.addDays(2)) + QStringLiteral(" 00:00:00")});

        // And: trying again saves.
        TDesks::Touch(desks.FileName(QStringLiteral("again")));
        QCOMPARE(desks.Finish().constFirst(), QStringList{QStringLiteral("SAVED")});
        QCOMPARE(Count(db, nightsOfIt, {stay.ID()}), 1);
        QCOMPARE(db.Scalar(lastName, {stay.ID()}).toString(), QStringLiteral("After"));
    }

    void numbersFromManyDesksAreDistinct()
    {
        TTestDatabase db;
        constexpr int kNumbers = 25;
        // A counter no desk has used yet: the first numbers race on creating it.
        TDesks desks(db);
        for (int i = 0; i < kDesks; ++i)
            desks.Start({QStringLiteral("--action"), QStringLiteral("number"), QStringLiteral("--name"),
                         QStringLiteral("Invoice"), QStringLiteral("--count"), QString::number(kNumbers)});
        desks.Go();
        const QList<QStringList> outputs = desks.Finish();

        QSet<int> numbers;
        int taken = 0;
        for (const QStringList& lines : outputs) {
            QCOMPARE(lines.size(), kNumbers);
            int last = 0;
            for (const QString& line : lines) {
                QVERIFY2(line.startsWith(QLatin1String("NUMBER ")), qPrintable(line));
                const int number = line.section(QLatin1Char(' '), 1).toInt();
                QVERIFY2(number > last, "a desk's own numbers go up");
                last = number;
                numbers.insert(number);
                ++taken;
            }
        }
        qInfo("%s: %d desks took %d numbers at once, %lld distinct", qPrintable(EngineName()), kDesks, taken,
              static_cast<long long>(numbers.size()));
        QCOMPARE(numbers.size(), kDesks * kNumbers);
        for (int n = 1; n <= kDesks * kNumbers; ++n)
            QVERIFY2(numbers.contains(n), "no number is skipped");
        QCOMPARE(Count(db, QStringLiteral("Select Count From NameCount Where Name = 'Invoice'")), kDesks * kNumbers + 1);
    }

    // Desks editing one reservation at once, each under its own user: every
    // change is logged with the user and desk that made it, and the
    // reservation's changes are numbered 1, 2, 3 ... without a gap or a
    // repeat however the saves race.
    void eachDeskLogsItsChangesUnderItsOwnUser()
    {
        TTestDatabase db;
        TFrameManager& m = db.Manager();
        const TRoom room = AddRoom(m, QStringLiteral("101"));
        const QDate night(2030, 7, 1);
        const TReservation stay = THotel(m).Book({room}, night, night.addDays(1), StatusConfirmed);
        constexpr int kEditors = 4;
        for (int i = 0; i < kEditors; ++i) {
            TSysUser user;
            user.SetName(QStringLiteral("User %1").arg(i));
            user.SetPassword(HashPassword(QString()));
            m.SaveUser(user);
        }

        // Given: each desk, logged in as its own user, gives the stay its own
        // check-out and last name, all at once, and once more after that.
        TDesks desks(db);
        for (int i = 0; i < kEditors; ++i)
            desks.Start({QStringLiteral("--action"), QStringLiteral("edit"), QStringLiteral("--reservation"),
                         stay.ID(), QStringLiteral("--checkout"), THotel::Day(night.addDays(2 + i)),
                         QStringLiteral("--last-name"), QStringLiteral("Guest %1").arg(i), QStringLiteral("--again"),
                         desks.FileName(QStringLiteral("again")), QStringLiteral("--user"),
                         QStringLiteral("User %1").arg(i), QStringLiteral("--desk"), QStringLiteral("Desk %1").arg(i)});
        desks.Go();
        TDesks::Touch(desks.FileName(QStringLiteral("again")));
        const QList<QStringList> outputs = desks.Finish();
        int saved = 0;
        for (const QStringList& lines : outputs) {
            QCOMPARE(lines.size(), 2);
            for (const QString& line : lines) {
                QVERIFY2(line == QLatin1String("SAVED") ||
                             line.startsWith(QLatin1String("ERROR This reservation was changed at another desk")),
                         qPrintable(line));
                saved += line == QLatin1String("SAVED") ? 1 : 0;
            }
        }

        // Then: the changes are numbered from the creation on, one by one,
        // and each names the desk and user whose last name it wrote.
        TReservationChangeList changes;
        m.GetReservationChanges(changes, stay.ID());
        QVERIFY(changes.Count() >= 2);
        QVERIFY2(changes.Count() - 1 <= saved, "no change without a save");
        for (int k = 0; k < changes.Count(); ++k) {
            const TReservationChange& change = *changes.Items(k);
            QCOMPARE(change.ChangeNo(), changes.Count() - k);
            if (change.ChangeNo() == 1) {
                QCOMPARE(change.Kind(), ReservationChangeKind::Created);
                continue;
            }
            const QString desk = change.Desk();
            QCOMPARE(change.UserName(), QStringLiteral("User ") + desk.section(QLatin1Char(' '), 1));
            QCOMPARE(change.Kind(), ReservationChangeKind::Changed);
            const QJsonObject header = QJsonDocument::fromJson(change.Changes().toUtf8())
                                           .object()
                                           .value(QStringLiteral("header"))
                                           .toObject();
            QVERIFY2(header.contains(QStringLiteral("CheckOutDate")) || header.contains(QStringLiteral("LastName")),
                     qPrintable(change.Changes()));
            if (header.contains(QStringLiteral("LastName")))
                QCOMPARE(header.value(QStringLiteral("LastName"))[1].toString(),
                         QStringLiteral("Guest ") + desk.section(QLatin1Char(' '), 1));
        }
        TReservation stored;
        QVERIFY(m.GetReservation(stored, stay.ID()));
        QCOMPARE(changes.Items(0)->Desk(), QStringLiteral("Desk ") + stored.LastName().section(QLatin1Char(' '), 1));
        qInfo("%s: %d desks, %d saves, %d changes logged", qPrintable(EngineName()), kEditors, saved,
              changes.Count() - 1);
    }

    // A desk whose server session ends while its save waits: the desk is told,
    // the stored reservation stays as it was, and its next save works.
    void deskLosingItsConnectionMidSaveGoesOn()
    {
        if (!TestOnPostgres())
            QSKIP("An embedded database has no connection to lose");
        TTestDatabase db;
        TFrameManager& m = db.Manager();
        const TRoom room = AddRoom(m, QStringLiteral("101"));
        const QDate night(2030, 4, 10);
        TReservation reservation;
        reservation.SetStatus(StatusConfirmed);
        reservation.SetLastName(QStringLiteral("Before"));
        reservation.SetCheckInDate(tmStr::DateToSqlText(night));
        reservation.SetCheckOutDate(tmStr::DateToSqlText(night.addDays(1)));
        THotel(m).Save(reservation, {room}, QStringLiteral("Before"));
        const QString nightsOfIt = QStringLiteral("Select Count(*) From RoomOccupation Where ReservationID = ?");
        const QString stored = QStringLiteral("Select LastName From Reservation Where IsDelete = 0 And ID = ?");

        // Given: another session holds the second night, not yet committed,
        // so the desk's save that adds that night waits on it.
        std::unique_ptr<TMainDataModule> holder = db.NewConnection();
        QVERIFY(holder->ConnectDatabase());
        QSqlQuery hold = holder->NewQuery();
        holder->RunCommand(hold, holder->Dialect().BeginTransactionStatement());
        holder->RunCommand(hold, QStringLiteral("Insert Into RoomOccupation(RoomID, BookTime, ReservationID, "
                                                "GuestName, Rate, IsDelete) Values(?, ?, ?, ?, ?, 0)"),
                           {room.ID(), holder->Dialect().DateTimeValue(night.addDays(1).startOfDay()),
                            QStringLiteral("held"), QStringLiteral("Holder"), 0.0});
        TDesks desks(db);
        QProcess& desk = desks.Start(
            {QStringLiteral("--action"), QStringLiteral("edit"), QStringLiteral("--reservation"), reservation.ID(),
             QStringLiteral("--checkout"), tmStr::DateToSqlText(night.addDays(2)), QStringLiteral("--last-name"),
             QStringLiteral("After"), QStringLiteral("--again"), desks.FileName(QStringLiteral("again"))});
        desks.Go();
        const QString lockWaits = QStringLiteral("Select Count(*) From pg_stat_activity Where datname = "
                                                 "current_database() And wait_event_type = 'Lock'");
        QTRY_COMPARE_WITH_TIMEOUT(Count(db, lockWaits), 1, kTimeoutMs);

        // When: the server ends the desk's session, and the hold is let go.
        QCOMPARE(Count(db, QStringLiteral("Select Count(*) From (Select pg_terminate_backend(pid) From "
                                          "pg_stat_activity Where datname = current_database() And "
                                          "wait_event_type = 'Lock') Ended")),
                 1);
        QTRY_VERIFY_WITH_TIMEOUT(desk.canReadLine(), kTimeoutMs);
        const QString failure = QString::fromUtf8(desk.readLine().trimmed());
        holder->RunCommand(hold, QStringLiteral("Rollback"));

        // Then: the desk says so, and the reservation is stored as before the save.
        QVERIFY2(failure.startsWith(QLatin1String("ERROR The connection to the database was lost")), qPrintable(failure));
        QCOMPARE(db.Scalar(stored, {reservation.ID()}).toString(), QStringLiteral("Before"));
        QCOMPARE(Count(db, nightsOfIt, {reservation.ID()}), 1);
        QCOMPARE(Count(db, QStringLiteral("Select Count(*) From Reservation")), 1);

        // And: the desk's next save works on a new session.
        TDesks::Touch(desks.FileName(QStringLiteral("again")));
        const QList<QStringList> outputs = desks.Finish();
        QCOMPARE(outputs.constFirst(), QStringList{QStringLiteral("SAVED")});
        QCOMPARE(db.Scalar(stored, {reservation.ID()}).toString(), QStringLiteral("After"));
        QCOMPARE(Count(db, nightsOfIt, {reservation.ID()}), 2);
        qInfo("PostgreSQL: a desk's session ended while its save waited: %s; the next save: SAVED",
              qPrintable(failure.mid(6).section(QLatin1Char('.'), 0, 0)));
    }
};

QTEST_GUILESS_MAIN(TDesksTest)
#include "tst_desks.moc"
