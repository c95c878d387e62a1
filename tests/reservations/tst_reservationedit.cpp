// The reservation editor, its line editors and the two pickers on a fresh
// database: numbering, dates, money, the rooms a picker offers, and a save
// refused because a room was taken meanwhile.

#include "core/Clock.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "HotelFixture.h"
#include "ProgramSession.h"
#include "records/ReservationDSClasses.h"
#include "records/RoomDSClasses.h"
#include "records/RoomTypeDSClasses.h"
#include "records/ServiceDSClasses.h"
#include "reservations/ReservationEditFrm.h"
#include "reservations/ReservationRoomGuestEditFrm.h"
#include "reservations/ReservationServiceEditFrm.h"
#include "reservations/RoomSelectFrm.h"
#include "reservations/ServiceSelectFrm.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/MoneyEdit.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

namespace {

// Reads the amount of the money editor that the form holds under the given object name, so each
// money check below names only the widget.
double Money(const QObject& form, const char* name)
{
    return Child<TMoneyEdit>(form, name)->Amount();
}
// Whole, DateIn and Enabled read a spin box's value, a date editor's date and a widget's enabled
// state in the same way as Money.
int Whole(const QObject& form, const char* name)
{
    return Child<QSpinBox>(form, name)->value();
}
QDate DateIn(const QObject& form, const char* name)
{
    return Child<TDateEdit>(form, name)->date();
}
bool Enabled(const QObject& form, const char* name)
{
    return Child<QWidget>(form, name)->isEnabled();
}
// Loads a picker's list at once (F5) and takes its first row.
void PickFirst(QDialog& picker)
{
    // Triggering QueryAction loads the list at once rather than after the input delay, so OK is
    // pressed with the first loaded row current.
    Child<QAction>(picker, "QueryAction")->trigger();
    Click(picker, "btnOK");
}

// Reads the program's clock, not QDate::currentDate, so a test that moves that clock with
// SetClockForTesting sees the same day the forms see.
QDate Today()
{
    return ClockToday();
}

// A session with the money formats and column widths of a Config.ini in the
// database folder, and a small hotel: rooms 101 to 104 of one type.
class TSession : public TProgramSession
{
public:
    // Builds one room type named Double at 50 and four rooms of that type, keyed by name in Rooms;
    // the pickers list them in the order 101, 102, 103, 104.
    TSession() : TProgramSession(false)
    {
        const TRoomType doubleRoom = Hotel.RoomType(QStringLiteral("Double"), 50);
        for (const char* name : {"101", "102", "103", "104"})
            Rooms.insert(QLatin1String(name), Hotel.Room(QLatin1String(name), doubleRoom));
    }

    // The room is taken from the map by value, so the new rate goes only onto this line and the
    // stored room keeps 50; the money test below uses this to put 102 on a line at 70.
    std::unique_ptr<TReservationRoomGuest> Line(const char* room, double rate)
    {
        TRoom copy = Rooms.value(QLatin1String(room));
        copy.SetRate(rate);
        return NewRoomGuestLine(copy, QStringLiteral("No Name"));
    }

    // A reservation stored with its lines and room nights, as an editor's OK leaves it.
    TReservation Book(const QStringList& rooms, const QDate& checkIn, const QDate& checkOut,
                      int status = StatusPending)
    {
        // QMap::value gives a default TRoom for a name not in Rooms, so only the four names built
        // above book real rooms; the stay runs from checkIn up to checkOut, one night less.
        QList<TRoom> booked;
        for (const QString& room : rooms)
            booked << Rooms.value(room);
        return Hotel.Book(booked, checkIn, checkOut, status, QStringLiteral("No Name"), Today());
    }

    // The table name is pasted into the SQL text, and every call below passes a fixed literal.
    int Count(const char* table)
    {
        return Db.Scalar(QStringLiteral("Select count(*) From %1").arg(QLatin1String(table))).toInt();
    }

    // An editor shown as its caller shows it, its grids' adapters under model testers.
    std::unique_ptr<TReservationEditForm> OpenEditor(TReservation& reservation,
                                                     const TReservationRoomGuestList* lines = nullptr)
    {
        // The model testers are attached after InitDialog and before show, so they watch each
        // change the editor makes to both grids while the test drives it.
        auto editor = std::make_unique<TReservationEditForm>();
        editor->InitDialog(reservation, lines);
        for (const char* grid : {"RoomGuestTable", "ServiceTable"})
            m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
                Child<TDataGrid>(*editor, grid)->DataSource(),
                QAbstractItemModelTester::FailureReportingMode::QtTest));
        editor->show();
        return editor;
    }

    // Hotel writes rooms, types, services and bookings through the global FrameManager, the same
    // one the forms read.
    THotel Hotel{*FrameManager};
    QMap<QString, TRoom> Rooms;

private:
    // One tester per grid for each OpenEditor call, kept for the whole session.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

} // namespace

