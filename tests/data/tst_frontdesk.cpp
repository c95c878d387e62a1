// The front desk's data: the day's lists, the status steps, the search and
// the guest history, on a small hotel per test case.

#include "core/Clock.h"
#include "core/DatabaseError.h"
#include "HotelFixture.h"
#include "TestDatabase.h"

#include <QtTest>

namespace {

// Codes come out in the list's own order, so each QCOMPARE against a QStringList checks both which
// reservations were found and their order.
QStringList CodesOf(const TReservationList& list)
{
    QStringList codes;
    for (int i = 0; i < list.Count(); ++i)
        codes << list.Items(i)->Code();
    return codes;
}

// Filled by brace initialisation in field order (first, last, company, phone, email), as in the
// calls to BookGuest below.
struct TGuest
{
    QString First;
    QString Last;
    QString Company;
    QString Phone;
    QString Email;
};

// A reservation with a code of its own and the guest's contact fields.
TReservation BookGuest(THotel& hotel, const QString& code, const TRoom& room, const QDate& checkIn,
                       const QDate& checkOut, const TGuest& guest, const QDate& bookDay = QDate(2030, 1, 1))
{
    TReservation r;
    r.SetCode(code);
    r.SetStatus(StatusConfirmed);
    r.SetCheckInDate(THotel::Day(checkIn));
    r.SetCheckOutDate(THotel::Day(checkOut));
    // The book time sets the order of search results. In find(), Z1 (booked 2025-01-01), S2
    // (2030-01-01) and D7 (2030-06-01) come back as D7, S2, Z1, newest first.
    r.SetBookTime(THotel::Day(bookDay));
    r.SetFirstName(guest.First);
    r.SetLastName(guest.Last);
    r.SetCompanyName(guest.Company);
    r.SetPhone(guest.Phone);
    r.SetEmail(guest.Email);
    // Callers use the returned reservation's ID to delete it or reload it later.
    hotel.Save(r, {room}, guest.First + QLatin1Char(' ') + guest.Last);
    return r;
}

} // namespace

// Each data-driven slot takes its rows from the matching _data slot. Each row builds its own
// TTestDatabase and hotel, so rows share no bookings.
class TFrontDeskTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any other slot, so the macro's check applies to the whole class.
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }
    // Runs after every row of every slot, so the clock that steps() pins to 09:00 on 10 March does
    // not leak into other rows or into find_followsEverySave, which books from ClockToday().
    void cleanup() { SetClockForTesting(QDateTime()); }
    void dayLists_data();
    void dayLists();
    void steps_data();
    void steps();
    void find_data();
    void find();
    void find_followsEverySave();
    void guestHistory_data();
    void guestHistory();
};

void TFrontDeskTest::dayLists_data()
{
    // The desk list is stored as an int and cast back to TFrameManager::EDeskList in dayLists().
    QTest::addColumn<int>("list");
    QTest::addColumn<QStringList>("codes");
    using L = TFrameManager::EDeskList;
    // The day is 10 March: R1 leaves, R2 arrives, R3 spans it, R4 is a
    // cancelled arrival, R5 a stay of no nights, R6 a no-show leaving.
    QTest::newRow("arrivals") << int(L::Arrivals) << QStringList{"R2", "R5"};
    // R6 also leaves today but is a no-show, so only R1 and the zero-night R5 count as departures.
    QTest::newRow("departures") << int(L::Departures) << QStringList{"R1", "R5"};
    // R5 has no night to stay and R1 is leaving, so only the arrival R2 and the spanning R3 are in
    // house.
    QTest::newRow("in house") << int(L::InHouse) << QStringList{"R2", "R3"};
}

void TFrontDeskTest::dayLists()
{
    QFETCH(int, list);
    QFETCH(QStringList, codes);
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom a = hotel.Room(QStringLiteral("101"), type);
    const TRoom b = hotel.Room(QStringLiteral("102"), type);
    const TRoom c = hotel.Room(QStringLiteral("103"), type);
    const QDate day(2030, 3, 10);
    // Booked in the order the data comment names, R1 to R6. Rooms are reused because R1 leaves 101
    // on the day R2 takes it.
    hotel.Book({a}, day.addDays(-2), day);
    hotel.Book({a}, day, day.addDays(2));
    hotel.Book({b}, day.addDays(-1), day.addDays(1), StatusCheckIn);
    hotel.Book({c}, day, day.addDays(2), StatusCancel);
    // An empty room list with check-in equal to check-out gives the zero-night stay R5.
    hotel.Book({}, day, day);
    hotel.Book({c}, day.addDays(-2), day, StatusNoShow);

    TReservationList found;
    m.GetDeskList(found, static_cast<TFrameManager::EDeskList>(list), day);
    QCOMPARE(CodesOf(found), codes);
    // A day without stays lists nothing.
    m.GetDeskList(found, static_cast<TFrameManager::EDeskList>(list), day.addDays(30));
    QCOMPARE(CodesOf(found), QStringList());
}

