// The change log of the reservations: what each change leaves in it, what a
// refused one never leaves, whom and which desk it names, its reads, and the
// upgrade that gives a database of version 1 the log.

#include "core/DatabaseError.h"
#include "core/PasswordHash.h"
#include "core/tmStr.h"
#include "data/DatabaseBackup.h"
#include "data/TransactionGuard.h"
#include "HotelFixture.h"
#include "TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

namespace {

// Every stay and every expected date text in the tables below is counted from this day. For
// example, the fixture's check-out of two days later appears as 2030-05-03 in the "created" row.
const QDate kCheckIn(2030, 5, 1);

// The reservation setters take the date as SQL text rather than as a QDate, so each date passes
// through this one conversion.
QString Day(const QDate& day)
{
    return tmStr::DateToSqlText(day);
}

// A small hotel, a user logged in at a named desk, and one reservation as
// the editor first saves it: room 101 for Ann, one breakfast.
class TFixture
{
public:
    // The order of these steps matters. The room type, rooms and service must exist before the
    // lines that refer to them. The user is saved before Login so that it has an ID, and Login and
    // the desk name come before Save so that the first row names both. The password is the hash of
    // an empty text, which is why Login passes an empty one.
    explicit TFixture(TTestDatabase& db) : m(db.Manager()), hotel(m)
    {
        const TRoomType standard = hotel.RoomType(QStringLiteral("Standard"), 80);
        room101 = hotel.Room(QStringLiteral("101"), standard);
        room102 = hotel.Room(QStringLiteral("102"), standard);
        breakfast = hotel.Service(QStringLiteral("Breakfast"), 10);
        TSysUser user;
        user.SetName(QStringLiteral("Ann Lee"));
        user.SetPassword(HashPassword(QString()));
        m.SaveUser(user);
        userId = user.ID();
        m.Login(userId, QString());
        m.SetDeskName(QStringLiteral("Front"));

        reservation.SetCode(QStringLiteral("R-1"));
        reservation.SetStatus(StatusConfirmed);
        reservation.SetCheckInDate(Day(kCheckIn));
        reservation.SetCheckOutDate(Day(kCheckIn.addDays(2)));
        reservation.SetLastName(QStringLiteral("Lee"));
        lines.Add(NewRoomGuestLine(room101, QStringLiteral("Ann")));
        services.Add(NewServiceLine(breakfast, 1, Day(kCheckIn)));
        // This save writes the first log row (change 1, created), so every test that builds this
        // fixture starts with one row for R-1.
        Save();
    }

    // An empty kind lets the save work out the kind from what differs (cancelled, changed and so
    // on, as the data table expects). The move step passes Moved explicitly.
    void Save(const QString& kind = QString()) { m.SaveReservationWithLines(reservation, lines, services, kind); }

    // The reservation as the editor opens it.
    void Reload()
    {
        // A failing QVERIFY here returns only from Reload, not from the calling test. Reloading
        // the lines and services as well makes the next save compare against what is stored.
        QVERIFY(m.GetReservation(reservation, reservation.ID()));
        m.GetReservationRoomGuests(lines, reservation.ID());
        m.GetReservationServices(services, reservation.ID());
    }

    // The list is re-read into the same member on each call, so the returned reference shows the
    // log as it stood at the last call and is overwritten by the next one.
    TReservationChangeList& Changes()
    {
        m.GetReservationChanges(changes, reservation.ID());
        return changes;
    }