// Each slot is one test; each slot ending in _data supplies the rows of the slot of the same name
// without that suffix.
class TestReservationEdit : public QObject
{
    Q_OBJECT

private slots:
    // Hands the clock an empty QDateTime after every test function, so a day set by one test, as
    // in the numbering test, is not left for the next.
    void cleanup() { SetClockForTesting(QDateTime()); }
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }

    void roomPicker_offersFreeRoomsNotOnLines_data();
    void roomPicker_offersFreeRoomsNotOnLines();
    void roomPicker_loadsAfterInputDelayAndArrowsMoveInGrid();
    void roomGuestEditor_pickSetsRoomAndRateAndOKGivesFreshID();
    void serviceEditor_totalFollowsRateAndQuantity();

    void editor_numbersNewReservationsAndCancelWritesNothing();
    void editor_workedMoneyExampleIsSavedInOneGo();
    void editor_storedAmountsShownUnchanged();
    void editor_singleCellGivesZeroNights();
    void editor_dateRules_data();
    void editor_dateRules();
    void editor_statusDecidesRoomNights_data();
    void editor_statusDecidesRoomNights();
    void editor_discardQuestion_data();
    void editor_discardQuestion();
    void editor_lineButtonsFollowSelection();
    void editor_roomTakenMeanwhileIsRefusedAndKeepsDialog();
    void editor_changeAtAnotherDeskIsNeverOverwritten_data();
    void editor_changeAtAnotherDeskIsNeverOverwritten();
};

void TestReservationEdit::roomPicker_offersFreeRoomsNotOnLines_data()
{
    // checkInOffset is the picker's check-in in days from today, filter is typed before loading,
    // and offered is the exact list of room names expected in order; check-out is always today +
    // 3.
    QTest::addColumn<int>("checkInOffset");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("offered");

    // 101 is on a line; 102 is held by another reservation for tomorrow;
    // 103 is held by the reservation being edited.
    QTest::newRow("stay ahead: other reservation's room left out, own offered")
        << 1 << QString() << QStringList{"103", "104"};
    // With check-in yesterday, 102 is offered although another reservation holds it tomorrow,
    // while 101 stays out because it is on a line.
    QTest::newRow("stay began in the past: no room left out for being held")
        << -1 << QString() << QStringList{"102", "103", "104"};
    // No row matches, so OK stays disabled and the double-click below leaves chosen without an ID.
    QTest::newRow("filter matching nothing") << 1 << QStringLiteral("zzz") << QStringList();
}

