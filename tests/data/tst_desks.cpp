// Several front desks on one database at once: each desk is a process of its
// own (the desk helper), started together on a start file, so their saves
// really race on the engine.

#include "core/DatabaseError.h"
#include "core/tmStr.h"
#include "HotelFixture.h"
#include "TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QtTest>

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

    // Starts a desk and waits until it is connected.
    QProcess& Start(const QStringList& action)
    {
        QStringList args = action;
        if (TestOnPostgres())
            args << QStringLiteral("--database") << m_db.Settings().Database;
        else
            args << QStringLiteral("--file") << m_db.Settings().DatabaseFile;
        args << QStringLiteral("--start") << StartFile();
        auto desk = std::make_unique<QProcess>();
        desk->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