    TFrameManager& m;
    THotel hotel;
    TRoom room101;
    TRoom room102;
    TService breakfast;
    QString userId;
    TReservation reservation;
    TReservationRoomGuestList lines;
    TReservationServiceList services;
    TReservationChangeList changes;
};

// This counts rows of every reservation, so rows left by THotel::Book or by another connection are
// included.
int LogRows(TTestDatabase& db)
{
    return db.Scalar(QStringLiteral("Select Count(*) From ReservationChange")).toInt();
}

// The engine's clock now, as the log reads it.
QDateTime EngineNow(TFrameManager& m)
{
    // The time comes from the database itself, using the dialect's current-time term, so that
    // bounds taken here use the same clock that stamps the log. On no row the result is an invalid
    // QDateTime.
    QSqlQuery query = m.OpenQuery(QStringLiteral("Select ") + m.DataModule().Dialect().CurrentTimeTerm());
    if (!query.next())
        return QDateTime();
    const QVariant value = query.value(0);
    // A driver that returns a real date-time is used as it is. Otherwise the value is SQL text and
    // is parsed with the same routine the tests use for ChangeTime.
    return value.metaType().id() == QMetaType::QDateTime ? value.toDateTime()
                                                         : tmStr::SqlTextToDateTime(value.toString());
}

// Every row of a table as one text, in a fixed order: compared before and
// after an upgrade, which must keep them.
QStringList TableRows(TMainDataModule& dataModule, const QString& table)
{
    // Each row becomes one text of its values, with the search key left out.
    QSqlQuery query = dataModule.NewQuery();
    dataModule.RunSelect(query, QStringLiteral("Select * From %1").arg(table));
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i) {
            // Version 3's search key is made from the other columns: those must stay.
            if (query.record().fieldName(i).compare(QLatin1String("SearchKey"), Qt::CaseInsensitive) == 0)
                continue;
            const QVariant value = query.value(i);
            // Date-times and doubles are rendered in one fixed form so that a driver's own
            // formatting does not change the text. For example, a rate of 80.0 becomes "80".
            values << (value.metaType().id() == QMetaType::QDateTime
                           ? tmStr::DateTimeToStampText(value.toDateTime())
                           : value.metaType().id() == QMetaType::Double ? QString::number(value.toDouble())
                                                                         : value.toString());
        }
        // Values are joined with '|' and the rows are then sorted, so the order in which the
        // engine returns rows makes no difference.
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

// These are the tables a version 1 database has. The change log is absent because version 1 never
// had it, and the rows of each table here must survive an upgrade.
const QStringList kVersion1Tables = {
    QStringLiteral("SysUser"),     QStringLiteral("Lookup"),      QStringLiteral("RoomType"),
    QStringLiteral("Room"),        QStringLiteral("Service"),     QStringLiteral("Reservation"),
    QStringLiteral("ReservationRoomGuest"), QStringLiteral("ReservationService"),
    QStringLiteral("RoomOccupation"),       QStringLiteral("NameCount")};

// The statements of the version 1 database that the earlier kavrel-initdb
// made (tests/data/version1.sql): with inserts only, its rows alone.
QStringList Version1Statements(bool rowsOnly)
{
    // QFINDTESTDATA looks the file up beside the test, and qFatal stops the whole test run rather
    // than failing only this test.
    QFile file(QFINDTESTDATA("version1.sql"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("version1.sql is missing");
    QStringList statements;
    QString statement;
    // Comment lines and empty lines are skipped. Other lines are appended with no separator until
    // one ends in ';', so a statement written over several lines becomes one text. Any text after
    // the last ';' is never emitted.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("--")) || line.isEmpty())
            continue;
        statement += line;
        if (!line.endsWith(QLatin1Char(';')))
            continue;
        // The semicolon is dropped before the statement is stored. With rowsOnly set, only
        // statements beginning with the uppercase word INSERT are kept.
        statement.chop(1);
        if (!rowsOnly || statement.startsWith(QLatin1String("INSERT")))
            statements << statement;
        statement.clear();
    }
    return statements;
}

// Makes the test's database one of version 1 with the rows of the earlier
// version's file: on a file, that file itself; on the server, this
// version's tables without the change log, holding the same rows.
void MakeVersion1Database(TTestDatabase& db)
{
    // On the server the current schema stays in place. Dropping the log table and emptying the
    // version 1 tables leaves it in the shape of version 1, and the file's inserts then refill it.
    if (TestOnPostgres()) {
        TFrameManager& m = db.Manager();
        m.ExecuteCommand(QStringLiteral("Drop Table ReservationChange"));
        for (const QString& table : kVersion1Tables)
            m.ExecuteCommand(QStringLiteral("Delete From %1").arg(table));
        for (const QString& statement : Version1Statements(true))
            m.ExecuteCommand(statement);
        return;
    }
    // The connection is closed first so that the file can be deleted. The -wal and -shm companions
    // go with it, so nothing of the old file sits beside the one rebuilt from the statements.
    db.DataModule().DisconnectDatabase();
    const QString file = db.Settings().DatabaseFile;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    const QString name = QStringLiteral("version 1");
    {
        // A separate connection name keeps the test database's default connection untouched. The
        // braces end the QSqlDatabase and the query before removeDatabase, which Qt requires of a
        // connection that is being removed.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(file);
        // A failing QVERIFY here returns only from this helper, which is why each caller checks
        // QTest::currentTestFailed afterwards.
        QVERIFY(raw.open());
        QSqlQuery query(raw);
        for (const QString& statement : Version1Statements(false))
            QVERIFY2(query.exec(statement), qPrintable(statement + query.lastError().text()));
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool HasTable(TMainDataModule& dataModule, const QString& table)
{
    // The match ignores case because an engine may store unquoted table names folded to lower
    // case.
    return dataModule.Database().tables().contains(table, Qt::CaseInsensitive);
}

} // namespace

class TChangeLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }

    void eachChangeLeavesItsRow_data();
    void eachChangeLeavesItsRow();
    void changeTimeIsTheEnginesClock();
    void refusedSavesLeaveNoRow_data();
    void refusedSavesLeaveNoRow();
    void readsByReservationPeriodUserAndKind();
    void changeLinesReadEveryPart_data();
    void changeLinesReadEveryPart();

    void upgradeKeepsAVersion1DatabaseAndAddsTheLog();
    void upgradeRefusedToAUserWhoMayNotCreateTables();
    void foreignDatabaseIsNotUpgraded();
    void restoreBringsAVersion1BackupUpToDate();
};

// Each row gives the step that selects a branch of the test, the kind the new row must have, and
// the readable differences it must list.
void TChangeLogTest::eachChangeLeavesItsRow_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("kind"); // empty: no row
    QTest::addColumn<QStringList>("lines");
    using namespace ReservationChangeKind;
    // No branch of the test handles "created". The row checked is therefore the one the fixture's
    // own save wrote.
    QTest::newRow("created") << "created" << Created
                             << QStringList{"Code: R-1",
                                            "Status: Confirmed",
                                            "Check In: 2030-05-01",
                                            "Check Out: 2030-05-03",
                                            "Last Name: Lee",
                                            "Room 101 added (Ann, 80.00)",
                                            "Service Breakfast added (1 \u00d7 10.00 = 10.00, 2030-05-01)"};
    // An unchanged save must add no row, so the test expects the count to stay at the fixture's
    // one.
    QTest::newRow("saved with nothing changed") << "nothing" << QString() << QStringList{};
    QTest::newRow("check-out moved") << "checkout" << Changed << QStringList{"Check Out: 2030-05-03 \u2192 2030-05-04"};
    QTest::newRow("guest renamed on a line") << "guest" << Changed << QStringList{"Room 101: Guest: Ann \u2192 Ann Lee"};
    QTest::newRow("line added") << "add line" << Changed << QStringList{"Room 102 added (Bob, 80.00)"};
    QTest::newRow("line removed") << "remove line" << Changed << QStringList{"Room 101 removed (Ann, 80.00)"};
    // The line removed and added again for room 101 is expected to come out as that same line
    // changed. Only its rate differs, so one line results rather than a removal and an addition.
    QTest::newRow("lines made anew, one rate other") << "lines anew" << Changed
                                                     << QStringList{"Room 101: Rate: 80.00 \u2192 95.00"};
    QTest::newRow("moved on the chart") << "move" << Moved << QStringList{"Room 101 \u2192 102"};
    QTest::newRow("service quantity") << "quantity" << Changed
                                      << QStringList{"Service Breakfast: Quantity: 1 \u2192 2, Total: 10.00 \u2192 20.00"};
    QTest::newRow("service added") << "add service" << Changed
                                   << QStringList{"Service Breakfast added (2 \u00d7 10.00 = 20.00, 2030-05-02)"};
    QTest::newRow("service removed") << "remove service" << Changed
                                     << QStringList{"Service Breakfast removed (1 \u00d7 10.00 = 10.00, 2030-05-01)"};
    // The four status rows show that a status change alone chooses its own kind, while the
    // readable line still shows the status texts.
    QTest::newRow("cancelled") << "cancel" << Cancelled << QStringList{"Status: Confirmed \u2192 Cancel"};
    QTest::newRow("checked in") << "check in" << CheckedIn << QStringList{"Status: Confirmed \u2192 Check In"};
    QTest::newRow("checked out") << "check out" << CheckedOut << QStringList{"Status: Confirmed \u2192 Check Out"};
    QTest::newRow("no show") << "no show" << NoShow << QStringList{"Status: Confirmed \u2192 No Show"};
    // Only masked forms of the card number and security code appear. The test also checks that the
    // raw digits are nowhere in the stored text.
    QTest::newRow("card given") << "card" << Changed
                                << QStringList{"Card Number: (empty) \u2192 ****1234", "Security Code: (empty) \u2192 ***"};
    // A delete keeps a row but no differences. The test checks that its stored text is exactly
    // "{}".
    QTest::newRow("deleted") << "delete" << Deleted << QStringList{};
    QTest::newRow("header saved alone") << "header alone" << Changed << QStringList{"Last Name: Lee \u2192 Li"};
    QTest::newRow("services saved alone") << "services alone" << Changed
                                          << QStringList{"Service Breakfast: Quantity: 1 \u2192 3, Total: 10.00 \u2192 30.00"};
    // Booking a night through AddRoomOccupation, outside the reservation editor, still writes a
    // row. It names the room, the night, the guest and the rate of 50.
    QTest::newRow("nights added alone") << "nights" << Changed
                                        << QStringList{"Room 102 booked for the night of 2030-05-11 (Bob, 50.00)"};
}