void TestReservationEdit::roomPicker_offersFreeRoomsNotOnLines()
{
    QFETCH(int, checkInOffset);
    QFETCH(QString, filter);
    QFETCH(QStringList, offered);
    TSession session;
    // Another reservation holds 102 for the single night of today + 1.
    session.Book({"102"}, Today().addDays(1), Today().addDays(2));
    // The edited reservation holds 103 for today + 1 and + 2; its ID goes to the picker so these
    // nights do not count against 103.
    const TReservation own = session.Book({"103"}, Today().addDays(1), Today().addDays(3));
    TReservationRoomGuestList lines;
    lines.Add(session.Line("101", 50));

    TRoom chosen;
    TRoomSelectForm picker;
    // For the first row the stay runs from today + 1 to today + 3, which overlaps 102's night, so
    // 102 is left out; 101 is left out through lines.
    picker.InitDialog(chosen, own.ID(), Today().addDays(checkInOffset), Today().addDays(3), lines);
    QAbstractItemModelTester tester(picker.Grid()->DataSource(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    Child<QLineEdit>(picker, "edtFilter")->setText(filter);
    // The filter is set first and the query is then run directly, without the delay the next test
    // waits for.
    Child<QAction>(picker, "QueryAction")->trigger();

    QCOMPARE(Shown(*picker.Grid()), offered);
    // OK is enabled only while at least one room is listed.
    QCOMPARE(Enabled(picker, "btnOK"), !offered.isEmpty());
    // Each room shows its type and the rate a line would take.
    for (int row = 0; row < offered.size(); ++row) {
        // Cells are read through the view's model, and any column may hold the type or the rate,
        // so the check only asks that some cell of the row holds each; $50.00 is the rate in the
        // session's money format.
        const QAbstractItemModel* shown = picker.Grid()->View()->model();
        QStringList cells;
        for (int column = 0; column < shown->columnCount(); ++column)
            cells << shown->index(row, column).data().toString();
        QVERIFY2(cells.contains(QStringLiteral("Double")) && cells.contains(QStringLiteral("$50.00")),
                 qPrintable(cells.join(QLatin1Char('|'))));
    }
    // The signal is sent with row -1, yet chosen gets a room exactly when rooms are listed, so the
    // current row is picked and an empty grid leaves chosen as it was.
    emit picker.Grid()->RecordDoubleClicked(-1); // a double-click on an empty grid does nothing harmful
    QCOMPARE(chosen.ID().isEmpty(), offered.isEmpty());
}

void TestReservationEdit::roomPicker_loadsAfterInputDelayAndArrowsMoveInGrid()
{
    TSession session;
    TReservationRoomGuestList lines;
    TRoom chosen;
    TRoomSelectForm picker;
    // An empty own ID, a one-night stay from today, no lines and no bookings, so all four rooms
    // qualify.
    picker.InitDialog(chosen, QString(), Today(), Today().addDays(1), lines);
    picker.show();
    // Right after show the grid is still empty; QTRY waits up to 3000 ms for the delayed load of
    // four rooms.
    QCOMPARE(picker.Grid()->RecordCount(), 0); // nothing until the delay has passed
    QTRY_COMPARE_WITH_TIMEOUT(picker.Grid()->RecordCount(), 4, 3000);

    auto* filter = Child<QLineEdit>(picker, "edtFilter");
    // Arrow keys typed in the filter box move the grid's current row: 101, then Down to 102, Down
    // to 103 and Up back to 102.
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Up);
    // The typed digits go into the filter text, and OK is clicked at once, before any delayed
    // reload, so 102 is still the current row.
    QTest::keyClicks(filter, "10");
    QCOMPARE(filter->text(), QStringLiteral("10"));
    Click(picker, "btnOK");
    QCOMPARE(chosen.Name(), QStringLiteral("102"));
}

void TestReservationEdit::roomGuestEditor_pickSetsRoomAndRateAndOKGivesFreshID()
{
    TSession session;
    TReservationRoomGuestList lines;
    TReservationRoomGuest line;
    TReservationRoomGuestEditForm editor;
    // A new, empty line for a stay from today to today + 2; the guest name starts as No Name, and
    // OK stays disabled until a room is picked.
    editor.InitDialog(line, lines, Today(), Today().addDays(2));
    editor.show();
    QCOMPARE(editor.windowTitle(), QStringLiteral("Add Room-Guest"));
    QCOMPARE(Child<QLineEdit>(editor, "edtGuestName")->text(), QStringLiteral("No Name"));
    QVERIFY(!Enabled(editor, "btnOK"));

    // The driver runs PickFirst on the RoomSelectForm that btnRoom opens; with no lines and no
    // bookings its first row is 101.
    TModalDriver picker(QStringLiteral("RoomSelectForm"), PickFirst);
    Click(editor, "btnRoom");
    QVERIFY(picker.Ran());
    QCOMPARE(line.Room(), QStringLiteral("101"));
    QCOMPARE(line.RoomID(), session.Rooms.value(QStringLiteral("101")).ID());
    // The line takes the rate of 101's type, 50, and the type name fills edtRoomType.
    QCOMPARE(line.Rate(), 50.0);
    QCOMPARE(Child<QLineEdit>(editor, "edtRoomType")->text(), QStringLiteral("Double"));
    QVERIFY(Enabled(editor, "btnOK"));

    // A name of spaces only disables OK, but a name with spaces around it is kept as typed, as the
    // check of GuestName below shows.
    Child<QLineEdit>(editor, "edtGuestName")->setText(QStringLiteral("   "));
    QVERIFY(!Enabled(editor, "btnOK"));
    Child<QLineEdit>(editor, "edtGuestName")->setText(QStringLiteral(" Ann Lee "));
    Child<QSpinBox>(editor, "edtAdultNum")->setValue(2);
    Click(editor, "btnOK");
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(line.GuestName(), QStringLiteral(" Ann Lee "));
    QCOMPARE(line.AdultNum(), 2);
    // OK gives the line an ID of 38 characters.
    QCOMPARE(line.ID().size(), 38);

    // Editing gives a fresh ID again.
    const QString firstId = line.ID();
    // The same line opened again is titled Edit Room-Guest, and OK without any change still
    // replaces its ID.
    TReservationRoomGuestEditForm again;
    again.InitDialog(line, lines, Today(), Today().addDays(2));
    QCOMPARE(again.windowTitle(), QStringLiteral("Edit Room-Guest"));
    Click(again, "btnOK");
    QVERIFY(line.ID() != firstId);
}

void TestReservationEdit::serviceEditor_totalFollowsRateAndQuantity()
{
    TSession session;
    // Breakfast at 12.5 is the first row of the service picker and Parking at 7.0 the second.
    session.Hotel.Service(QStringLiteral("Breakfast"), 12.5, QStringLiteral("Food"));
    session.Hotel.Service(QStringLiteral("Parking"), 7.0, QStringLiteral("Food"));
    TReservationService line;
    TReservationServiceEditForm editor;
    editor.InitDialog(line);
    editor.show();
    // Without a stay, a new service line is dated today.
    QCOMPARE(DateIn(editor, "edtServiceTime"), Today());
    QVERIFY(!Enabled(editor, "btnOK"));

    TModalDriver picker(QStringLiteral("ServiceSelectForm"), PickFirst);
    Click(editor, "btnService");
    QVERIFY(picker.Ran());
    QCOMPARE(line.Service(), QStringLiteral("Breakfast"));
    Child<QSpinBox>(editor, "edtQuantity")->setValue(3);
    // Total is rate times quantity: 12.5 × 3 = 37.5, then 12.5 × 4 = 50.
    QCOMPARE(Money(editor, "edtTotal"), 37.5);
    Child<QSpinBox>(editor, "edtQuantity")->setValue(4);
    QCOMPARE(Money(editor, "edtTotal"), 50.0);

    // Another service replaces the rate; the quantity stays.
    TModalDriver second(QStringLiteral("ServiceSelectForm"), [](QDialog& dialog) {
        Child<QAction>(dialog, "QueryAction")->trigger();
        // Down from the filter box moves to the second row, Parking.
        QTest::keyClick(Child<QLineEdit>(dialog, "edtFilter"), Qt::Key_Down);
        Click(dialog, "btnOK");
    });
    Click(editor, "btnService");
    QVERIFY(second.Ran());
    QCOMPARE(line.Service(), QStringLiteral("Parking"));

    // A letter typed into Service opens the picker with that letter as its filter.
    QString filter;
    // This driver only reads the filter the picker opened with and presses nothing, so the service
    // stays Parking.
    TModalDriver typed(QStringLiteral("ServiceSelectForm"),
                       [&](QDialog& dialog) { filter = Child<QLineEdit>(dialog, "edtFilter")->text(); });
    // The picker is waited for with QTRY_VERIFY rather than checked at once; Key_B without a
    // modifier types a lower-case b.
    QTest::keyClick(Child<QLineEdit>(editor, "edtService"), Qt::Key_B);
    QTRY_VERIFY(typed.Ran());
    QCOMPARE(filter, QStringLiteral("b"));
    // Parking's 7 times the kept quantity 4 gives 28.
    QCOMPARE(Money(editor, "edtTotal"), 28.0);
    Click(editor, "btnOK");
    QCOMPARE(line.Quantity(), 4);
    QCOMPARE(line.Total(), 28.0);
    // The line stores the service time as the SQL text of the day.
    QCOMPARE(line.ServiceTime(), tmStr::DateToSqlText(Today()));
    QCOMPARE(line.ID().size(), 38);
}

void TestReservationEdit::editor_numbersNewReservationsAndCancelWritesNothing()
{
    TSession session;
    // The program's clock, not the system's, gives the day of the code and the dates.
    SetClockForTesting(QDateTime(QDate(2031, 7, 4), QTime(23, 10)));
    const QString day = QStringLiteral("20310704");
    QCOMPARE(Today(), QDate(2031, 7, 4));
    QStringList codes;
    // Three new editors, each cancelled; the counter still advances 0001, 0002, 0003 although no
    // reservation row exists, so the number is not taken from saved reservations.
    for (int i = 0; i < 3; ++i) {
        TReservation reservation;
        auto editor = session.OpenEditor(reservation);
        codes << Child<QLineEdit>(*editor, "edtCode")->text();
        if (i == 0) {
            // Defaults of a new reservation: a one-night stay from today, booked today, Pending,
            // no car, a zero final total, and OK already enabled.
            QCOMPARE(editor->windowTitle(), QStringLiteral("Add Reservation"));
            QCOMPARE(DateIn(*editor, "edtCheckInDate"), Today());
            QCOMPARE(DateIn(*editor, "edtCheckOutDate"), Today().addDays(1));
            QCOMPARE(Whole(*editor, "edtDayNum"), 1);
            QCOMPARE(DateIn(*editor, "edtBookTime"), Today());
            QCOMPARE(Child<QComboBox>(*editor, "cbbStatus")->currentText(), QStringLiteral("Pending"));
            QCOMPARE(Child<QComboBox>(*editor, "cbbHasCar")->currentText(), QStringLiteral("No"));
            QCOMPARE(Money(*editor, "edtFinalTotal"), 0.0);
            QVERIFY(Enabled(*editor, "btnOK"));
        }
        Click(*editor, "btnCancel");
    }
    QCOMPARE(codes, QStringList({day + "0001", day + "0002", day + "0003"}));
    QCOMPARE(session.Count("Reservation"), 0);
}

void TestReservationEdit::editor_workedMoneyExampleIsSavedInOneGo()
{
    TSession session;
    // Breakfast at 15 is the only service, so PickFirst picks it.
    session.Hotel.Service(QStringLiteral("Breakfast"), 15);

    TReservation reservation;
    // A stay from today + 1 to today + 4 is 3 nights, with two lines at 50 and 70.
    reservation.SetCheckInDate(tmStr::DateToSqlText(Today().addDays(1)));
    reservation.SetCheckOutDate(tmStr::DateToSqlText(Today().addDays(4)));
    TReservationRoomGuestList lines;
    lines.Add(session.Line("101", 50));
    lines.Add(session.Line("102", 70));
    auto editor = session.OpenEditor(reservation, &lines);
    QCOMPARE(Whole(*editor, "edtDayNum"), 3);
    QCOMPARE(Whole(*editor, "edtRoomNum"), 2);

    // Both drivers are set up before btnServiceAdd, because the line editor opens the service
    // picker from inside its own dialog; quantity 2 is set before the service is picked.
    TModalDriver lineEditor(QStringLiteral("ReservationServiceEditForm"), [](QDialog& dialog) {
        Child<QSpinBox>(dialog, "edtQuantity")->setValue(2);
        Click(dialog, "btnService");
        Click(dialog, "btnOK");
    });
    TModalDriver picker(QStringLiteral("ServiceSelectForm"), PickFirst);
    Click(*editor, "btnServiceAdd");
    QVERIFY(lineEditor.Ran());
    QVERIFY(picker.Ran());
    // A new service is delivered on the stay's first day unless told otherwise.
    QCOMPARE(editor->Services().Items(0)->ServiceTime(), tmStr::DateToSqlText(Today().addDays(1)));

    Child<QDoubleSpinBox>(*editor, "edtDiscount")->setValue(40);
    Child<QDoubleSpinBox>(*editor, "edtTax")->setValue(19.5);
    Child<QDoubleSpinBox>(*editor, "edtPaid")->setValue(100);
    // Room total (50 + 70) × 3 nights = 360; service total 15 × 2 = 30; total 390.
    QCOMPARE(reservation.RoomTotal(), 360.0);
    QCOMPARE(reservation.ServiceTotal(), 30.0);
    QCOMPARE(Money(*editor, "edtTotal"), 390.0);
    // Discount is subtracted and tax added as amounts: 390 - 40 + 19.5 = 369.5, and the balance
    // after paying 100 is 269.5.
    QCOMPARE(Money(*editor, "edtFinalTotal"), 369.5);
    QCOMPARE(Money(*editor, "edtBalance"), 269.5);
    QCOMPARE(reservation.Balance(), 269.5);

    // One OK writes everything: the reservation, 2 line rows, 2 rooms × 3 nights = 6 occupation
    // rows and 1 service row.
    Click(*editor, "btnOK");
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    QVERIFY(!reservation.ID().isEmpty());
    QCOMPARE(
        session.Db
            .Scalar(QStringLiteral("Select FinalTotal From Reservation Where ID = ?"), {reservation.ID()})
            .toDouble(),
        369.5);
    QCOMPARE(session.Count("ReservationRoomGuest"), 2);
    QCOMPARE(session.Count("RoomOccupation"), 6);
    QCOMPARE(session.Count("ReservationService"), 1);
}

void TestReservationEdit::editor_storedAmountsShownUnchanged()
{
    TSession session;
    // Room 101 at 50 for the nights of today + 1 and + 2, so the total is 100.
    TReservation stored = session.Book({"101"}, Today().addDays(1), Today().addDays(3));
    stored.SetDiscount(10.125); // more decimals than shown: never rounded unless typed over
    stored.SetTax(5);
    stored.SetPaid(50);
    FrameManager->SaveReservation(stored);

    TReservation copy;
    // The editor works on a copy; stored keeps the ID that the checks after OK read.
    copy.CopyFrom(stored);
    auto editor = session.OpenEditor(copy);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Edit Reservation"));
    QCOMPARE(Money(*editor, "edtDiscount"), 10.125);
    QCOMPARE(Money(*editor, "edtTax"), 5.0);
    QCOMPARE(Money(*editor, "edtPaid"), 50.0);
    QCOMPARE(Money(*editor, "edtTotal"), 100.0); // one room at 50 for 2 nights
    // 100 - 10.125 + 5 = 94.875, and 94.875 - 50 paid leaves 44.875.
    QCOMPARE(Money(*editor, "edtFinalTotal"), 94.875);
    QCOMPARE(Money(*editor, "edtBalance"), 44.875);
    QCOMPARE(copy.Discount(), 10.125);
    QCOMPARE(Child<TDataGrid>(*editor, "RoomGuestTable")->RecordCount(), 1);
    auto* balance = Child<TMoneyEdit>(*editor, "edtBalance");
    // The balance text colour before any change, checked to be something other than red.
    const QColor normal = balance->palette().color(QPalette::Text);
    QVERIFY(normal != QColor(Qt::red));

    // "100,5" is a hundred and a half in any locale, not 1005; the balance
    // that goes negative shows in red.
    auto* paid = Child<TMoneyEdit>(*editor, "edtPaid");
    paid->setFocus();
    paid->selectAll();
    QTest::keyClicks(paid, QStringLiteral("100,5"));
    // interpretText makes the box take the typed text now instead of on focus loss; the new
    // balance is 94.875 - 100.5 = -5.625.
    paid->interpretText();
    QCOMPARE(Money(*editor, "edtPaid"), 100.5);
    QCOMPARE(Money(*editor, "edtBalance"), -5.625);
    QCOMPARE(balance->palette().color(QPalette::Text), QColor(Qt::red));

    Click(*editor, "btnOK");
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    // Reads one numeric column of the stored reservation by its ID; column names come only from
    // the literals below.
    const auto storedValue = [&](const char* column) {
        return session.Db
            .Scalar(QStringLiteral("Select %1 From Reservation Where ID = ?").arg(QLatin1String(column)),
                    {stored.ID()})
            .toDouble();
    };
    // The discount, never typed over, is saved as 10.125, not as the fewer decimals shown.
    QCOMPARE(storedValue("Discount"), 10.125);
    QCOMPARE(storedValue("Paid"), 100.5);
    QCOMPARE(storedValue("Balance"), -5.625);
}

void TestReservationEdit::editor_singleCellGivesZeroNights()
{
    TSession session;
    TReservation reservation;
    // Check-out equals check-in on loading; unlike typing check-out onto check-in, which pushes it
    // a day on, the stay is kept at 0 nights, so the line's room counts but its total is 0.
    reservation.SetCheckInDate(tmStr::DateToSqlText(Today().addDays(2)));
    reservation.SetCheckOutDate(reservation.CheckInDate());
    TReservationRoomGuestList lines;
    lines.Add(session.Line("101", 50));
    auto editor = session.OpenEditor(reservation, &lines);
    QCOMPARE(Whole(*editor, "edtDayNum"), 0);
    QCOMPARE(Whole(*editor, "edtRoomNum"), 1);
    QCOMPARE(reservation.RoomTotal(), 0.0);
    QCOMPARE(Money(*editor, "edtTotal"), 0.0);
}

void TestReservationEdit::editor_dateRules_data()
{
    // input names the date editor changed, moveTo is the day set in it, checkIn and checkOut the
    // days that result, all counted from today, and rooms the kept room names, sorted.
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("checkIn");
    QTest::addColumn<int>("checkOut");
    QTest::addColumn<QStringList>("rooms");

    // The stored stay is today to today + 2 in rooms 101 and 102 (days from
    // today); another reservation holds 102 on the night of today + 3.
    const QStringList both{"101", "102"};
    // A past check-in is set back to today and check-out stays at today + 2.
    QTest::newRow("check-in yesterday is set back to today")
        << "edtCheckInDate" << -1 << 0 << 2 << both;
    QTest::newRow("check-in tomorrow, inside the own nights") << "edtCheckInDate" << 1 << 1 << 2 << both;
    // Check-in on today + 2 pushes check-out to + 3; the one night, + 2, is still free for 102.
    QTest::newRow("check-in onto check-out pushes check-out, still free")
        << "edtCheckInDate" << 2 << 2 << 3 << both;
    // Check-in on today + 3 gives the night of + 3, which the other reservation holds in 102, so
    // 102's line is removed.
    QTest::newRow("check-in onto the taken night drops its room")
        << "edtCheckInDate" << 3 << 3 << 4 << QStringList{"101"};
    QTest::newRow("check-in past the taken night keeps both") << "edtCheckInDate" << 5 << 5 << 6 << both;
    QTest::newRow("check-out onto check-in is pushed a day on") << "edtCheckOutDate" << 0 << 0 << 1 << both;
    QTest::newRow("check-out up to the taken night keeps both") << "edtCheckOutDate" << 3 << 0 << 3 << both;
    // Check-out on today + 4 adds the night of + 3, which 102 cannot have.
    QTest::newRow("check-out past the taken night drops its room")
        << "edtCheckOutDate" << 4 << 0 << 4 << QStringList{"101"};
}

void TestReservationEdit::editor_dateRules()
{
    QFETCH(QString, input);
    QFETCH(int, moveTo);
    QFETCH(int, checkIn);
    QFETCH(int, checkOut);
    QFETCH(QStringList, rooms);
    TSession session;
    // The edited stay holds 101 and 102 for today and today + 1; the other reservation holds 102
    // for the night of + 3.
    TReservation stored = session.Book({"101", "102"}, Today(), Today().addDays(2));
    session.Book({"102"}, Today().addDays(3), Today().addDays(4));
    TReservationServiceList services; // one child in 101, so that the sum shows which line went
    TReservationRoomGuestList lines;
    // The stored lines are read back and saved again with one child on 101's line, so the
    // reservation's child count shows whether that line survived; 101 is kept in every row.
    FrameManager->GetReservationRoomGuests(lines, stored.ID());
    for (int i = 0; i < lines.Count(); ++i)
        lines.Items(i)->SetChildNum(lines.Items(i)->Room() == QStringLiteral("101") ? 1 : 0);
    FrameManager->SaveReservationWithLines(stored, lines, services);
    TReservation copy;
    copy.CopyFrom(stored);
    auto editor = session.OpenEditor(copy);
    // 2 rooms × 50 × 2 nights = 200.
    QCOMPARE(copy.RoomTotal(), 200.0);

    // Records the information message a removed room gives when the date changes.
    TMessageRecorder messages;
    Child<TDateEdit>(*editor, qPrintable(input))->setDate(Today().addDays(moveTo));

    QCOMPARE(DateIn(*editor, "edtCheckInDate"), Today().addDays(checkIn));
    QCOMPARE(DateIn(*editor, "edtCheckOutDate"), Today().addDays(checkOut));
    // Nights are check-out minus check-in; for the check-out + 4 row that is 4 nights, one room,
    // and a total of 50 × 4 = 200.
    QCOMPARE(Whole(*editor, "edtDayNum"), checkOut - checkIn);
    QCOMPARE(Whole(*editor, "edtRoomNum"), rooms.size());
    // The message names the taken night as SQL date text, and appears only when a room was
    // dropped.
    const QStringList removed =
        rooms.size() == 2 ? QStringList()
                          : QStringList{QStringLiteral("Room 102 is taken on %1 and was removed")
                                            .arg(tmStr::DateToSqlText(Today().addDays(3)))};
    QCOMPARE(messages.Texts(EMessageKind::Information), removed);
    auto* grid = Child<TDataGrid>(*editor, "RoomGuestTable");
    QCOMPARE(grid->RecordCount(), rooms.size());
    QStringList shown;
    for (int row = 0; row < grid->RecordCount(); ++row)
        shown << grid->DataSource()->index(row, 0).data().toString();
    shown.sort(); // the stored lines come in no set order
    QCOMPARE(shown, rooms);
    // Each line carries one adult, so adults equal the kept lines.
    QCOMPARE(copy.AdultNum(), rooms.size());
    QCOMPARE(copy.ChildNum(), 1);
    QCOMPARE(Money(*editor, "edtTotal"), rooms.size() * 50.0 * (checkOut - checkIn));

    // The stay saves with the kept lines only.
    Click(*editor, "btnOK");
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    // The other reservation's one line is always counted too, hence the + 1; the occupation count
    // is only this stay's, rooms times nights.
    QCOMPARE(session.Count("ReservationRoomGuest"), rooms.size() + 1);
    QCOMPARE(session.Db.Scalar(QStringLiteral("Select count(*) From RoomOccupation Where ReservationID = ?"),
                               {stored.ID()})
                 .toInt(),
             rooms.size() * (checkOut - checkIn));
}

void TestReservationEdit::editor_statusDecidesRoomNights_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("nights");
    // Confirmed keeps 101's two nights of today + 1 and + 2; cancelled stores none.
    QTest::newRow("confirmed holds its room nights") << int(StatusConfirmed) << 2;
    QTest::newRow("cancel frees the rooms") << int(StatusCancel) << 0;
}