void TFrontDeskTest::steps_data()
{
    QTest::addColumn<int>("from");
    // Arrival is today plus this offset. The check-out rows use -2 with a three-night stay, so
    // today falls inside the stay. The no-show rows need an arrival before today: -1 passes, while
    // 0 is refused with a message naming 2030-03-10.
    QTest::addColumn<int>("arrivalFromToday");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("changedMeanwhile");
    QTest::addColumn<QString>("refusal"); // start of the message; empty when the step passes

    const QString notOpen = "Reservation R1 is ";
    QTest::newRow("check in confirmed") << int(StatusConfirmed) << 0 << int(StatusCheckIn) << false << QString();
    QTest::newRow("check in pending") << int(StatusPending) << 0 << int(StatusCheckIn) << false << QString();
    QTest::newRow("check in twice") << int(StatusCheckIn) << 0 << int(StatusCheckIn) << false
                                    << "Reservation R1 is Check In; only a pending or confirmed";
    QTest::newRow("check in cancelled") << int(StatusCancel) << 0 << int(StatusCheckIn) << false
                                        << "Reservation R1 is Cancel; only a pending or confirmed";
    QTest::newRow("check in changed meanwhile")
        << int(StatusConfirmed) << 0 << int(StatusCheckIn) << true << "This reservation was changed at another desk";
    QTest::newRow("check out") << int(StatusCheckIn) << -2 << int(StatusCheckOut) << false << QString();
    QTest::newRow("check out not checked in") << int(StatusConfirmed) << -2 << int(StatusCheckOut) << false
                                              << "Reservation R1 is Confirmed; only a checked-in";
    QTest::newRow("check out changed meanwhile")
        << int(StatusCheckIn) << -2 << int(StatusCheckOut) << true << "This reservation was changed at another desk";
    QTest::newRow("no-show after arrival day") << int(StatusConfirmed) << -1 << int(StatusNoShow) << false
                                               << QString();
    QTest::newRow("no-show on arrival day") << int(StatusPending) << 0 << int(StatusNoShow) << false
                                            << "Reservation R1 arrives on 2030-03-10";
    QTest::newRow("no-show checked in") << int(StatusCheckIn) << -1 << int(StatusNoShow) << false
                                        << "Reservation R1 is Check In; only a pending or confirmed";
}

void TFrontDeskTest::steps()
{
    QFETCH(int, from);
    QFETCH(int, arrivalFromToday);
    QFETCH(int, to);
    QFETCH(bool, changedMeanwhile);
    QFETCH(QString, refusal);
    const QDate today(2030, 3, 10);
    // The fixed clock is what the arrival-day rule in MarkNoShow is measured against.
    SetClockForTesting(QDateTime(today, QTime(9, 0)));

    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoom room = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Standard"), 80));
    const QDate arrival = today.addDays(arrivalFromToday);
    TReservation r = hotel.Book({room}, arrival, arrival.addDays(3), from);
    // Saving a second copy moves the stored record on while r keeps its older update time, so the
    // step on r must be refused with EChangedElsewhere.
    if (changedMeanwhile) {
        TReservation other;
        QVERIFY(m.GetReservation(other, r.ID()));
        other.SetSpecialDetails(QStringLiteral("Late arrival"));
        m.SaveReservation(other);
    }
    // A copy taken before the step, used to prove that a refused step leaves r untouched.
    const TReservation before = r;

    try {
        if (to == StatusCheckIn)
            m.CheckInReservation(r);
        else if (to == StatusCheckOut)
            m.CheckOutReservation(r);
        else
            m.MarkNoShow(r);
        // Reached only when no exception was thrown, which is a failure for any row that expects a
        // refusal.
        QVERIFY2(refusal.isEmpty(), "the step passed");
    } catch (const EDatabaseError& error) {
        // Only the start of the message is compared; the failure output shows the full message.
        QVERIFY2(!refusal.isEmpty() && error.Message().startsWith(refusal), qPrintable(error.Message()));
        // The exception must be EChangedElsewhere exactly in the changed-meanwhile rows, and a
        // plain EDatabaseError in every other refused row.
        QCOMPARE(dynamic_cast<const EChangedElsewhere*>(&error) != nullptr, changedMeanwhile);
    }

    TReservation stored;
    QVERIFY(m.GetReservation(stored, r.ID()));
    if (refusal.isEmpty()) {
        QCOMPARE(r.Status(), to);
        QCOMPARE(stored.Status(), to);
        // A passing step writes the new update time back into r, matching the stored one, so r can
        // be saved again without a false conflict.
        QCOMPARE(stored.UpdateTime(), r.UpdateTime());
        QVERIFY(r.UpdateTime() != before.UpdateTime());
        // The rest of the booking is as it was.
        QCOMPARE(stored.CheckInDate(), before.CheckInDate());
        QCOMPARE(stored.Code(), before.Code());
    } else {
        QCOMPARE(r.Status(), from);
        QCOMPARE(r.UpdateTime(), before.UpdateTime());
        QCOMPARE(stored.Status(), from);
        // After a refusal for a change elsewhere the fresh copy steps.
        if (changedMeanwhile) {
            // Only check-in and check-out rows set changedMeanwhile, so the else branch is always
            // check-out. Reloading picks up the current update time, and the step then keeps the
            // detail saved by the other copy.
            TReservation fresh;
            QVERIFY(m.GetReservation(fresh, r.ID()));
            if (to == StatusCheckIn)
                m.CheckInReservation(fresh);
            else
                m.CheckOutReservation(fresh);
            QVERIFY(m.GetReservation(stored, r.ID()));
            QCOMPARE(stored.Status(), to);
            QCOMPARE(stored.SpecialDetails(), QStringLiteral("Late arrival"));
        }
    }
}