void TChangeLogTest::eachChangeLeavesItsRow()
{
    QFETCH(QString, step);
    QFETCH(QString, kind);
    QFETCH(QStringList, lines);
    TTestDatabase db;
    TFixture f(db);
    TFrameManager& m = f.m;
    // This is taken after the fixture's save, so only the step's own change can fall inside the
    // before/after window.
    const QDateTime before = EngineNow(m);

    // Given the reservation as the editor opens it, when one thing changes
    // and it is saved as the program saves it:
    f.Reload();
    if (step == QLatin1String("nothing")) {
        f.Save();
    } else if (step == QLatin1String("checkout")) {
        f.reservation.SetCheckOutDate(Day(kCheckIn.addDays(3)));
        f.Save();
    } else if (step == QLatin1String("guest")) {
        f.lines.Items(0)->SetGuestName(QStringLiteral("Ann Lee"));
        f.Save();
    } else if (step == QLatin1String("add line")) {
        f.lines.Add(NewRoomGuestLine(f.room102, QStringLiteral("Bob")));
        f.Save();
    } else if (step == QLatin1String("remove line")) {
        f.lines.Delete(0);
        f.Save();
    } else if (step == QLatin1String("lines anew")) {
        // The editor drops every line when the dates change; the same room
        // chosen again is that line, changed where it differs.
        f.lines.Clear();
        f.lines.Add(NewRoomGuestLine(f.room101, QStringLiteral("Ann")));
        f.lines.Items(0)->SetRate(95);
        f.Save();
    } else if (step == QLatin1String("move")) {
        SetLineRoom(*f.lines.Items(0), f.room102);
        f.Save(ReservationChangeKind::Moved);
    } else if (step == QLatin1String("quantity")) {
        f.services.Items(0)->SetQuantity(2);
        f.services.Items(0)->SetTotal(20);
        f.Save();
    } else if (step == QLatin1String("add service")) {
        f.services.Add(NewServiceLine(f.breakfast, 2, Day(kCheckIn.addDays(1))));
        f.Save();
    } else if (step == QLatin1String("remove service")) {
        f.services.Delete(0);
        f.Save();
    } else if (step == QLatin1String("cancel") || step == QLatin1String("check in") ||
               step == QLatin1String("check out") || step == QLatin1String("no show")) {
        f.reservation.SetStatus(step == QLatin1String("cancel")     ? StatusCancel
                                : step == QLatin1String("check in") ? StatusCheckIn
                                : step == QLatin1String("check out") ? StatusCheckOut
                                                                     : StatusNoShow);
        f.Save();
    } else if (step == QLatin1String("card")) {
        f.reservation.SetCardNo(QStringLiteral("4111 1111 1111 1234"));
        f.reservation.SetSecurityCode(QStringLiteral("987"));
        f.Save();
    } else if (step == QLatin1String("delete")) {
        m.DeleteReservation(f.reservation.ID());
    } else if (step == QLatin1String("header alone")) {
        f.reservation.SetLastName(QStringLiteral("Li"));
        m.SaveReservation(f.reservation);
    } else if (step == QLatin1String("services alone")) {
        f.services.Items(0)->SetQuantity(3);
        f.services.Items(0)->SetTotal(30);
        m.SaveReservationServices(f.services, f.reservation.ID());
    } else if (step == QLatin1String("nights")) {
        m.AddRoomOccupation(f.room102.ID(), f.reservation.ID(), kCheckIn.addDays(10).startOfDay(),
                            kCheckIn.addDays(11).startOfDay(), QStringLiteral("Bob"), 50);
    }
    const QDateTime after = EngineNow(m);

    // Then: exactly the row of the change (none when nothing changed),
    // naming the user, the desk and the reservation, with its differences.
    TReservationChangeList& changes = f.Changes();
    // The fixture's row is always present. "created" and an unchanged save expect just that one
    // row, and any other step expects one more, which is then change number 2.
    const int expected = step == QLatin1String("created") ? 1 : kind.isEmpty() ? 1 : 2;
    QCOMPARE(changes.Count(), expected);
    QCOMPARE(LogRows(db), expected);
    if (kind.isEmpty())
        return;
    // Item 0 is taken as the step's change because the reservation's changes are read newest
    // first, as readsByReservationPeriodUserAndKind shows.
    const TReservationChange& change = *changes.Items(0);
    QCOMPARE(change.Kind(), kind);
    QCOMPARE(change.ChangeLines(), lines);
    QCOMPARE(change.ChangeNo(), expected);
    QCOMPARE(change.ReservationID(), f.reservation.ID());
    QCOMPARE(change.ReservationCode(), QStringLiteral("R-1"));
    QCOMPARE(change.UserID(), f.userId);
    QCOMPARE(change.UserName(), QStringLiteral("Ann Lee"));
    QCOMPARE(change.Desk(), QStringLiteral("Front"));
    const QDateTime at = tmStr::SqlTextToDateTime(change.ChangeTime());
    // The created row was written before `before` was read, so its time cannot be bounded by this
    // window.
    if (step != QLatin1String("created"))
        QVERIFY2(before <= at && at <= after, qPrintable(change.ChangeTime()));
    // No card number or security code is kept in the log.
    QVERIFY2(!change.Changes().contains(QLatin1String("4111")) && !change.Changes().contains(QLatin1String("987")),
             qPrintable(change.Changes()));
    if (step == QLatin1String("delete"))
        QCOMPARE(change.Changes(), QStringLiteral("{}"));
}