void TestReservationEdit::editor_statusDecidesRoomNights()
{
    QFETCH(int, status);
    QFETCH(int, nights);
    TSession session;
    TReservation stored = session.Book({"101"}, Today().addDays(1), Today().addDays(3));
    TReservation copy;
    copy.CopyFrom(stored);
    auto editor = session.OpenEditor(copy);
    // The combo's index is taken to equal the status value, and the stored Status column is
    // checked against the same number.
    Child<QComboBox>(*editor, "cbbStatus")->setCurrentIndex(status);
    Click(*editor, "btnOK");
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    QCOMPARE(session.Count("RoomOccupation"), nights);
    QCOMPARE(session.Count("Reservation"), 1);
    QCOMPARE(session.Db.Scalar(QStringLiteral("Select Status From Reservation")).toInt(), status);
}

void TestReservationEdit::editor_discardQuestion_data()
{
    // change names the one edit made before Cancel, and asked tells whether Cancel should raise
    // the discard question.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asked");
    QTest::newRow("nothing changed") << "none" << false;
    QTest::newRow("a name typed") << "name" << true;
    // Typing a name and clearing it again returns the field to what it showed, and then no
    // question is asked.
    QTest::newRow("a name typed and taken back") << "name back" << false;
    QTest::newRow("an amount paid") << "paid" << true;
    QTest::newRow("a room line deleted") << "line" << true;
    QTest::newRow("the status chosen") << "status" << true;
}