void TFrontDeskTest::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes"); // newest booking first
    // Matching ignores case, including accented capitals.
    QTest::newRow("first name, other case") << "ÉMILE" << QStringList{"Z1"};
    QTest::newRow("first name, lower accent") << "émile" << QStringList{"Z1"};
    QTest::newRow("part of a last name") << "urand" << QStringList{"D7"};
    // Order follows book time, newest first.
    QTest::newRow("last name in every row") << "o" << QStringList{"D7", "S2", "Z1"};
    QTest::newRow("company with accents") << "SOCIÉTÉ" << QStringList{"Z1"};
    QTest::newRow("email, any case") << "SMITH@Example" << QStringList{"S2"};
    // X9 carries this domain too but was deleted, so only D7 and S2 come back.
    QTest::newRow("email domain") << "example.com" << QStringList{"D7", "S2"};
    QTest::newRow("code") << "d7" << QStringList{"D7"};
    // Spaces in the stored phone "555 123 4567" are ignored, as are the spaces in the search text
    // in the next two rows.
    QTest::newRow("phone without spaces") << "5551234567" << QStringList{"S2"};
    QTest::newRow("phone with other spaces") << "555 12 345" << QStringList{"S2"};
    // "98 76" matches inside Z1's "+33 1 98 76 54".
    QTest::newRow("phone part") << "98 76" << QStringList{"Z1"};
    // The text spans the first name and part of the last name, which no single field holds on its
    // own.
    QTest::newRow("first and last name") << "anna SMITHS" << QStringList{"S2"};
    // No guest field contains "50%" or "b_b" as typed, so an empty result shows that % and _ are
    // not treated as patterns.
    QTest::newRow("a wildcard is a letter") << "50%" << QStringList();
    QTest::newRow("an underscore is a letter") << "b_b" << QStringList();
    QTest::newRow("no such guest") << "Nobody" << QStringList();
    // Text that is only spaces matches nothing rather than everything.
    QTest::newRow("blank text") << "   " << QStringList();
}

void TFrontDeskTest::find()
{
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom a = hotel.Room(QStringLiteral("101"), type);
    // Z1's stay is in the past but its early book day still places it last.
    BookGuest(hotel, "Z1", a, QDate(2025, 5, 1), QDate(2025, 5, 3),
              {"Émile", "Zola", "Société Générale", "+33 1 98 76 54", "ez@mail.fr"}, QDate(2025, 1, 1));
    BookGuest(hotel, "S2", a, QDate(2031, 5, 1), QDate(2031, 5, 3),
              {"Anna", "Smithson", "Acme", "555 123 4567", "smith@example.com"}, QDate(2030, 1, 1));
    BookGuest(hotel, "D7", a, QDate(2030, 5, 1), QDate(2030, 5, 3),
              {"Bob", "Durand", "", "", "bob@example.com"}, QDate(2030, 6, 1));
    // X9 shares S2's phone and email and Z1's first name; it is deleted before searching, so no
    // row may list it.
    TReservation gone = BookGuest(hotel, "X9", a, QDate(2032, 5, 1), QDate(2032, 5, 3),
                                  {"Émile", "Deleted", "", "555 123 4567", "smith@example.com"});
    m.DeleteReservation(gone.ID());

    TReservationList found;
    m.FindReservations(found, text);
    QCOMPARE(CodesOf(found), codes);
}