// The log's time is the engine's clock: on a server, the server's wall
// clock in its own zone, whatever the desk's zone; on a file, the desk's own.
void TChangeLogTest::changeTimeIsTheEnginesClock()
{
    TTestDatabase db;
    QDateTime expected;
    std::unique_ptr<TMainDataModule> connection;
    std::unique_ptr<TFrameManager> manager;
    // The zone is set on the database, which affects the sessions opened after it. That is why a
    // new connection and manager do the booking instead of the test database's own.
    if (TestOnPostgres()) {
        // Fourteen hours ahead of UTC all year: no desk of the test is there.
        db.Manager().ExecuteCommand(QStringLiteral("Alter Database %1 Set timezone = 'Pacific/Kiritimati'")
                                        .arg(db.Settings().Database));
        connection = db.NewConnection();
        manager = std::make_unique<TFrameManager>(*connection);
        // The expected reading is the server's wall clock in that zone, worked out from UTC plus
        // 14 hours.
        expected = QDateTime::currentDateTimeUtc().addSecs(14 * 3600);
        // Rebuilding from the date and time alone drops the UTC tag, so the wall-clock reading is
        // compared as a plain local time, like the parsed log text.
        expected = QDateTime(expected.date(), expected.time());
    } else {
        expected = QDateTime::currentDateTime();
    }
    TFrameManager& m = manager ? *manager : db.Manager();
    // A single booking writes a single created row. The very wide period then has to return
    // exactly that one.
    THotel(m).Book({THotel(m).Room(QStringLiteral("101"), THotel(m).RoomType(QStringLiteral("Standard"), 80))},
                   kCheckIn, kCheckIn.addDays(1));
    TReservationChangeList changes;
    m.GetChangeLog(changes, QDate(2000, 1, 1), QDate(2100, 1, 1));
    QCOMPARE(changes.Count(), 1);
    const QDateTime at = tmStr::SqlTextToDateTime(changes.Items(0)->ChangeTime());
    // A minute of tolerance allows for the time between the booking and the reading of the clocks,
    // while still catching any shift of whole hours.
    QVERIFY2(qAbs(at.secsTo(expected)) < 60,
             qPrintable(changes.Items(0)->ChangeTime() + QStringLiteral(" against ") +
                        tmStr::DateTimeToStampText(expected)));
}