// Cancel and Escape on a changed reservation ask first; No keeps the dialog
// and every input, Yes discards.
void TestReservationEdit::editor_discardQuestion()
{
    QFETCH(QString, change);
    QFETCH(bool, asked);
    TSession session;
    TReservation stored = session.Book({"101"}, Today().addDays(1), Today().addDays(3));
    TReservation copy;
    copy.CopyFrom(stored);
    auto editor = session.OpenEditor(copy);
    auto* firstName = Child<QLineEdit>(*editor, "edtFirstName");
    if (change.startsWith(QLatin1String("name"))) {
        QTest::keyClicks(firstName, QStringLiteral("Ann"));
        if (change.endsWith(QLatin1String("back")))
            firstName->clear();
    } else if (change == QLatin1String("paid")) {
        Child<QDoubleSpinBox>(*editor, "edtPaid")->setValue(20);
    } else if (change == QLatin1String("line")) {
        // This recorder answers yes to the delete question and ends with the branch, before the
        // discard check.
        TMessageRecorder yes(true);
        Click(*editor, "btnRoomGuestDelete");
    } else if (change == QLatin1String("status")) {
        Child<QComboBox>(*editor, "cbbStatus")->setCurrentIndex(StatusConfirmed);
    }
    const QString shownName = firstName->text();

    // Answers No to the discard question.
    TMessageRecorder no(false);
    Click(*editor, "btnCancel");
    QCOMPARE(no.Texts(EMessageKind::Question),
             asked ? QStringList{"Discard the changes to this reservation?"} : QStringList());
    // Without a change Cancel closes at once; with one, No keeps the dialog open.
    QCOMPARE(editor->isVisible(), asked);
    if (!asked)
        return;
    QCOMPARE(firstName->text(), shownName);
    // Escape raises the same question, so it is the second message, and No again keeps the dialog.
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    QCOMPARE(no.Messages.size(), 2);
    QVERIFY(editor->isVisible());
    no.Answer = true;
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QCOMPARE(editor->result(), int(QDialog::Rejected));
    // After Yes nothing is written: even in the deleted-line row the stored line is still there.
    QCOMPARE(session.Count("ReservationRoomGuest"), 1);
}