// The search key is the data manager's: a renamed guest is found by the new
// name only, a check-in keeps the key, a deleted stay is not found.
void TFrontDeskTest::find_followsEverySave()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoom a = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Standard"), 80));
    // The clock is real here, since cleanup() has cleared any fixed time.
    TReservation r = BookGuest(hotel, "K1", a, ClockToday(), ClockToday().addDays(2), {"Olga", "López", "", "", ""});
    TReservationList found;
    r.SetLastName(QStringLiteral("Weiß"));
    m.SaveReservation(r);
    m.FindReservations(found, QStringLiteral("lópez"));
    QCOMPARE(CodesOf(found), QStringList());
    // The new name is found in a different case, with the first name joined to it.
    m.FindReservations(found, QStringLiteral("olga WEIß"));
    QCOMPARE(CodesOf(found), QStringList{"K1"});
    m.CheckInReservation(r);
    m.FindReservations(found, QStringLiteral("weiß"));
    QCOMPARE(CodesOf(found), QStringList{"K1"});
    m.DeleteReservation(r.ID());
    // The code alone no longer finds the deleted stay.
    m.FindReservations(found, QStringLiteral("K1"));
    QCOMPARE(CodesOf(found), QStringList());
}

void TFrontDeskTest::guestHistory_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QDate>("checkIn");
    QTest::addColumn<QStringList>("codes"); // latest first

    const QDate march(2030, 3, 1);
    // Probes are dated 1 March, so only A, B and C (January) have begun before them. The phone
    // 5550000 would match B, but a given email takes precedence, so only A is returned.
    QTest::newRow("email first, any case")
        << "Guest@X.com" << "5550000" << "Émile" << "Zola" << march << QStringList{"A"};
    // D also has "555 00 00" but begins in April, after the probe.
    QTest::newRow("phone when no email, spaces ignored")
        << "" << "555 00 00" << "Émile" << "Zola" << march << QStringList{"B"};
    QTest::newRow("full name when neither") << "" << "" << "ÉMILE" << "zola" << march << QStringList{"C"};
    QTest::newRow("first name alone is not the guest") << "" << "" << "Émile" << "" << march << QStringList();
    // A probe on 1 May admits D. The email matches A and D in any case, listed latest first.
    QTest::newRow("later stays count once begun before")
        << "guest@x.com" << "" << "" << "" << QDate(2030, 5, 1) << QStringList{"D", "A"};
    QTest::newRow("nothing to match by") << "" << "" << "" << "" << march << QStringList();
}

void TFrontDeskTest::guestHistory()
{
    QFETCH(QString, email);
    QFETCH(QString, phone);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QDate, checkIn);
    QFETCH(QStringList, codes);
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoom a = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Standard"), 80));
    BookGuest(hotel, "A", a, QDate(2030, 1, 1), QDate(2030, 1, 3), {"Ann", "Lee", "", "111", "guest@x.com"});
    BookGuest(hotel, "B", a, QDate(2030, 1, 5), QDate(2030, 1, 7), {"Bob", "Ray", "", "5550000", ""});
    BookGuest(hotel, "C", a, QDate(2030, 1, 10), QDate(2030, 1, 12), {"émile", "Zola", "", "", ""});
    BookGuest(hotel, "D", a, QDate(2030, 4, 1), QDate(2030, 4, 3),
              {"émile", "zola", "", "555 00 00", "GUEST@X.com"});

    // An unsaved probe. Only its contact fields and check-in date drive the history.
    TReservation probe;
    probe.SetEmail(email);
    probe.SetPhone(phone);
    probe.SetFirstName(first);
    probe.SetLastName(last);
    probe.SetCheckInDate(THotel::Day(checkIn));
    TReservationList found;
    m.GetGuestHistory(found, probe);
    QCOMPARE(CodesOf(found), codes);

    // A stored reservation is never its own history.
    TReservationList all;
    // The search may find other codes containing "d", so the loop keeps only D. D's history is A
    // by email, even though B's phone and C's name also match D.
    m.FindReservations(all, QStringLiteral("D"));
    for (int i = 0; i < all.Count(); ++i) {
        if (all.Items(i)->Code() != QLatin1String("D"))
            continue;
        m.GetGuestHistory(found, *all.Items(i));
        QCOMPARE(CodesOf(found), QStringList{"A"});
    }
}

// The test class is declared in this .cpp, so its Q_OBJECT meta-code comes from the moc file
// included after the main macro.
QTEST_GUILESS_MAIN(TFrontDeskTest)
#include "tst_frontdesk.moc"