// Each refusal names a way a save can fail. The table holds only the selector because every case
// expects the same outcome: no row of its own.
void TChangeLogTest::refusedSavesLeaveNoRow_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("new reservation, room taken") << "taken new";
    QTest::newRow("longer stay, room taken") << "taken edit";
    QTest::newRow("changed at another desk") << "changed elsewhere";
    QTest::newRow("deleted at another desk") << "deleted elsewhere";
    QTest::newRow("outer transaction rolled back") << "outer";
}

void TChangeLogTest::refusedSavesLeaveNoRow()
{
    QFETCH(QString, refusal);
    TTestDatabase db;
    TFixture f(db);
    TFrameManager& m = f.m;
    // Another stay holds room 101 from the fixture's check-out on.
    THotel(m).Book({f.room101}, kCheckIn.addDays(2), kCheckIn.addDays(4));
    f.Reload();
    // There are two rows here, the fixture's and the booking's. The text snapshot then shows that
    // a refused save also leaves the existing rows unaltered.
    const int rowsBefore = LogRows(db);
    const QString firstLine = db.RowsOf(QStringLiteral("ReservationChange"));
    int otherDesk = 0; // rows the other desk's own change added

    if (refusal == QLatin1String("taken new")) {
        // Its days 3 to 5 overlap the stay that already holds room 101 for days 2 to 4.
        TReservation late;
        late.SetStatus(StatusConfirmed);
        late.SetCheckInDate(Day(kCheckIn.addDays(3)));
        late.SetCheckOutDate(Day(kCheckIn.addDays(5)));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, THotel(m).Save(late, {f.room101}, QStringLiteral("Late")));
    } else if (refusal == QLatin1String("taken edit")) {
        f.reservation.SetCheckOutDate(Day(kCheckIn.addDays(3)));
        f.reservation.SetLastName(QStringLiteral("Longer"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, f.Save());
    } else if (refusal == QLatin1String("outer")) {
        // A save inside a caller's transaction that fails later: the save's
        // row goes with everything else.
        try {
            // The test expects the guard, left by the exception without a commit, to undo both the
            // name change and its log row.
            TTransactionGuard outer(m.DataModule());
            f.reservation.SetLastName(QStringLiteral("Inside"));
            f.Save();
            throw EDatabaseError(QStringLiteral("a later part failed"));
        } catch (const EDatabaseError&) {
        }
    } else {
        // The second connection stands for another desk. Its own save or delete writes one row,
        // which is counted through otherDesk.
        std::unique_ptr<TMainDataModule> connection = db.NewConnection();
        TFrameManager other(*connection);
        if (refusal == QLatin1String("changed elsewhere")) {
            TReservation theirs;
            QVERIFY(other.GetReservation(theirs, f.reservation.ID()));
            theirs.SetLastName(QStringLiteral("Theirs"));
            other.SaveReservation(theirs);
        } else {
            other.DeleteReservation(f.reservation.ID());
        }
        otherDesk = 1;
        f.reservation.SetLastName(QStringLiteral("Mine"));
        // The fixture still holds the reservation as it was before the other desk's change, so
        // this save is expected to be refused as changed elsewhere.
        QVERIFY_THROWS_EXCEPTION(EChangedElsewhere, f.Save());
    }

    // The exact text comparison is made only when no other desk wrote. Otherwise that desk's new
    // row changes the table's text.
    QCOMPARE(LogRows(db), rowsBefore + otherDesk);
    if (otherDesk == 0)
        QCOMPARE(db.RowsOf(QStringLiteral("ReservationChange")), firstLine);
    // This counts any row this user wrote for R-1 after its creation. A refused save must leave
    // none, whatever the other desk wrote.
    const QString mine = QStringLiteral("Select Count(*) From ReservationChange Where UserName = 'Ann Lee' And "
                                        "ChangeNo > 1 And ReservationID = ?");
    QCOMPARE(db.Scalar(mine, {f.reservation.ID()}).toInt(), 0);
}