void TestReservationEdit::editor_lineButtonsFollowSelection()
{
    TSession session;
    TReservation reservation;
    reservation.SetCheckInDate(tmStr::DateToSqlText(Today().addDays(1)));
    reservation.SetCheckOutDate(tmStr::DateToSqlText(Today().addDays(2)));
    TReservationRoomGuestList lines;
    lines.Add(session.Line("101", 50));
    auto editor = session.OpenEditor(reservation, &lines);
    // A new reservation with one line has a current room-guest row, so its Edit button is on,
    // while there is no service row to edit.
    QVERIFY(Enabled(*editor, "btnRoomGuestEdit"));
    QVERIFY(!Enabled(*editor, "btnServiceEdit"));

    // Editing and cancelling leaves the line as it was.
    TModalDriver cancelled(QStringLiteral("ReservationRoomGuestEditForm"), [](QDialog& dialog) {
        Child<QLineEdit>(dialog, "edtGuestName")->setText(QStringLiteral("Changed"));
        Click(dialog, "btnCancel");
    });
    Click(*editor, "btnRoomGuestEdit");
    QVERIFY(cancelled.Ran());
    QCOMPARE(editor->RoomGuests().Items(0)->GuestName(), QStringLiteral("No Name"));

    // Answers yes to the delete question.
    TMessageRecorder answers(true);
    Click(*editor, "btnRoomGuestDelete");
    QCOMPARE(answers.Texts(EMessageKind::Question),
             QStringList{QStringLiteral("Are you sure you want to delete this room-guest?")});
    QCOMPARE(editor->RoomGuests().Count(), 0);
    // With no line left, Edit and Delete are disabled and the room count drops to 0.
    QVERIFY(!Enabled(*editor, "btnRoomGuestEdit"));
    QVERIFY(!Enabled(*editor, "btnRoomGuestDelete"));
    QCOMPARE(Whole(*editor, "edtRoomNum"), 0);
}

