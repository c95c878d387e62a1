// The front desk section on a fresh database: the day's three lists with
// their counts, check-in and check-out with the questions answered, a step
// refused when another desk changed the reservation meanwhile, finding any
// booking, and the editor's history tabs opened from the desk.

#include "core/Clock.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "HotelFixture.h"
#include "OpenSection.h"
#include "ProgramSession.h"
#include "records/ReservationDSClasses.h"
#include "reservations/FrontDeskSectionFrm.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTabWidget>
#include <QTest>

namespace {

// A program session whose Book helper stores a reservation through THotel and returns its ID,
// which the tests then pass to GetReservation.
class TSession : public TProgramSession
{
public:
    // A reservation holding no room, from the day given for the nights given.
    QString Book(const QString& code, int fromToday, int nights, int status, double balance = 0)
    {
        TReservation reservation;
        reservation.SetCode(code);
        reservation.SetStatus(status);
        reservation.SetFirstName(QStringLiteral("Guest"));
        reservation.SetLastName(code);
        reservation.SetBookTime(tmStr::DateToSqlText(ClockToday().addDays(-30)));
        reservation.SetCheckInDate(tmStr::DateToSqlText(ClockToday().addDays(fromToday)));
        // Check-out is check-in plus nights: fromToday -3 with 3 nights gives check-in three days
        // ago and check-out today.
        reservation.SetCheckOutDate(tmStr::DateToSqlText(ClockToday().addDays(fromToday + nights)));
        reservation.SetFinalTotal(200);
        // Every booking totals 200, so paid is the rest: a balance of 50 gives 150 paid and 0
        // gives 200.
        reservation.SetPaid(200 - balance);
        reservation.SetBalance(balance);
        THotel(*FrameManager).Save(reservation, {}, QString());
        return reservation.ID();
    }
};

// Collects the codes of one list in row order, so each QCOMPARE of the result also checks the
// order.
QStringList Codes(TFrontDeskSectionForm& section, TFrontDeskSectionForm::TList list)
{
    QStringList codes;
    for (int i = 0; i < section.List(list).Count(); ++i)
        codes << section.List(list).Items(i)->Code();
    return codes;
}

// Finds an action of the section by object name; findChild gives nullptr when no child has that
// name.
QAction* Command(QObject& section, const char* name)
{
    return section.findChild<QAction*>(QLatin1String(name));
}

// Reads the stored status back from the database; -1 when GetReservation fails.
int StoredStatus(const QString& id)
{
    TReservation stored;
    if (!FrameManager->GetReservation(stored, id))
        return -1;
    return stored.Status();
}

} // namespace

// Each slot builds its own TSession and section, so no test depends on what another stored.
class TestFrontDeskSection : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once before the other slots, and QtTest treats a skip there as skipping
    // every slot of the class.
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }
    void listsTodayWithCountsAndSums();
    void checkInAndOutWithTheQuestions();
    void stepRefusedWhenChangedElsewhere();
    void findShowsBookingsAndEnterOpensOne();
    void editorShowsHistoryAndGuestHistory();
};