// Two users at two desks (two connections): each change names its own; the
// log reads by reservation (in the order of the changes, even within one
// second), and by period, user and kind.
void TChangeLogTest::readsByReservationPeriodUserAndKind()
{
    TTestDatabase db;
    TFixture f(db); // Ann, at the front desk: R-1 created
    TSysUser bobUser;
    bobUser.SetName(QStringLiteral("Bob Ray"));
    bobUser.SetPassword(HashPassword(QString()));
    f.m.SaveUser(bobUser);
    std::unique_ptr<TMainDataModule> connection = db.NewConnection();
    TFrameManager bob(*connection);
    // Login returns the user's ID when it succeeds, which the comparison relies on.
    QCOMPARE(bob.Login(bobUser.ID(), QString()), bobUser.ID());
    bob.SetDeskName(QStringLiteral("Back"));

    TReservation theirs;
    QVERIFY(bob.GetReservation(theirs, f.reservation.ID()));
    theirs.SetLastName(QStringLiteral("Lee-Ray"));
    // The three changes alternate between the two desks, so each row's user and desk can be told
    // apart when the log is read back.
    bob.SaveReservation(theirs);                                   // R-1 changed by Bob
    f.Reload();
    f.reservation.SetStatus(StatusCancel);
    f.Save();                                                      // R-1 cancelled by Ann
    TReservation second;
    second.SetCode(QStringLiteral("R-2"));
    second.SetStatus(StatusConfirmed);
    second.SetCheckInDate(Day(kCheckIn));
    second.SetCheckOutDate(Day(kCheckIn.addDays(1)));
    THotel(bob).Save(second, {f.room102}, QStringLiteral("Cy"));  // R-2 created by Bob

    // Each change becomes one text of its code, number, kind, user and desk. The last three are
    // filled by a single multi-argument arg.
    const auto describe = [](const TReservationChangeList& list) {
        QStringList rows;
        for (int i = 0; i < list.Count(); ++i) {
            const TReservationChange* c = list.Items(i);
            rows << QStringLiteral("%1 #%2 %3 %4 at %5")
                        .arg(c->ReservationCode())
                        .arg(c->ChangeNo())
                        .arg(c->Kind(), c->UserName(), c->Desk());
        }
        return rows;
    };
    TReservationChangeList list;
    f.m.GetReservationChanges(list, f.reservation.ID());
    // This order shows the reservation's changes come newest first by number, even when all three
    // were written within the same second.
    QCOMPARE(describe(list), (QStringList{"R-1 #3 cancelled Ann Lee at Front", "R-1 #2 changed Bob Ray at Back",
                                          "R-1 #1 created Ann Lee at Front"}));

    // "Today" comes from the engine's clock, because on a server in another zone its date can
    // differ from the desk's.
    const QDate today = EngineNow(f.m).date();
    f.m.GetChangeLog(list, today, today, f.userId);
    QCOMPARE(describe(list), (QStringList{"R-1 #3 cancelled Ann Lee at Front", "R-1 #1 created Ann Lee at Front"}));
    // Two reservations are in this result, so the test sorts the texts instead of depending on the
    // order between them.
    f.m.GetChangeLog(list, today, today, QString(), ReservationChangeKind::Created);
    QStringList created = describe(list);
    created.sort();
    QCOMPARE(created, (QStringList{"R-1 #1 created Ann Lee at Front", "R-2 #1 created Bob Ray at Back"}));
    f.m.GetChangeLog(list, today, today, bobUser.ID(), ReservationChangeKind::Changed);
    QCOMPARE(describe(list), QStringList{"R-1 #2 changed Bob Ray at Back"});
    // A period that lies wholly after every change returns nothing.
    f.m.GetChangeLog(list, today.addDays(1), today.addDays(2));
    QCOMPARE(list.Count(), 0);

    // A period takes its first and last day whole, and nothing beside them.
    const TSqlDialect& dialect = f.m.DataModule().Dialect();
    // This rewrites a row's stored time in the dialect's own form. It places the rows exactly on
    // the edges of a period, which normal saves cannot do.
    const auto placeAt = [&](const QString& reservationId, int changeNo, const QDateTime& at) {
        f.m.ExecuteCommand(QStringLiteral("Update ReservationChange Set ChangeTime = ? Where ReservationID = ? And "
                                          "ChangeNo = ?"),
                           {dialect.DateTimeValue(at), reservationId, changeNo});
    };
    // The four times sit on either side of February's edges: 23:59:59 on 31 January and 00:00 on 1
    // March must be left out, while 00:00 on 1 February and 23:59:59 on 28 February must be kept.
    placeAt(f.reservation.ID(), 1, QDateTime(QDate(2030, 1, 31), QTime(23, 59, 59)));
    placeAt(f.reservation.ID(), 2, QDateTime(QDate(2030, 2, 1), QTime(0, 0)));
    placeAt(f.reservation.ID(), 3, QDateTime(QDate(2030, 2, 28), QTime(23, 59, 59)));
    placeAt(second.ID(), 1, QDateTime(QDate(2030, 3, 1), QTime(0, 0)));
    f.m.GetChangeLog(list, QDate(2030, 2, 1), QDate(2030, 2, 28));
    QCOMPARE(describe(list), (QStringList{"R-1 #3 cancelled Ann Lee at Front", "R-1 #2 changed Bob Ray at Back"}));
    QCOMPARE(list.Items(0)->ChangeTime(), QStringLiteral("2030-02-28 23:59:59"));
    // A time of exactly midnight reads back as the date alone.
    QCOMPARE(list.Items(1)->ChangeTime(), QStringLiteral("2030-02-01"));

    // The grid adapter shows the kind and the differences as text.
    TReservationChangeDataSource source(list);
    QAbstractItemModelTester tester(&source);
    // The grid shows "Cancelled" for the stored kind, whose text in the log is "cancelled".
    QCOMPARE(source.CellValue(0, ColumnId(EReservationChangeColumn::Kind)).toString(), QStringLiteral("Cancelled"));
    QCOMPARE(source.CellValue(1, ColumnId(EReservationChangeColumn::Changes)).toString(),
             QStringLiteral("Last Name: Lee \u2192 Lee-Ray"));
}