void TestReservationEdit::editor_roomTakenMeanwhileIsRefusedAndKeepsDialog()
{
    TSession session;
    TReservation reservation;
    // A new reservation for today + 1 and + 2 in 101, not yet saved.
    reservation.SetCheckInDate(tmStr::DateToSqlText(Today().addDays(1)));
    reservation.SetCheckOutDate(tmStr::DateToSqlText(Today().addDays(3)));
    TReservationRoomGuestList lines;
    lines.Add(session.Line("101", 50));
    auto editor = session.OpenEditor(reservation, &lines);
    Child<QLineEdit>(*editor, "edtLastName")->setText(QStringLiteral("Lee"));

    // Another desk books the same room for the second night.
    const TReservation other = session.Book({"101"}, Today().addDays(2), Today().addDays(3));

    TMessageRecorder messages;
    // The save is refused with one error that names 101; the dialog stays open, Rejected, with its
    // inputs and its line.
    Click(*editor, "btnOK");
    const QStringList errors = messages.Texts(EMessageKind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("101")), qPrintable(errors.first()));
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->result(), int(QDialog::Rejected));
    QCOMPARE(Child<QLineEdit>(*editor, "edtLastName")->text(), QStringLiteral("Lee"));
    QCOMPARE(editor->RoomGuests().Count(), 1);
    // Nothing of this reservation is written: it still has no ID, and the database holds only the
    // other booking's 1 reservation, 1 line and 1 night.
    QVERIFY(reservation.ID().isEmpty());
    QCOMPARE(session.Count("Reservation"), 1);
    QCOMPARE(session.Count("ReservationRoomGuest"), 1);
    QCOMPARE(session.Count("RoomOccupation"), 1);

    // Once the room is free again, the same dialog saves.
    FrameManager->DeleteReservation(other.ID());
    // The same dialog now saves; the other reservation is filtered out by IsDelete = 0, and the 2
    // occupation rows are this stay's two nights.
    Click(*editor, "btnOK");
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    QCOMPARE(session.Db.Scalar(QStringLiteral("Select count(*) From Reservation Where IsDelete = 0")).toInt(),
             1);
    QCOMPARE(session.Count("RoomOccupation"), 2);
}