// Four stays work out the lists: ARR (today, two nights) is an arrival, DEP (three nights from
// three days ago) leaves today, STAY (one day ago, two nights) stays on, and GONE is cancelled, so
// it is expected in none of the lists.
void TestFrontDeskSection::listsTodayWithCountsAndSums()
{
    TSession session;
    session.Book(QStringLiteral("ARR"), 0, 2, StatusConfirmed);
    session.Book(QStringLiteral("DEP"), -3, 3, StatusCheckIn, 50);
    session.Book(QStringLiteral("STAY"), -1, 2, StatusCheckIn, 20);
    session.Book(QStringLiteral("GONE"), 0, 2, StatusCancel);
    TOpenSection<TFrontDeskSectionForm> section;
    using L = TFrontDeskSectionForm;
    QCOMPARE(section->Day(), ClockToday());
    QCOMPARE(Codes(*section, L::Arrivals), QStringList{"ARR"});
    QCOMPARE(Codes(*section, L::Departures), QStringList{"DEP"});
    // DEP is checked in but leaves today, so only ARR and STAY are in house.
    QCOMPARE(Codes(*section, L::InHouse), (QStringList{"ARR", "STAY"}));
    auto* tabs = section->findChild<QTabWidget*>(QStringLiteral("pgcFrontDesk"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Arrivals (1)"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("In House (2)"));
    TDataGrid& inHouse = *section->Grid(L::InHouse);
    QCOMPARE(inHouse.FooterText(0), QStringLiteral("2 Reservation(s)"));
    // Footer column 11 sums the balances of the in-house rows: ARR 0 plus STAY 20 gives 20.
    QCOMPARE(inHouse.FooterText(11), ResourceManager->FormatTotal(20));

    // The next day: STAY leaves, ARR stays on.
    Command(*section, "NextDayAction")->trigger();
    // Tomorrow is STAY's check-out (-1 + 2 = 1), so it moves to departures; ARR's check-out at day
    // 2 keeps it in house, and nobody arrives.
    QCOMPARE(section->Day(), ClockToday().addDays(1));
    QCOMPARE(Codes(*section, L::Arrivals), QStringList());
    QCOMPARE(Codes(*section, L::Departures), QStringList{"STAY"});
    QCOMPARE(Codes(*section, L::InHouse), QStringList{"ARR"});
}

// DEP1 owes 120 and DEP2 nothing, so the two check-outs are expected to ask different questions.
void TestFrontDeskSection::checkInAndOutWithTheQuestions()
{
    TSession session;
    const QString arrival = session.Book(QStringLiteral("ARR"), 0, 2, StatusConfirmed);
    const QString owing = session.Book(QStringLiteral("DEP1"), -2, 2, StatusCheckIn, 120);
    const QString paid = session.Book(QStringLiteral("DEP2"), -2, 2, StatusCheckIn, 0);
    TOpenSection<TFrontDeskSectionForm> section;
    using L = TFrontDeskSectionForm;
    auto* tabs = section->findChild<QTabWidget*>(QStringLiteral("pgcFrontDesk"));

    // The Arrivals tab is current at this point, and check-out stays disabled there.
    QVERIFY(!Command(*section, "CheckOutAction")->isEnabled()); // not on an arrival
    {
        TMessageRecorder recorder(false); // "No": nothing changes
        section->window()->activateWindow(); // shortcuts serve the active window
        QVERIFY(QTest::qWaitForWindowActive(section->window()));
        section->Grid(L::Arrivals)->View()->setFocus();
        QTest::keyClick(section->Grid(L::Arrivals)->View(), Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(recorder.Messages.size(), 1);
        QCOMPARE(StoredStatus(arrival), int(StatusConfirmed));
    }
    {
        TMessageRecorder recorder(true);
        Command(*section, "CheckInAction")->trigger();
        QCOMPARE(recorder.Messages.size(), 1);
        QCOMPARE(recorder.Messages.first().Text, QStringLiteral("Check in reservation ARR (Guest ARR)?"));
    }
    QCOMPARE(StoredStatus(arrival), int(StatusCheckIn));
    // The row in the open list is expected to show the new status too, not only the stored record.
    QCOMPARE(section->List(L::Arrivals).Items(0)->Status(), int(StatusCheckIn));
    QVERIFY(!Command(*section, "CheckInAction")->isEnabled()); // already in

    // The list enum doubles as the tab index, here and with L::Found below.
    tabs->setCurrentIndex(L::Departures);
    QCOMPARE(Codes(*section, L::Departures), (QStringList{"DEP1", "DEP2"}));
    // Row 0 (DEP1, balance 120) expects the balance question with the amount in the currency
    // format; row 1 (DEP2) expects the plain question.
    for (const auto& [row, id, question] :
         {std::tuple{0, owing, QStringLiteral("Balance due: %1 — check out anyway?")
                                   .arg(ResourceManager->FormatCurrency(120))},
          std::tuple{1, paid, QStringLiteral("Check out reservation DEP2 (Guest DEP2)?")}}) {
        // Focusing the row picks the reservation the check-out acts on.
        QVERIFY(section->Grid(L::Departures)->SetFocusedRecordIndex(row));
        QVERIFY(Command(*section, "CheckOutAction")->isEnabled());
        TMessageRecorder recorder(true);
        Command(*section, "CheckOutAction")->trigger();
        QCOMPARE(recorder.Messages.size(), 1);
        QCOMPARE(recorder.Messages.first().Text, question);
        QCOMPARE(StoredStatus(id), int(StatusCheckOut));
    }
}

// The section reads its lists first; then the stored record is cancelled behind it, so the section
// still holds the confirmed status when check-in is tried.
void TestFrontDeskSection::stepRefusedWhenChangedElsewhere()
{
    TSession session;
    const QString id = session.Book(QStringLiteral("ARR"), 0, 2, StatusConfirmed);
    TOpenSection<TFrontDeskSectionForm> section;
    TReservation other;
    QVERIFY(FrameManager->GetReservation(other, id));
    other.SetStatus(StatusCancel);
    FrameManager->SaveReservation(other);

    TMessageRecorder recorder(true);
    Command(*section, "CheckInAction")->trigger();
    QCOMPARE(recorder.Messages.size(), 2); // the question, then the refusal
    QVERIFY2(recorder.Messages.last().Text.startsWith(QStringLiteral("This reservation was changed at another desk")),
             qPrintable(recorder.Messages.last().Text));
    // The refusal leaves the other desk's change in place.
    QCOMPARE(StoredStatus(id), int(StatusCancel));
    // The lists were read anew: the cancelled stay is no arrival.
    QCOMPARE(Codes(*section, TFrontDeskSectionForm::Arrivals), QStringList());
}

// FAR starts 200 days ahead, so it is in none of the day lists and can only show up through a
// search.
void TestFrontDeskSection::findShowsBookingsAndEnterOpensOne()
{
    TSession session;
    session.Book(QStringLiteral("ARR"), 0, 2, StatusConfirmed);
    const QString far = session.Book(QStringLiteral("FAR"), 200, 3, StatusPending);
    TReservation guest;
    QVERIFY(FrameManager->GetReservation(guest, far));
    guest.SetFirstName(QStringLiteral("Élodie"));
    guest.SetPhone(QStringLiteral("+33 6 12 34 56"));
    FrameManager->SaveReservation(guest);
    TOpenSection<TFrontDeskSectionForm> section;
    using L = TFrontDeskSectionForm;
    auto* tabs = section->findChild<QTabWidget*>(QStringLiteral("pgcFrontDesk"));
    auto* find = section->findChild<QLineEdit*>(QStringLiteral("edtFind"));
    QVERIFY(find);

    // Typed as a desk types it: another case, Enter to search.
    section->StartFind();
    QTest::keyClicks(find, QStringLiteral("ÉLO"));
    QTest::keyClick(find, Qt::Key_Return);
    // "ÉLO" is expected to match the first name Élodie although the case differs.
    QCOMPARE(Codes(*section, L::Found), QStringList{"FAR"});
    // A search is expected to switch to the Found tab.
    QCOMPARE(tabs->currentIndex(), int(L::Found));
    QCOMPARE(tabs->tabText(L::Found), QStringLiteral("Found (1)"));

    // A new day keeps what was found.
    Command(*section, "NextDayAction")->trigger();
    // Moving to the next day rereads the day lists but is expected to keep the Found list.
    QCOMPARE(Codes(*section, L::Found), QStringList{"FAR"});

    section->Find(QStringLiteral("nobody"));
    QCOMPARE(tabs->tabText(L::Found), QStringLiteral("Found (0)"));
    // With nothing found there is no row to edit, so Edit is expected to be disabled.
    QVERIFY(!Command(*section, "EditAction")->isEnabled());

    // Enter on a found row opens its editor.
    section->Find(QStringLiteral("6 1234"));
    QCOMPARE(Codes(*section, L::Found), QStringList{"FAR"});
    QString opened;
    // The callback reads the code input of the dialog named ReservationEditForm; Ran tells whether
    // it was reached.
    TModalDriver driver(QStringLiteral("ReservationEditForm"), [&](QDialog& editor) {
        opened = editor.findChild<QLineEdit*>(QStringLiteral("edtCode"))->text();
    });
    QTest::keyClick(section->Grid(L::Found)->View(), Qt::Key_Return);
    QVERIFY(driver.Ran());
    QCOMPARE(opened, QStringLiteral("FAR"));
}

// Three stays share a phone: OLD1 and OLD2 lie in the past and are checked out, while NOW arrives
// today; NOW is then changed twice more.
void TestFrontDeskSection::editorShowsHistoryAndGuestHistory()
{
    TSession session;
    // The same guest (by phone) stayed twice before.
    QStringList ids;
    for (const auto& [code, from] : {std::pair{"OLD1", -60}, std::pair{"OLD2", -20}, std::pair{"NOW", 0}}) {
        // Past stays (from < 0) are stored checked out, today's stay confirmed.
        ids << session.Book(QLatin1String(code), from, 2, from < 0 ? StatusCheckOut : StatusConfirmed);
        TReservation r;
        QVERIFY(FrameManager->GetReservation(r, ids.last()));
        r.SetPhone(QStringLiteral("555 0101"));
        FrameManager->SaveReservation(r);
    }
    TReservation now;
    QVERIFY(FrameManager->GetReservation(now, ids.last()));
    now.SetLastName(QStringLiteral("Moreau"));
    FrameManager->SaveReservation(now);

    TOpenSection<TFrontDeskSectionForm> section;
    QCOMPARE(Codes(*section, TFrontDeskSectionForm::Arrivals), QStringList{"NOW"});
    QStringList tabTexts, newest, guestStays;
    TModalDriver driver(QStringLiteral("ReservationEditForm"), [&](QDialog& editor) {
        auto* tabs = editor.findChild<QTabWidget*>(QStringLiteral("pgcLines"));
        for (int i = 0; i < tabs->count(); ++i)
            tabTexts << tabs->tabText(i);
        auto* history = editor.findChild<QTreeWidget*>(QStringLiteral("HistoryTree"));
        // Top-level item 0 holds the newest change; column 3 holds its kind and its children hold
        // the details.
        QTreeWidgetItem* latest = history->topLevelItem(0);
        newest << latest->text(3);
        for (int i = 0; i < latest->childCount(); ++i)
            newest << latest->child(i)->text(0);
        auto* stays = editor.findChild<TDataGrid*>(QStringLiteral("GuestHistoryTable"));
        for (int row = 0; row < stays->DataSource()->rowCount(); ++row)
            guestStays << stays->DataSource()->CellValue(row, ColumnId(EDeskColumn::Code)).toString();
    });
    Command(*section, "EditAction")->trigger();
    QVERIFY(driver.Ran());
    // Created, the phone, the last name: three changes, the newest open.
    QCOMPARE(tabTexts, (QStringList{"Rooms And Services", "History (3)", "Guest History (2)"}));
    QCOMPARE(newest.value(0), QStringLiteral("Changed"));
    QVERIFY2(newest.join(QLatin1Char('|')).contains(QStringLiteral("NOW → Moreau")), qPrintable(newest.join('|')));
    // The guest history lists the two earlier stays newest first, without NOW itself.
    QCOMPARE(guestStays, (QStringList{"OLD2", "OLD1"}));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestFrontDeskSection)
#include "tst_frontdesksection.moc"