void TChangeLogTest::changeLinesReadEveryPart_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QStringList>("lines");
    // Empty differences give no line, and text that is not JSON comes back as a single line
    // unchanged.
    QTest::newRow("no differences") << "{}" << QStringList{};
    QTest::newRow("not the log's text") << "not json" << QStringList{"not json"};
    // The header's JSON order is Paid, Email, HasCar, CheckOutDate, but the lines come in the
    // editor's order. Money shows two decimals, flags show as No or Yes, and an empty value reads
    // (empty).
    QTest::newRow("header in the editor's order")
        << R"({"header":{"Paid":[0,120.5],"Email":["a@b.c",""],"HasCar":[0,1],"CheckOutDate":["2026-12-20","2026-12-21"]}})"
        << QStringList{"Check Out: 2026-12-20 \u2192 2026-12-21", "Car: No \u2192 Yes", "Email: a@b.c \u2192 (empty)",
                       "Paid: 0.00 \u2192 120.50"};
    // When both masked numbers read the same, the line says only that the card number changed,
    // since no difference can be shown.
    QTest::newRow("card changed, same last digits")
        << R"({"header":{"CardNo":["****1234","****1234"],"SecurityCode":["","***"]}})"
        << QStringList{"Card Number changed", "Security Code: (empty) \u2192 ***"};
    // Added and removed lines show room, guest and rate. A changed line names its room move ahead
    // of its field differences, and a changed service shows its time texts as they are stored.
    QTest::newRow("lines")
        << R"({"rooms":{"added":[{"Room":"204","GuestName":"Ann Lee","Rate":90}],)"
           R"("removed":[{"Room":"101","GuestName":"Bob","Rate":60}],)"
           R"("changed":[{"Room":["103","105"],"Rate":[60,90],"AdultNum":[1,2]}]},)"
           R"("services":{"changed":[{"Service":"Spa","ServiceTime":["2026-12-20","2026-12-21 18:00:00"]}]}})"
        << QStringList{"Room 204 added (Ann Lee, 90.00)", "Room 101 removed (Bob, 60.00)",
                       "Room 103 \u2192 105: Adults: 1 \u2192 2, Rate: 60.00 \u2192 90.00",
                       "Service Spa: Time: 2026-12-20 \u2192 2026-12-21 18:00:00"};
}

void TChangeLogTest::changeLinesReadEveryPart()
{
    // Only text is converted here, so the server run skips it rather than repeating it.
    if (TestOnPostgres())
        QSKIP("No database involved");
    QFETCH(QString, changes);
    QFETCH(QStringList, lines);
    QCOMPARE(ReservationChangeLines(changes), lines);
}

// A database made by version 1 keeps every row and gains the log when a
// desk of this version opens it; the next change is logged.
void TChangeLogTest::upgradeKeepsAVersion1DatabaseAndAddsTheLog()
{
    TTestDatabase db;
    MakeVersion1Database(db);
    // A failure inside the helper returns only from the helper, so the test has to stop here
    // itself.
    if (QTest::currentTestFailed())
        return;
    QMap<QString, QStringList> rowsBefore;
    {
        // A bare data module, without a TFrameManager, does not add the log table. The braces
        // close it before the desk opens the database.
        TMainDataModule plain(db.Settings());
        QVERIFY(plain.ConnectDatabase());
        QVERIFY(!HasTable(plain, QStringLiteral("ReservationChange")));
        for (const QString& table : kVersion1Tables)
            rowsBefore.insert(table, TableRows(plain, table));
    }
    // The version 1 data holds two reservations, which shows the rows really were loaded.
    QCOMPARE(rowsBefore.value(QStringLiteral("Reservation")).size(), 2);

    // When: a desk opens it (twice: the second finds it up to date).
    for (int opening = 0; opening < 2; ++opening) {
        TMainDataModule connection(db.Settings());
        TFrameManager manager(connection);
        QVERIFY(HasTable(connection, QStringLiteral("ReservationChange")));
        for (const QString& table : kVersion1Tables)
            QCOMPARE(TableRows(connection, table), rowsBefore.value(table));
        if (opening == 1)
            break;

        // Then: the next change of a reservation of the old version is logged.
        QCOMPARE(manager.Login(kSystemUserID, QString()), kSystemUserID);
        // This is a reservation of the version 1 data.
        const QString id = QStringLiteral("{C5E0B156-ABA1-4A06-B7DE-CF2E889A663A}");
        // The stays of the old version are found: their search keys were made.
        TReservationList found;
        // A partial name in mixed case finds the old stay. That only works once the upgrade has
        // made the search keys for rows that were written before they existed.
        manager.FindReservations(found, QStringLiteral("ines FISCHER"));
        QCOMPARE(found.Count(), 1);
        QCOMPARE(found.Items(0)->Code(), QStringLiteral("202611220005"));
        TReservation reservation;
        QVERIFY(manager.GetReservation(reservation, id));
        TReservationRoomGuestList lines;
        manager.GetReservationRoomGuests(lines, id);
        TReservationServiceList services;
        manager.GetReservationServices(services, id);
        reservation.SetLastName(QStringLiteral("Anders"));
        manager.SaveReservationWithLines(reservation, lines, services);
        TReservationChangeList changes;
        manager.GetReservationChanges(changes, id);
        QCOMPARE(changes.Count(), 1);
        // The old reservation has no earlier rows, so its first logged change is number 1 and no
        // created row is filled in for it.
        QCOMPARE(changes.Items(0)->ChangeNo(), 1);
        QCOMPARE(changes.Items(0)->ChangeLines(), QStringList{"Last Name: Andersson \u2192 Anders"});
        QCOMPARE(changes.Items(0)->UserName(), QStringLiteral("Admin"));
        // The expected rows now take in the new last name, so the second opening compares against
        // the state after the change.
        rowsBefore[QStringLiteral("Reservation")] = TableRows(connection, QStringLiteral("Reservation"));
    }
    if (TestOnPostgres())
        return;
    // The file is now exactly what this version creates, numbered so.
    QString why;
    QVERIFY2(IsKavrelDatabaseFile(db.Settings().DatabaseFile, &why), qPrintable(why));
    TMainDataModule plain(db.Settings());
    QVERIFY(plain.ConnectDatabase());
    QSqlQuery version = plain.NewQuery();
    // The file's user_version carries the schema number that the upgrade must set.
    plain.RunSelect(version, QStringLiteral("PRAGMA user_version"));
    QVERIFY(version.next());
    QCOMPARE(version.value(0).toInt(), kSchemaVersion);
}