void TestReservationEdit::editor_changeAtAnotherDeskIsNeverOverwritten_data()
{
    // deleted says whether the other desk deleted the reservation or renamed it, and reload is the
    // answer this desk gives to the message.
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("reload");
    QTest::newRow("changed, keep my inputs") << false << false;
    QTest::newRow("changed, reload") << false << true;
    QTest::newRow("deleted") << true << true;
}

// Two desks opened one reservation; the other desk saved (or deleted) it
// first. This desk's OK writes nothing, says so, and offers the stored copy.
void TestReservationEdit::editor_changeAtAnotherDeskIsNeverOverwritten()
{
    QFETCH(bool, deleted);
    QFETCH(bool, reload);
    TSession session;
    TReservation mine = session.Book({"101"}, Today().addDays(1), Today().addDays(2));
    mine.SetLastName(QStringLiteral("Lee"));
    // The reservation is stored with LastName Lee before the editor opens on it.
    FrameManager->SaveReservation(mine);
    auto editor = session.OpenEditor(mine);
    Child<QLineEdit>(*editor, "edtLastName")->setText(QStringLiteral("Mine"));

    TReservation other;
    // A separate copy read fresh from the database plays the other desk, which saves or deletes
    // before this desk's OK.
    QVERIFY(FrameManager->GetReservation(other, mine.ID()));
    if (deleted) {
        FrameManager->DeleteReservation(other.ID());
    } else {
        other.SetLastName(QStringLiteral("Theirs"));
        FrameManager->SaveReservation(other);
    }

    // The recorder answers the one message with reload; a deleted reservation's message asks
    // nothing.
    TMessageRecorder messages(reload);
    Click(*editor, "btnOK");
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->result(), int(QDialog::Rejected));
    QCOMPARE(messages.Messages.size(), 1);
    const QString text = messages.Messages.first().Text;
    QVERIFY2(text.contains(deleted ? QStringLiteral("was deleted at another desk")
                                   : QStringLiteral("was changed at another desk")),
             qPrintable(text));
    // Only a change, not a deletion, ends with the question Reload it?.
    QCOMPARE(text.endsWith(QStringLiteral("Reload it?")), !deleted);

    const QString stored =
        session.Db.Scalar(QStringLiteral("Select LastName From Reservation Where ID = ? And IsDelete = 0"),
                          {mine.ID()})
            .toString();
    // The stored name is Theirs after a change; after deletion the query filtered on IsDelete = 0
    // finds no row and gives an empty string.
    QCOMPARE(stored, deleted ? QString() : QStringLiteral("Theirs"));
    // Only a reload after a change replaces this desk's Mine with Theirs; otherwise the typed name
    // stays.
    QCOMPARE(Child<QLineEdit>(*editor, "edtLastName")->text(),
             !deleted && reload ? QStringLiteral("Theirs") : QStringLiteral("Mine"));
    if (!deleted && reload) {
        // The reloaded copy carries the other desk's stamp: this desk's edit now saves.
        Child<QLineEdit>(*editor, "edtLastName")->setText(QStringLiteral("Both"));
        Click(*editor, "btnOK");
        QCOMPARE(editor->result(), int(QDialog::Accepted));
    }
}

// QTEST_MAIN creates the application and runs every test slot; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReservationEdit)
#include "tst_reservationedit.moc"