// A desk whose server user may not create tables cannot bring the database
// up to date: it says so when it starts, and changes nothing.
void TChangeLogTest::upgradeRefusedToAUserWhoMayNotCreateTables()
{
    if (!TestOnPostgres())
        QSKIP("Rights to create tables are the server's");
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    m.ExecuteCommand(QStringLiteral("Drop Table ReservationChange"));
    // The process ID in the role name keeps runs that overlap from sharing one role.
    const QString clerk = QStringLiteral("kavrel_clerk_%1").arg(QCoreApplication::applicationPid());
    m.ExecuteCommand(QStringLiteral("Drop Role If Exists %1").arg(clerk));
    m.ExecuteCommand(QStringLiteral("Create Role %1 Login").arg(clerk));
    // This takes away every role's right to create in the public schema, while the clerk can still
    // read and write rows.
    m.ExecuteCommand(QStringLiteral("Revoke Create On Schema public From Public"));
    m.ExecuteCommand(QStringLiteral("Grant Select, Insert, Update, Delete On All Tables In Schema public To %1").arg(clerk));
    TConnectionSettings settings = db.Settings();
    settings.User = clerk;
    settings.Password.clear();
    try {
        // Opening the desk as the clerk must fail at the TFrameManager, because the missing table
        // cannot be created.
        TMainDataModule connection(settings);
        TFrameManager manager(connection);
        QFAIL("the desk started without the change log");
    } catch (const EDatabaseError& error) {
        // The message shown to the user stays generic, while the detail names the missing table.
        QCOMPARE(error.Message(), QStringLiteral("database error"));
        QVERIFY2(error.Detail().contains(QLatin1String("table ReservationChange) is missing and cannot be added")),
                 qPrintable(error.Detail()));
    }
    QVERIFY(!HasTable(db.DataModule(), QStringLiteral("ReservationChange")));
    // Drop Owned By clears the grants held by the role, so it can then be dropped.
    m.ExecuteCommand(QStringLiteral("Drop Owned By %1").arg(clerk));
    m.ExecuteCommand(QStringLiteral("Drop Role %1").arg(clerk));
}

// A file that holds no reservation database is refused and left alone.
void TChangeLogTest::foreignDatabaseIsNotUpgraded()
{
    if (TestOnPostgres())
        QSKIP("A file of the embedded engine");
    // The temporary folder and the file inside it are deleted when the test ends.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("other.db"));
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        QVERIFY(QSqlQuery(raw).exec(QStringLiteral("Create Table Notes (Text Text)")));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    TMainDataModule connection(TConnectionSettings::ForSqliteFile(file));
    // Opening the desk on a database it does not recognise must throw instead of adding its
    // tables.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, TFrameManager manager(connection));
    QVERIFY(connection.ConnectDatabase());
    // Reconnecting shows the file still holds only the Notes table.
    QCOMPARE(connection.Database().tables(), QStringList{QStringLiteral("Notes")});
}

// A backup of version 1 is restored: the copy gains the log, every row stays.
void TChangeLogTest::restoreBringsAVersion1BackupUpToDate()
{
    if (TestOnPostgres())
        QSKIP("Restores are of embedded database files");
    TTestDatabase db;
    MakeVersion1Database(db);
    if (QTest::currentTestFailed())
        return;
    // The backup is a copy of the version 1 file, which the check refuses with a message naming
    // both versions.
    QTemporaryDir pick;
    const QString backup = pick.filePath(QStringLiteral("version1.bak"));
    QVERIFY(QFile::copy(db.Settings().DatabaseFile, backup));
    QString why;
    QVERIFY(!IsKavrelDatabaseFile(backup, &why));
    QCOMPARE(why, QStringLiteral("The file is of database version 1; this version of the program works on database "
                                 "version %1.")
                      .arg(kSchemaVersion));

    const QString config = db.Folder() + QStringLiteral("/Config.ini");
    // On success RestoreDatabaseFile returns the restored file's name relative to the folder. On
    // failure it returns an empty text with the reason in why.
    const QString restored =
        RestoreDatabaseFile(backup, db.Folder(), config, QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)), &why);
    QVERIFY2(!restored.isEmpty(), qPrintable(why));
    const QString restoredFile = db.Folder() + QLatin1Char('/') + restored;
    QVERIFY2(IsKavrelDatabaseFile(restoredFile, &why), qPrintable(why));

    // The backup stays at version 1 and is read through a bare module. The restored file is opened
    // through a TFrameManager, and every version 1 table must read the same in both.
    TMainDataModule before(TConnectionSettings::ForSqliteFile(backup));
    QVERIFY(before.ConnectDatabase());
    TMainDataModule after(TConnectionSettings::ForSqliteFile(restoredFile));
    TFrameManager manager(after);
    for (const QString& table : kVersion1Tables)
        QCOMPARE(TableRows(after, table), TableRows(before, table));
    // The restored copy gains the change log, but with no rows, since version 1 held no changes to
    // log.
    QCOMPARE(TableRows(after, QStringLiteral("ReservationChange")), QStringList{});
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TChangeLogTest)
#include "tst_changelog.moc"
