// The room search centre on a fresh database: day columns reused and hidden,
// captions, and new reservations started from a block of chart cells.

#include "core/Clock.h"
#include "core/tmStr.h"
#include "data/DatabaseCreator.h"
#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "HotelFixture.h"
#include "ListenerLog.h"
#include "OpenSection.h"
#include "ProgramSession.h"
#include "records/ReservationChangeDSClasses.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "records/ReservationTotals.h"
#include "records/RoomDSClasses.h"
#include "records/RoomTypeDSClasses.h"
#include "reservations/ReservationEditFrm.h"
#include "reservations/RoomSearchSectionFrm.h"
#include "setup/AdminSectionFrm.h"
#include "shell/MainFrm.h"
#include "shell/SectionCatalog.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DateEdit.h"
#include "widgets/DialogUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridColor.h"
#include "widgets/grid/TapeChart.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSlider>
#include <QToolTip>
#include <QWheelEvent>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace {

// All chart dates count from ClockToday(); day column 1 is the first day shown, today when the
// section opens.
QDate Today()
{
    return ClockToday();
}

// The session starts with three rooms whose chart rows 0 to 2 match Rooms[0] to Rooms[2]. It also
// keeps a second, lazily made frame manager on its own connection, standing in for another front
// desk.
class TSession : public TProgramSession
{
public:
    // Rooms 101 to 103 of one type.
    TSession()
    {
        // One room type, "Single", at 40; the move tests use this as the nightly rate of each room
        // line.
        const TRoomType single = Hotel.RoomType(QStringLiteral("Single"), 40);
        // Names 101, 102 and 103 are stored in that order, and the tests reach them by index:
        // Rooms[1] is 102.
        for (const char* name : {"101", "102", "103"})
            Rooms << Hotel.Room(QLatin1String(name), single);
    }

    // Room 102 held by a guest for tomorrow night.
    TReservation BookSecondRoomTomorrow(int status = StatusPending)
    {
        // Room 102 is held from tomorrow to the day after, one night, which the chart shows in row
        // 1, day column 2.
        return Hotel.Book({Rooms[1]}, Today().addDays(1), Today().addDays(2), status, QStringLiteral("Ann"));
    }

    static TOpenSection<TRoomSearchSectionForm> Open() { return TOpenSection<TRoomSearchSectionForm>(); }

    // Another front desk on the same database books a room for tomorrow night.
    TReservation BookFromOtherDesk(int room, const QString& guest)
    {
        // The second connection and its manager are made once, on first use, and reused for later
        // bookings and deletions from the other desk.
        if (!m_otherDesk) {
            m_otherModule = Db.NewConnection();
            m_otherDesk = std::make_unique<TFrameManager>(*m_otherModule);
        }
        // Books through the other desk's manager, so the change reaches this desk's chart only
        // through its own refresh.
        return THotel(*m_otherDesk).Book({Rooms[room]}, Today().addDays(1), Today().addDays(2), StatusConfirmed, guest);
    }
    // Only valid after BookFromOtherDesk has made the manager.
    TFrameManager& OtherDesk() { return *m_otherDesk; }

    // Declared before Rooms and initialised before the constructor body runs, so the body can
    // already book and add rooms through it.
    THotel Hotel{*FrameManager};
    QList<TRoom> Rooms;

private:
    // Declared before m_otherDesk, so it is destroyed after it: the other desk's manager goes
    // before the connection it was built on.
    std::unique_ptr<TMainDataModule> m_otherModule;
    std::unique_ptr<TFrameManager> m_otherDesk;
};

// Only the To date changes, so From stays where the section put it, today at the start. A negative
// lastDay puts To before From.
void SetRange(TRoomSearchSectionForm& section, int lastDay)
{
    section.findChild<TDateEdit*>(QStringLiteral("edtTo"))->setDate(Today().addDays(lastDay));
    // Setting the date alone does not reload; the refresh rebuilds the day columns for the new
    // range.
    section.RefreshSection();
}

// Collects captions of visible columns only, so columns hidden after a shorter range do not count.
QStringList VisibleCaptions(TDataGrid& grid)
{
    QStringList captions;
    for (TGridColumn* column : grid.Columns()) {
        if (column->Visible())
            captions << column->Caption();
    }
    return captions;
}

// Selects the block of rows × day columns (day 1 = the first day shown).
void SelectBlock(TDataGrid& grid, int firstRow, int lastRow, int firstDay, int lastDay)
{
    QAbstractItemModel* model = grid.View()->model();
    // Column 0 is the room column and day k sits in column k. ClearAndSelect replaces any earlier
    // selection, so each call marks exactly one block.
    grid.View()->selectionModel()->select(
        QItemSelection(model->index(firstRow, firstDay), model->index(lastRow, lastDay)),
        QItemSelectionModel::ClearAndSelect);
}

struct TOpened
{
    // False when the section stopped before the editor appeared, for example when only room names
    // were marked.
    bool Ran = false;
    QStringList Rooms;
    QString CheckIn;
    QString CheckOut;
};

// Starts New Reservation and reads what the editor was given, then cancels it.
TOpened NewReservation(TRoomSearchSectionForm& section)
{
    TOpened opened;
    TModalDriver editor(QStringLiteral("ReservationEditForm"), [&opened](QDialog& dialog) {
        // The driver picks the dialog by the object name "ReservationEditForm", and the cast
        // assumes it is that form class.
        auto& form = static_cast<TReservationEditForm&>(dialog);
        for (int i = 0; i < form.RoomGuests().Count(); ++i)
            opened.Rooms << form.RoomGuests().Items(i)->Room();
        // Dates are stored as SQL text so they compare directly with tmStr::DateToSqlText of the
        // expected day.
        opened.CheckIn =
            tmStr::DateToSqlText(dialog.findChild<TDateEdit*>(QStringLiteral("edtCheckInDate"))->date());
        opened.CheckOut =
            tmStr::DateToSqlText(dialog.findChild<TDateEdit*>(QStringLiteral("edtCheckOutDate"))->date());
    });
    // Starts the booking the way the toolbar does, from the current selection.
    section.findChild<QAction*>(QStringLiteral("ReservationAction"))->trigger();
    opened.Ran = editor.Ran();
    return opened;
}


// The events a real double click delivers: press, release, double click,
// release. (QTest::mouseDClick leaves out the first release, which keeps a
// block-selecting view in its drag state.)
void DoubleClick(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    const QPointF local(at);
    // Sent by hand with the left button held; this is the double-click event QTest would otherwise
    // send without the first release before it.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, local, widget->mapToGlobal(local), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &doubleClick);
    // The last release ends the gesture, so the view leaves its drag state.
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class TestRoomSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }

    void dayCaption_dateAndWeekday();
    void columns_reusedAndHidden_data();
    void columns_reusedAndHidden();
    void toBeforeFrom_showsRoomColumnOnly();
    void markedBooking_nightsAndRoomsLeftOut_data();
    void markedBooking_nightsAndRoomsLeftOut();
    void newReservation_leavesOutOccupiedRooms_data();
    void newReservation_leavesOutOccupiedRooms();
    void newReservation_roomColumnAloneBooksNothing();
    void chart_showsGuestOfEachNight();
    void newReservation_savedShowsInChartAtOnce();
    void newReservation_asksAboutSetUpWithoutRooms_data();
    void newReservation_asksAboutSetUpWithoutRooms();
    void statusColors_oneCalmColourPerHeldStatus();
    void drawing_colorsBookedNightsByStatus_data();
    void drawing_colorsBookedNightsByStatus();
    void doubleClick_opensBookedReservation_data();
    void doubleClick_opensBookedReservation();
    void changesElsewhere_keepFocusedCellAndPeriodRead();
    void changesElsewhere_otherDesksBookingsShowWithinTwoSeconds();
    void keyboard_shiftArrowsExtendBlock_data();
    void keyboard_shiftArrowsExtendBlock();
    void preset_searchesAtOnce();
    void refresh_keepsFocusedRoomAndScrollPlace();
    void frozenRoomColumn_inSightAfterScrollingToLastDay();
    void compactRows_twentyRoomsAtScreenHeight768();
    void zoom_widthOfDaysKeptForNextRun();
    void bars_oneGapBetweenBackToBackStays();
    void bars_cutOnlyWhereTheStayGoesOn();
    void hoverCard_tellsTheStay();
    void move_acceptedOrRefused_data();
    void move_acceptedOrRefused();
    void move_undoRestoresExactlyOnce();
    void move_undoRefusedAfterChangeElsewhere();
    void move_byDraggingAskedFirst();
    void move_dragScrollsOnNearTheEdge();
    void move_byKeyboardCommand();
    void screenshot_chartWithBarsLegendAndToday();
};

void TestRoomSearch::dayCaption_dateAndWeekday()
{
    // The date in SQL form and the short weekday, split by a carriage return; 1 May 2024 is a
    // Wednesday.
    QCOMPARE(DayCaption(QDate(2024, 5, 1)), QStringLiteral("2024-05-01\rWed"));
    QCOMPARE(DayCaption(QDate(2024, 5, 5)), QStringLiteral("2024-05-05\rSun"));
}

void TestRoomSearch::columns_reusedAndHidden_data()
{
    // The number of days after today that the To date is set to.
    QTest::addColumn<int>("lastDay");
    // The number of day columns expected on show, lastDay + 1, since both ends count: 0 gives 1
    // and 365 gives 366.
    QTest::addColumn<int>("visibleDays");
    QTest::newRow("one day") << 0 << 1;
    QTest::newRow("a week") << 6 << 7;
    QTest::newRow("a leap of 366 days") << 365 << 366;
}

void TestRoomSearch::columns_reusedAndHidden()
{
    QFETCH(int, lastDay);
    QFETCH(int, visibleDays);
    TSession session;
    auto section = session.Open();
    TDataGrid& grid = *section->Grid();
    // One room column plus the seven days of the starting period.
    QCOMPARE(VisibleCaptions(grid).size(), 1 + 7); // "In 7 days" to start with

    // Widening to 365 first creates every day column, so the shorter range that follows must hide
    // columns rather than remove them.
    SetRange(*section, 365);
    SetRange(*section, lastDay);
    const QStringList captions = VisibleCaptions(grid);
    QCOMPARE(captions.size(), 1 + visibleDays);
    // The column count stays at 1 + 366 whatever the range.
    QCOMPARE(grid.Columns().size(), 1 + 366); // never removed
    QCOMPARE(captions.first(), QStringLiteral("Room/Bed"));
    // Header captions are DayCaption run through WithLineBreaks.
    QCOMPARE(captions.at(1), WithLineBreaks(DayCaption(Today())));
    QCOMPARE(captions.last(), WithLineBreaks(DayCaption(Today().addDays(lastDay))));
    // The rooms do not depend on the range: all three rows are always there.
    QCOMPARE(grid.RecordCount(), 3);
}

void TestRoomSearch::toBeforeFrom_showsRoomColumnOnly()
{
    TSession session;
    auto section = session.Open();
    // To is yesterday while From is today, so not a single day falls in the range.
    SetRange(*section, -1);
    QCOMPARE(VisibleCaptions(*section->Grid()), QStringList{QStringLiteral("Room/Bed")});
    // With no days there are no rows either, even though three rooms exist.
    QCOMPARE(section->Grid()->RecordCount(), 0);
}

// Rows from pictures of their nights: one text per room, "." a free night,
// any other letter a guest's night.
void FillChartRows(TRoomSearchList& rows, const QStringList& pictures)
{
    // IDs and names count up from 101 in picture order; the post-increment runs after both are
    // set, so each row's ID and name match.
    int number = 101;
    for (const QString& picture : pictures) {
        auto row = std::make_unique<TRoomSearch>();
        row->SetID(QString::number(number));
        row->SetName(QString::number(number++));
        for (QChar night : picture)
            row->GuestNames() << (night == QLatin1Char('.') ? QString() : QString(night));
        rows.Add(std::move(row));
    }
}

void TestRoomSearch::markedBooking_nightsAndRoomsLeftOut_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QList<int>>("records");
    // Column 3 is start + 2, for example 14 Dec + 2 = 16 Dec.
    QTest::addColumn<QList<int>>("columns"); // 0 the room column, k day k - 1
    QTest::addColumn<QDate>("checkIn");
    QTest::addColumn<QDate>("checkOut");
    QTest::addColumn<QList<int>>("booked");
    QTest::addColumn<QStringList>("leftOut");

    const QDate dec14(2026, 12, 14);
    const QStringList free = {"......", "......", "......"};
    // Column 3 is 16 Dec; the one night gives check-out on 17 Dec.
    QTest::newRow("one cell is one night")
        << dec14 << free << QList<int>{0} << QList<int>{3} << QDate(2026, 12, 16) << QDate(2026, 12, 17)
        << QList<int>{0} << QStringList();
    // Columns 3 to 5 are the nights of 16 to 18 Dec, so check-out is 19 Dec.
    QTest::newRow("three cells are three nights")
        << dec14 << free << QList<int>{0} << QList<int>{3, 4, 5} << QDate(2026, 12, 16) << QDate(2026, 12, 19)
        << QList<int>{0} << QStringList();
    // From 29 Nov, columns 2 to 4 are 30 Nov, 1 Dec and 2 Dec, and check-out is 3 Dec. The rooms
    // come back in the order given, 1 then 0.
    QTest::newRow("across a month end")
        << QDate(2026, 11, 29) << free << QList<int>{1, 0} << QList<int>{2, 3, 4} << QDate(2026, 11, 30)
        << QDate(2026, 12, 3) << QList<int>{1, 0} << QStringList();
    // 30 Dec, 31 Dec and 1 Jan, with check-out on 2 Jan.
    QTest::newRow("across the year end")
        << QDate(2026, 12, 30) << free << QList<int>{0} << QList<int>{1, 2, 3} << QDate(2026, 12, 30)
        << QDate(2027, 1, 2) << QList<int>{0} << QStringList();
    // From 19 Dec, columns 1 to 4 cover 19 to 22 Dec. Room 102 has "A" on its third night, 21 Dec,
    // so it is reported and dropped while 101 and 103 stay.
    QTest::newRow("block with a taken night leaves that room out")
        << QDate(2026, 12, 19) << QStringList{"......", "..A...", "......"} << QList<int>{0, 1, 2}
        << QList<int>{1, 2, 3, 4} << QDate(2026, 12, 19) << QDate(2026, 12, 23) << QList<int>{0, 2}
        << QStringList{"Room 102 is taken on 2026-12-21 and was left out"};
    // Only columns 1 and 5 are marked, but the stay runs from 19 to 23 Dec, check-out 24 Dec. That
    // span includes 21 Dec, which 101 holds, so 101 is left out even though that night is
    // unmarked.
    QTest::newRow("a night between two marked ones counts")
        << QDate(2026, 12, 19) << QStringList{"..A...", "......"} << QList<int>{0, 1} << QList<int>{1, 5}
        << QDate(2026, 12, 19) << QDate(2026, 12, 24) << QList<int>{1}
        << QStringList{"Room 101 is taken on 2026-12-21 and was left out"};
    // "A" is on day 3, 17 Dec, which is the check-out morning of nights 14 to 16 Dec, so the room
    // is kept.
    QTest::newRow("the night of the check-out day is not booked")
        << dec14 << QStringList{"...A.."} << QList<int>{0} << QList<int>{1, 2, 3} << dec14
        << QDate(2026, 12, 17) << QList<int>{0} << QStringList();
    // Both rooms are taken on 14 Dec and each gets its own message. The dates are still worked
    // out, but no room is booked.
    QTest::newRow("every room taken")
        << dec14 << QStringList{"A.....", "B....."} << QList<int>{0, 1} << QList<int>{1} << dec14
        << QDate(2026, 12, 15) << QList<int>{}
        << QStringList{"Room 101 is taken on 2026-12-14 and was left out",
                       "Room 102 is taken on 2026-12-14 and was left out"};
    // Only column 0 is marked, so there is no night at all; both dates are invalid and nothing is
    // reported.
    QTest::newRow("the room column alone marks no night")
        << dec14 << free << QList<int>{0, 1} << QList<int>{0} << QDate() << QDate() << QList<int>{}
        << QStringList();
    // Column 0 is ignored next to a night: column 2 alone gives 15 Dec, check-out 16 Dec.
    QTest::newRow("the room column beside nights adds none")
        << dec14 << free << QList<int>{0} << QList<int>{0, 2} << QDate(2026, 12, 15) << QDate(2026, 12, 16)
        << QList<int>{0} << QStringList();
}

void TestRoomSearch::markedBooking_nightsAndRoomsLeftOut()
{
    QFETCH(QDate, start);
    QFETCH(QStringList, pictures);
    QFETCH(QList<int>, records);
    QFETCH(QList<int>, columns);
    QFETCH(QDate, checkIn);
    QFETCH(QDate, checkOut);
    QFETCH(QList<int>, booked);
    QFETCH(QStringList, leftOut);
    TRoomSearchList rows;
    FillChartRows(rows, pictures);

    // Works on the rows alone, with no database or view, so the data rows fix the rule exactly.
    const TMarkedBooking booking = MarkedBooking(rows, start, records, columns);
    QCOMPARE(booking.CheckIn, checkIn);
    QCOMPARE(booking.CheckOut, checkOut);
    QCOMPARE(booking.RecordIndexes, booked);
    QCOMPARE(booking.LeftOut, leftOut);
}

void TestRoomSearch::newReservation_leavesOutOccupiedRooms_data()
{
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<int>("lastDay");
    QTest::addColumn<QStringList>("rooms");
    QTest::addColumn<int>("checkIn");
    QTest::addColumn<int>("checkOut");
    QTest::addColumn<QStringList>("told");

    // Day 1 is today; 102 is held tomorrow (day 2).
    const QString taken =
        QStringLiteral("Room 102 is taken on %1 and was left out").arg(tmStr::DateToSqlText(Today().addDays(1)));
    // Row 0, column 3: the night two days from today in room 101.
    QTest::newRow("one free cell: one night") << 0 << 3 << 3 << QStringList{"101"} << 2 << 3 << QStringList();
    // Columns 1 to 3 are today and the next two nights. 102 is held tomorrow, so it is left out
    // and reported.
    QTest::newRow("block over the occupied night")
        << 2 << 1 << 3 << QStringList{"101", "103"} << 0 << 3 << QStringList{taken};
    // Column 1 alone is tonight, before 102's held night, so all three rooms are offered.
    QTest::newRow("block before the occupied night")
        << 2 << 1 << 1 << QStringList{"101", "102", "103"} << 0 << 1 << QStringList();
}

void TestRoomSearch::newReservation_leavesOutOccupiedRooms()
{
    QFETCH(int, lastRow);
    QFETCH(int, firstDay);
    QFETCH(int, lastDay);
    QFETCH(QStringList, rooms);
    QFETCH(int, checkIn);
    QFETCH(int, checkOut);
    QFETCH(QStringList, told);
    TSession session;
    session.BookSecondRoomTomorrow();
    auto section = session.Open();
    SelectBlock(*section->Grid(), 0, lastRow, firstDay, lastDay);

    // Records the information messages shown while the editor is being prepared.
    TMessageRecorder messages;
    const TOpened opened = NewReservation(*section);
    QVERIFY(opened.Ran);
    QCOMPARE(messages.Texts(EMessageKind::Information), told);
    QCOMPARE(opened.Rooms, rooms);
    QCOMPARE(opened.CheckIn, tmStr::DateToSqlText(Today().addDays(checkIn)));
    QCOMPARE(opened.CheckOut, tmStr::DateToSqlText(Today().addDays(checkOut)));
}

// Room names alone mark no night: nothing opens, the user is told why.
void TestRoomSearch::newReservation_roomColumnAloneBooksNothing()
{
    TSession session;
    auto section = session.Open();
    // Rows 0 and 1 of the room column only.
    SelectBlock(*section->Grid(), 0, 1, 0, 0);
    TMessageRecorder messages;
    const TOpened opened = NewReservation(*section);
    QVERIFY(!opened.Ran);
    QCOMPARE(messages.Texts(EMessageKind::Information).size(), 1);
    // Exactly one message is shown, and it asks the user to mark nights.
    QVERIFY(messages.Texts(EMessageKind::Information).first().contains(QStringLiteral("mark the nights")));
}

void TestRoomSearch::chart_showsGuestOfEachNight()
{
    TSession session;
    session.BookSecondRoomTomorrow();
    auto section = session.Open();
    const QAbstractItemModel* model = section->Grid()->View()->model();
    // Row 1 is room 102; column 2 is tomorrow, where Ann's night appears, while today in column 1
    // stays empty.
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("102"));
    QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("Ann"));
    QCOMPARE(model->index(1, 1).data().toString(), QString());
    // Room 101 is free tomorrow, so only the booked room's cell shows a name.
    QCOMPARE(model->index(0, 2).data().toString(), QString());
}

void TestRoomSearch::newReservation_savedShowsInChartAtOnce()
{
    TSession session;
    auto section = session.Open();
    SelectBlock(*section->Grid(), 2, 2, 2, 4); // room 103, three nights from tomorrow
    // Clicking OK saves the reservation the editor opened with.
    TModalDriver editor(QStringLiteral("ReservationEditForm"), [](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
    });
    QTest::keyClick(section->Grid()->View(), Qt::Key_Return); // Enter books the chosen block
    QVERIFY(editor.Ran());
    const QAbstractItemModel* model = section->Grid()->View()->model();
    const QStringList nights = {model->index(2, 1).data().toString(), model->index(2, 2).data().toString(),
                                model->index(2, 3).data().toString(), model->index(2, 4).data().toString(),
                                model->index(2, 5).data().toString()};
    // Today and the check-out day around the three nights stay empty. The stay was saved without a
    // guest name, so its nights read "No Name".
    QCOMPARE(nights, QStringList({QString(), "No Name", "No Name", "No Name", QString()}));
}

// The refresh after another desk's change reads the period on show (not dates
// typed but not searched yet) and leaves the focus on its room and night.
void TestRoomSearch::changesElsewhere_keepFocusedCellAndPeriodRead()
{
    TSession session;
    auto section = session.Open();
    TDataGrid& grid = *section->Grid();
    QAbstractItemModel* model = grid.View()->model();
    // The first day's caption is noted so the test can see that the period on show was kept.
    const QString firstCaption = grid.Column(QStringLiteral("colDay1"))->Caption();
    // Row 2 (room 103), day column 5.
    grid.View()->setCurrentIndex(model->index(2, 5));
    // Typed but not searched; this must not move the chart.
    section->findChild<TDateEdit*>(QStringLiteral("edtFrom"))->setDate(Today().addDays(20));

    // Room 101 (record 0) tomorrow, booked on the other connection.
    session.BookFromOtherDesk(0, QStringLiteral("Bob"));
    section->RefreshAfterChangesElsewhere();

    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Bob"));
    // Day 1 still has its old caption, so the reload read the period on show and not the typed
    // From date.
    QCOMPARE(grid.Column(QStringLiteral("colDay1"))->Caption(), firstCaption);
    QCOMPARE(grid.FocusedRecordIndex(), 2);
    QCOMPARE(grid.View()->currentIndex().column(), 5);
}

// Two desks on one server: the chart on show at one desk follows the other
// desk's bookings and deletions by itself, but waits while a dialog is open.
void TestRoomSearch::changesElsewhere_otherDesksBookingsShowWithinTwoSeconds()
{
    // The other desk's changes are heard only on a PostgreSQL server; elsewhere the test is
    // skipped.
    if (!TestOnPostgres())
        QSKIP("one desk alone on the embedded engine: nothing to hear");
    TSession session;
    // The whole main window is used so that its own refresh timer drives the chart.
    auto form = std::make_unique<TMainForm>(ProgramSections(), session.ConfigFile());
    form->Open();
    // The section shown first must be the room chart, or the test fails here.
    auto* chart = dynamic_cast<TRoomSearchSectionForm*>(form->SectionOnShow());
    QVERIFY(chart);
    const QAbstractItemModel* model = chart->Grid()->View()->model();

    const TReservation booked = session.BookFromOtherDesk(2, QStringLiteral("Bob"));
    // Polls for up to 2 seconds until the other desk's booking shows in room 103 tomorrow, with no
    // refresh called by the test.
    QTRY_COMPARE_WITH_TIMEOUT(model->index(2, 2).data().toString(), QStringLiteral("Bob"), 2000);

    // Deleted on close, so reject on the last lines frees it; open() shows it without blocking the
    // test.
    auto* dialog = new QDialog(form.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // The notice of the delete arrives and its refresh comes due while the
    // dialog is open: the refresh waits, the timer armed again.
    auto* refresh = Child<QTimer>(*form, "ChangesElsewhereTimer");
    QSignalSpy due(refresh, &QTimer::timeout);
    session.OtherDesk().DeleteReservation(booked.ID());
    // Waits for the timer to come due while the dialog is still open.
    QTRY_VERIFY_WITH_TIMEOUT(!due.isEmpty(), 2000);
    // Still active after it came due: the refresh was put off and the timer armed again.
    QVERIFY(refresh->isActive());
    // Bob is still shown, which proves the refresh did not run under the dialog.
    QCOMPARE(model->index(2, 2).data().toString(), QStringLiteral("Bob"));
    dialog->reject();
    // Once the dialog is closed, the next due time refreshes the chart and the deleted night is
    // empty.
    QTRY_COMPARE_WITH_TIMEOUT(model->index(2, 2).data().toString(), QString(), 2000);

    // Answers Yes to any question raised while the form is destroyed on the next line, so closing
    // does not block the run.
    TMessageRecorder yes(true);
    form.reset();
}

void TestRoomSearch::newReservation_asksAboutSetUpWithoutRooms_data()
{
    QTest::addColumn<bool>("roomTypeExists");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("calls");

    // The texts break the line with a carriage return, as the program's questions do.
    const QString rooms =
        QStringLiteral("Please add some rooms before adding a reservation. \rDo you want to add a room now?");
    const QString types = QStringLiteral(
        "Please add some room types before adding a reservation. \rDo you want to add a room type now?");
    // With a room type but no rooms, the question is about rooms, and Yes leads to adding a room
    // through the main form and the section.
    QTest::newRow("room type, yes: add a room")
        << true << true << rooms << QStringList{"main room", "section room"};
    // With no room type, the question moves on to room types.
    QTest::newRow("no room type, yes: add a room type")
        << false << true << types << QStringList{"main room type", "section room type"};
    QTest::newRow("no: the editor opens") << false << false << types << QStringList();
}

void TestRoomSearch::newReservation_asksAboutSetUpWithoutRooms()
{
    QFETCH(bool, roomTypeExists);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, calls);
    TSession session;
    // Every room is deleted, so the chart has no rows to mark.
    for (const TRoom& room : session.Rooms)
        FrameManager->DeleteRoom(room.ID());
    if (!roomTypeExists)
        FrameManager->DeleteRoomType(session.Rooms.first().RoomTypeID());
    auto section = session.Open();
    TListenerLog log;
    log.Attach(*section, QStringLiteral("main"), QStringLiteral("section"));

    TMessageRecorder answers(answer);
    const TOpened opened = NewReservation(*section);
    QCOMPARE(answers.Texts(EMessageKind::Question), QStringList{question});
    QCOMPARE(log.Entries, calls);
    // Only No leads on to the editor.
    QCOMPARE(opened.Ran, !answer);
    if (opened.Ran) { // no cell chosen: the editor's own default stay
        QCOMPARE(opened.Rooms, QStringList());
        // The default stay is from today to tomorrow.
        QCOMPARE(opened.CheckIn, tmStr::DateToSqlText(Today()));
        QCOMPARE(opened.CheckOut, tmStr::DateToSqlText(Today().addDays(1)));
    }
}

void TestRoomSearch::statusColors_oneCalmColourPerHeldStatus()
{
    QList<QRgb> seen;
    // Each status that holds a room gets its own fill.
    for (int status : {StatusPending, StatusConfirmed, StatusCheckIn, StatusCheckOut, StatusNoShow}) {
        const QColor color = GridColor::StatusFill(status);
        QVERIFY2(color.isValid(), qPrintable(ReservationStatusText(status)));
        // HSL lightness runs from 0 to 255, so above 180 means a pale fill.
        QVERIFY2(color.lightness() > 180, "light enough for dark text");
        // Compares RGB values, so two statuses with the same colour fail by name.
        QVERIFY2(!seen.contains(color.rgb()), qPrintable(ReservationStatusText(status)));
        seen << color.rgb();
    }
    // A cancelled stay has no fill, and neither does an unknown status.
    QVERIFY(!GridColor::StatusFill(StatusCancel).isValid());
    QVERIFY(!GridColor::StatusFill(-1).isValid());
}

void TestRoomSearch::drawing_colorsBookedNightsByStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("Pending") << int(StatusPending);
    QTest::newRow("Confirmed") << int(StatusConfirmed);
    QTest::newRow("Check In") << int(StatusCheckIn);
    QTest::newRow("Check Out") << int(StatusCheckOut);
    QTest::newRow("No Show") << int(StatusNoShow);
}

void TestRoomSearch::drawing_colorsBookedNightsByStatus()
{
    QFETCH(int, status);
    TSession session;
    session.BookSecondRoomTomorrow(status);
    auto section = session.Open();
    QTreeView* view = section->Grid()->View();
    // Record 1 is room 102 and day 1 is tomorrow, the night BookSecondRoomTomorrow holds.
    const QRect bar = section->Chart()->BarRect(section->Chart()->StayAt(1, 1)); // 102, tomorrow
    // Samples 4 px in from the bar's right end, at its vertical middle.
    const QPoint inBar(bar.right() - 4, bar.center().y());
    const QColor fill = GridColor::StatusFill(status);
    // Reads the pixel actually drawn on the viewport, not a model value.
    QCOMPARE(QColor(view->viewport()->grab().toImage().pixel(inBar)), fill);
    // Free nights around it are not painted as booked.
    for (const auto& [row, day] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 2}}) {
        const QPoint free = view->visualRect(view->model()->index(row, DayColumnId(day))).center();
        QVERIFY(QColor(view->viewport()->grab().toImage().pixel(free)) != fill);
    }
    // A selected booked night shows the selection over its bar.
    view->selectionModel()->select(view->model()->index(1, DayColumnId(1)), QItemSelectionModel::ClearAndSelect);
    QVERIFY(QColor(view->viewport()->grab().toImage().pixel(inBar)) != fill);
}

void TestRoomSearch::doubleClick_opensBookedReservation_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("opens");
    // Row 1 is room 102, and column 2 is tomorrow, its booked night.
    QTest::newRow("booked night") << 1 << 2 << true;
    QTest::newRow("free night of the booked room") << 1 << 3 << false;
    QTest::newRow("free room that night") << 0 << 2 << false;
    // Column 0 holds room names, not nights.
    QTest::newRow("room column") << 1 << 0 << false;
}

void TestRoomSearch::doubleClick_opensBookedReservation()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, opens);
    TSession session;
    const TReservation stored = session.BookSecondRoomTomorrow(StatusConfirmed);
    auto section = session.Open();
    QTreeView* view = section->Grid()->View();

    QString code;
    // -1 stays there if the editor never runs, so a wrong count cannot pass by accident.
    int lines = -1;
    // Reads the code and the number of room lines, then leaves through Cancel.
    TModalDriver editor(QStringLiteral("ReservationEditForm"), [&](QDialog& dialog) {
        code = dialog.findChild<QLineEdit*>(QStringLiteral("edtCode"))->text();
        lines = static_cast<TReservationEditForm&>(dialog).RoomGuests().Count();
        dialog.findChild<QAbstractButton*>(QStringLiteral("btnCancel"))->click();
    });
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QVERIFY(cell.isValid());
    // Sends press, release, double click and release, as a real double click does.
    DoubleClick(view->viewport(), cell.center());
    QCOMPARE(editor.Ran(), opens);
    if (!opens)
        return;
    // The one reservation in the fresh database is expected to carry the code R1.
    QCOMPARE(code, QStringLiteral("R1"));
    QCOMPARE(lines, 1);

    // Cancel wrote nothing and the chart still shows the stay.
    TReservation after;
    QVERIFY(FrameManager->GetReservation(after, stored.ID()));
    // An unchanged update time shows Cancel wrote nothing.
    QCOMPARE(after.UpdateTime(), stored.UpdateTime());
    QCOMPARE(after.Status(), int(StatusConfirmed));
    QCOMPARE(view->model()->index(1, 2).data().toString(), QStringLiteral("Ann"));
}

void TestRoomSearch::keyboard_shiftArrowsExtendBlock_data()
{
    QTest::addColumn<int>("rights");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("days");
    // Starting at day column 1, two steps right mark columns 1 to 3.
    QTest::newRow("Shift+Right twice") << 2 << 0 << QList<int>{0} << QList<int>{1, 2, 3};
    // Two steps down mark rows 0 to 2 in the same column.
    QTest::newRow("Shift+Down twice") << 0 << 2 << QList<int>{0, 1, 2} << QList<int>{1};
    QTest::newRow("a block") << 1 << 1 << QList<int>{0, 1} << QList<int>{1, 2};
}

void TestRoomSearch::keyboard_shiftArrowsExtendBlock()
{
    QFETCH(int, rights);
    QFETCH(int, downs);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, days);
    TSession session;
    auto section = session.Open();
    TDataGrid& grid = *section->Grid();
    QTreeView* view = grid.View();
    view->setFocus();
    // Sets the current cell and the anchor that the Shift+arrow keys extend from.
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 1), QItemSelectionModel::ClearAndSelect);

    for (int k = 0; k < rights; ++k)
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    for (int k = 0; k < downs; ++k)
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QList<int> selectedRows = grid.SelectedRecordIndexes();
    // The rows are sorted before comparing, so their order in the selection does not matter; the
    // columns are compared as returned.
    std::sort(selectedRows.begin(), selectedRows.end());
    QCOMPARE(selectedRows, rows);
    QCOMPARE(grid.SelectedColumnIds(), days);
}

namespace {

// A room's nights as the chart shows them, day 0 (today) first: "." free,
// otherwise the guest's first letter.
QString Picture(const TRoomSearchSectionForm& section, int record, int days = 7)
{
    // Defaults to seven days, the period shown when the section opens.
    const QAbstractItemModel* model = section.Grid()->View()->model();
    QString picture;
    for (int day = 0; day < days; ++day) {
        const QString guest = model->index(record, DayColumnId(day)).data().toString();
        // Only the first letter is kept, so "Olga López" shows as "O".
        picture += guest.isEmpty() ? QLatin1Char('.') : guest.at(0);
    }
    return picture;
}

// Olga López in 101 for the nights of day 2 and 3, Bob in 103 on day 3, and
// a cancelled stay in 102 on day 2 and 3, which holds no room.
struct TMoveScene
{
    explicit TMoveScene(TSession& session)
    {
        // Nights of days 2 and 3, check-out on day 4.
        Olga = session.Hotel.Book({session.Rooms[0]}, Today().addDays(2), Today().addDays(4), StatusConfirmed,
                                  QStringLiteral("Olga López"));
        session.Hotel.Book({session.Rooms[2]}, Today().addDays(3), Today().addDays(4), StatusConfirmed,
                           QStringLiteral("Bob"));
        // Cancelled, so the chart is expected to show no night for it and a move into 102 is not
        // blocked.
        session.Hotel.Book({session.Rooms[1]}, Today().addDays(2), Today().addDays(4), StatusCancel,
                           QStringLiteral("Cid"));
    }
    // Kept so tests can read the stored reservation by ID.
    TReservation Olga;
};

TTapeChart::TDrop Drop(TRoomSearchSectionForm& section, int record, int day, int toRecord, int first, int last)
{
    TTapeChart::TDrop drop;
    // The stay that covers the given record and day.
    drop.From = section.Chart()->StayAt(record, day);
    drop.ToRecord = toRecord;
    // First and Last are the first and last nights, both inclusive; a move test expects check-out
    // on Last + 1.
    drop.First = first;
    drop.Last = last;
    return drop;
}

QString Stay(int firstDay, int checkOutDay)
{
    // Both arguments count days from today; the second is the check-out day.
    return StayDatesText(Today().addDays(firstDay), Today().addDays(checkOutDay));
}

// Delivers a mouse event with the left button held as a real drag does.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    const QPointF local(at);
    // The event's button is always the left one, while buttons is what is held. Moves pass
    // LeftButton to act as a drag, and a release passes NoButton.
    QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void TestRoomSearch::preset_searchesAtOnce()
{
    TSession session;
    auto section = session.Open();
    auto* period = section->findChild<QComboBox*>(QStringLiteral("cbbBookTime"));
    // Index 2 is "In 7 days" when the section opens.
    QCOMPARE(period->currentIndex(), 2); // "In 7 days"
    // Given the period chosen from the keyboard, when nothing else is done,
    // then the chart already shows the month.
    period->setFocus();
    // The next entry is chosen with no Enter press, and the chart must already have searched.
    QTest::keyClick(period, Qt::Key_Down); // "In 1 month"
    // addMonths clamps to the month's last day, so the count follows the calendar: from 10 March
    // it is 31 days, and from 31 January it is 28 or 29.
    const int days = static_cast<int>(Today().daysTo(Today().addMonths(1)));
    QCOMPARE(VisibleCaptions(*section->Grid()).size(), 1 + days);
    QTest::keyClick(period, Qt::Key_Up);
    QCOMPARE(VisibleCaptions(*section->Grid()).size(), 1 + 7);
}

void TestRoomSearch::refresh_keepsFocusedRoomAndScrollPlace()
{
    TSession session;
    auto section = session.Open();
    // A 90-day range, wide enough to scroll.
    SetRange(*section, 90);
    TDataGrid& grid = *section->Grid();
    QTreeView* view = grid.View();
    // Focusing day 40 has to scroll the view across.
    view->setCurrentIndex(view->model()->index(2, DayColumnId(40)));
    const int across = view->horizontalScrollBar()->value();
    QVERIFY(across > 0);

    session.BookSecondRoomTomorrow();
    // Searches again as the toolbar does, after a booking the chart did not know about.
    section->findChild<QAction*>(QStringLiteral("SearchAction"))->trigger();
    QCOMPARE(grid.FocusedRecordIndex(), 2);
    QCOMPARE(view->currentIndex().column(), DayColumnId(40));
    QCOMPARE(view->horizontalScrollBar()->value(), across);
    // The new booking shows up, so the data really was reloaded while the place was kept.
    QCOMPARE(view->model()->index(1, DayColumnId(1)).data().toString(), QStringLiteral("Ann"));
}

void TestRoomSearch::frozenRoomColumn_inSightAfterScrollingToLastDay()
{
    TSession session;
    auto section = session.Open();
    SetRange(*section, 365);
    QTreeView* view = section->Grid()->View();
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    // The grid's own room column is scrolled far off to the left.
    QVERIFY(view->columnViewportPosition(0) < -1000); // the grid's own room column is far away

    // A separate view laid over the chart's left edge keeps the room names in sight.
    QTreeView* frozen = section->Chart()->FrozenView();
    QVERIFY(frozen->isVisible());
    QCOMPARE(frozen->objectName(), QStringLiteral("FrozenRoomColumn"));
    // The overlay starts inside the frame, as wide as the room column, with a header as tall as
    // the days' header.
    QCOMPARE(frozen->geometry().left(), view->frameWidth());
    QCOMPARE(frozen->width(), view->header()->sectionSize(0));
    QCOMPARE(frozen->header()->height(), view->header()->height()); // its header beside the days'
    const QRect lastRoom = frozen->visualRect(frozen->model()->index(2, 0));
    QVERIFY(frozen->viewport()->rect().contains(lastRoom));
    QCOMPARE(frozen->model()->index(2, 0).data().toString(), QStringLiteral("103"));
    // The last day is in sight right of it.
    const QRect lastDay = view->visualRect(view->model()->index(0, DayColumnId(365)));
    QVERIFY(lastDay.left() >= frozen->width());
    QVERIFY(lastDay.right() <= view->viewport()->width());

    // Rooms scrolled down move in both.
    for (int i = 0; i < 40; ++i)
        session.Hotel.Room(QStringLiteral("9%1").arg(i, 2, 10, QLatin1Char('0')), session.Hotel.RoomType("Twin", 50));
    section->RefreshSection();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // The overlay follows the chart's vertical scroll, so room names stay beside their rows.
    QCOMPARE(frozen->verticalScrollBar()->value(), view->verticalScrollBar()->value());
}

void TestRoomSearch::compactRows_twentyRoomsAtScreenHeight768()
{
    TSession session;
    auto form = std::make_unique<TMainForm>(ProgramSections(), session.ConfigFile());
    form->Open();
    form->setWindowState(Qt::WindowNoState);
    form->resize(1366, 768); // the window of a 768 px high screen
    auto* chart = dynamic_cast<TRoomSearchSectionForm*>(form->SectionOnShow());
    QVERIFY(chart);
    QTreeView* view = chart->Grid()->View();
    // Waits until the window has really taken the new size before measuring.
    QTRY_COMPARE(form->height(), 768);
    // Whole rows that fit in the viewport: a 580 px viewport with 28 px rows gives 580 / 28 = 20
    // in integer division.
    QVERIFY2(view->viewport()->height() / chart->Grid()->RowHeight() >= 20,
             qPrintable(QStringLiteral("%1 px for rows of %2")
                            .arg(view->viewport()->height())
                            .arg(chart->Grid()->RowHeight())));
    QVERIFY(chart->Grid()->RowHeight() >= chart->fontMetrics().height()); // text still fits
    TMessageRecorder yes(true);
    form.reset();
}

void TestRoomSearch::zoom_widthOfDaysKeptForNextRun()
{
    TSession session;
    {
        auto section = session.Open();
        auto* zoom = section->findChild<QSlider*>(QStringLiteral("sldZoom"));
        // The slider starts at the default day width.
        QCOMPARE(zoom->value(), TTapeChart::DefaultDayWidth);
        QTreeView* view = section->Grid()->View();
        // Ctrl + wheel widens the days.
        const QPoint at = view->visualRect(view->model()->index(0, DayColumnId(2))).center();
        // 120 is one notch forward; with Ctrl held the wheel zooms instead of scrolling.
        QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QVERIFY(section->DayWidth() > TTapeChart::DefaultDayWidth);
        // The slider follows the width the wheel set.
        QCOMPARE(zoom->value(), section->DayWidth());
        zoom->setValue(30);
        // A slider value of 30 becomes the width of each day section in the header.
        QCOMPARE(view->header()->sectionSize(DayColumnId(6)), 30);
    }
    // A new config manager on the same file reads back what the closed section stored, as a new
    // run would.
    ConfigManager = std::make_unique<TConfigManager>(session.ConfigFile()); // the next run
    auto again = session.Open();
    QCOMPARE(again->DayWidth(), 30);
    QCOMPARE(again->Grid()->View()->header()->sectionSize(DayColumnId(0)), 30);
}

// Two stays back to back in one room: two bars, the check-out morning of the
// first showing the background between them.
void TestRoomSearch::bars_oneGapBetweenBackToBackStays()
{
    TSession session;
    // Nights of days 1 and 2, then nights of days 3 and 4, with day 3 both a check-out and a
    // check-in.
    session.Hotel.Book({session.Rooms[0]}, Today().addDays(1), Today().addDays(3), StatusConfirmed, "Ann");
    session.Hotel.Book({session.Rooms[0]}, Today().addDays(3), Today().addDays(5), StatusPending, "Ann");
    auto section = session.Open();
    TTapeChart& chart = *section->Chart();
    const TTapeChart::TStay first = chart.StayAt(0, 2);
    const TTapeChart::TStay second = chart.StayAt(0, 3);
    // First and Last are the first and last nights, so the check-out day belongs to neither stay.
    QCOMPARE(std::pair(first.First, first.Last), std::pair(1, 2));
    QCOMPARE(std::pair(second.First, second.Last), std::pair(3, 4));

    QTreeView* view = section->Grid()->View();
    const QImage image = view->viewport()->grab().toImage();
    const QRect a = chart.BarRect(first);
    const QRect b = chart.BarRect(second);
    // At least 4 px separate the two bars.
    QVERIFY(b.left() - a.right() >= 4);
    const int y = a.center().y();
    const auto colour = [&image, y](int x) { return QColor(image.pixel(x, y)); };
    // Each bar is sampled away from its rounded end, and the second one right of its name.
    QCOMPARE(colour(a.right() - 6), GridColor::StatusFill(StatusConfirmed));
    QCOMPARE(colour(b.left() + 6 + 40), GridColor::StatusFill(StatusPending)); // past the name
    // The check-out morning: background after the first bar and before the next.
    QCOMPARE(colour(a.right() + 1), GridColor::EvenRow());
    QCOMPARE(colour(b.left() - 1), GridColor::EvenRow());
}

// The week on show cuts a stay square only where it goes on beyond it: an
// arrival today or a departure the morning after the last day has its
// rounded end, and that end can be dragged.
void TestRoomSearch::bars_cutOnlyWhereTheStayGoesOn()
{
    TSession session;
    const QList<TRoom>& rooms = session.Rooms;
    // Check-in yesterday, before the first day shown.
    session.Hotel.Book({rooms[0]}, Today().addDays(-1), Today().addDays(2), StatusCheckIn, "Ann");
    session.Hotel.Book({rooms[1]}, Today(), Today().addDays(2), StatusCheckIn, "Bob");
    // Nights of days 5 and 6; check-out on day 7 is the morning after the last day shown, day 6.
    session.Hotel.Book({rooms[1]}, Today().addDays(5), Today().addDays(7), StatusConfirmed, "Cid");
    // Check-out on day 9, beyond the week shown.
    session.Hotel.Book({rooms[2]}, Today().addDays(4), Today().addDays(9), StatusConfirmed, "Dee");
    auto section = session.Open();
    TTapeChart& chart = *section->Chart();
    const auto ends = [&chart](int record, int day) {
        const TTapeChart::TStay stay = chart.StayAt(record, day);
        return std::pair(stay.StartsBefore, stay.EndsAfter);
    };
    QCOMPARE(ends(0, 0), std::pair(true, false));  // since yesterday
    QCOMPARE(ends(1, 0), std::pair(false, false)); // arrives today
    QCOMPARE(ends(1, 6), std::pair(false, false)); // leaves the morning after the last day
    QCOMPARE(ends(2, 6), std::pair(false, true));  // stays on
}

void TestRoomSearch::hoverCard_tellsTheStay()
{
    TSession session;
    TReservation reservation;
    reservation.SetCode(QStringLiteral("R7"));
    reservation.SetStatus(StatusConfirmed);
    reservation.SetCheckInDate(tmStr::DateToSqlText(Today().addDays(1)));
    reservation.SetCheckOutDate(tmStr::DateToSqlText(Today().addDays(4)));
    reservation.SetFirstName(QStringLiteral("Olga"));
    reservation.SetLastName(QStringLiteral("López"));
    reservation.SetPhone(QStringLiteral("+34 600 100 200"));
    reservation.SetAdultNum(2);
    reservation.SetChildNum(1);
    reservation.SetFinalTotal(360);
    reservation.SetPaid(100);
    reservation.SetBalance(260);
    // Rooms 101 and 103, with their room lines left as "No Name".
    session.Hotel.Save(reservation, {session.Rooms[0], session.Rooms[2]}, QStringLiteral("No Name"));
    auto section = session.Open();

    // The room lines left as "No Name" show the booker.
    QCOMPARE(Picture(*section, 0), QStringLiteral(".OOO..."));
    const QString card = section->StayCard(section->Chart()->StayAt(0, 2));
    // Check-in tomorrow and check-out on day 4 make 3 nights. The money lines go through
    // FormatCurrency, unlike the grid footer's FormatTotal.
    const QStringList expected = {
        QStringLiteral("Olga López"),
        QStringLiteral("Code: R7"),
        QStringLiteral("Dates: %1, 3 nights").arg(Stay(1, 4)),
        QStringLiteral("Rooms: 101, 103"),
        QStringLiteral("Adults: 2, children: 1"),
        QStringLiteral("Status: Confirmed"),
        QStringLiteral("Total: %1").arg(ResourceManager->FormatCurrency(360)),
        QStringLiteral("Paid: %1").arg(ResourceManager->FormatCurrency(100)),
        QStringLiteral("Balance: %1").arg(ResourceManager->FormatCurrency(260)),
        QStringLiteral("Phone: +34 600 100 200")};
    // The card is one line per fact, joined by "\n".
    QCOMPARE(card.split(QLatin1Char('\n')), expected);

    // Hovering the bar shows it; a free night shows nothing.
    QTreeView* view = section->Grid()->View();
    const QPoint onBar = view->visualRect(view->model()->index(0, DayColumnId(2))).center();
    // A tooltip event at the bar's centre on day 2.
    QHelpEvent hover(QEvent::ToolTip, onBar, view->viewport()->mapToGlobal(onBar));
    QApplication::sendEvent(view->viewport(), &hover);
    // The tooltip appears asynchronously, so the check polls until the text matches.
    QTRY_COMPARE(QToolTip::text(), card);
    // Room 102 on day 2 is free; the tooltip for it must be empty.
    const QPoint free = view->visualRect(view->model()->index(1, DayColumnId(2))).center();
    QHelpEvent away(QEvent::ToolTip, free, view->viewport()->mapToGlobal(free));
    QApplication::sendEvent(view->viewport(), &away);
    QTRY_VERIFY(QToolTip::text().isEmpty());
}

void TestRoomSearch::move_acceptedOrRefused_data()
{
    QTest::addColumn<int>("toRecord");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("pictures"); // 101, 102, 103 afterwards

    // The scene as it stands: Olga in 101 on days 2 and 3, and Bob in 103 on day 3.
    const QStringList unchanged = {"..OO...", ".......", "...B..."};
    // 102 only holds the cancelled stay, so Olga's two nights move there.
    QTest::newRow("to a free room; a cancelled stay there does not block")
        << 1 << 2 << 3 << QStringLiteral("Move Olga López from 101 to 102, %1?").arg(Stay(2, 4)) << QString()
        << QStringList{".......", "..OO...", "...B..."};
    // The same two nights, two days later, on days 4 and 5.
    QTest::newRow("later in the same room")
        << 0 << 4 << 5 << QStringLiteral("Move Olga López in 101 to %1?").arg(Stay(4, 6)) << QString()
        << QStringList{"....OO.", ".......", "...B..."};
    // Last becomes day 4, so check-out moves to day 5.
    QTest::newRow("stretched by a night")
        << 0 << 2 << 4 << QStringLiteral("Change the stay of Olga López in 101 to %1?").arg(Stay(2, 5))
        << QString() << QStringList{"..OOO..", ".......", "...B..."};
    // First and Last are both day 2, one night with check-out on day 3.
    QTest::newRow("shortened to one night")
        << 0 << 2 << 2 << QStringLiteral("Change the stay of Olga López in 101 to %1?").arg(Stay(2, 3))
        << QString() << QStringList{"..O....", ".......", "...B..."};
    // Bob holds 103 on day 3. The question is still asked first; the refusal follows the Yes.
    QTest::newRow("onto another stay")
        << 2 << 2 << 3 << QStringLiteral("Move Olga López from 101 to 103, %1?").arg(Stay(2, 4))
        << QStringLiteral("Room 103 is already booked for the night of %1.")
               .arg(tmStr::DateToSqlText(Today().addDays(3)))
        << unchanged;
    // Starting yesterday (day -1) is refused because that night has passed.
    QTest::newRow("into the past")
        << 0 << -1 << 0 << QStringLiteral("Move Olga López in 101 to %1?").arg(Stay(-1, 1))
        << QStringLiteral("The night of %1 is past: a stay is not moved onto it.")
               .arg(tmStr::DateToSqlText(Today().addDays(-1)))
        << unchanged;
}

void TestRoomSearch::move_acceptedOrRefused()
{
    QFETCH(int, toRecord);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, question);
    QFETCH(QString, refusal);
    QFETCH(QStringList, pictures);
    TSession session;
    const TMoveScene scene(session);
    auto section = session.Open();
    // Checks the scene before the move.
    QCOMPARE(Picture(*section, 0), QStringLiteral("..OO..."));

    TMessageRecorder yes(true);
    // Drags Olga's bar, found from record 0 on day 2, to the row's target.
    const bool moved = section->MoveStayTo(Drop(*section, 0, 2, toRecord, first, last));
    // True only when the move is carried out.
    QCOMPARE(moved, refusal.isEmpty());
    QCOMPARE(yes.Texts(EMessageKind::Question), QStringList{question});
    // Information messages appear only for a refusal.
    QCOMPARE(yes.Texts(EMessageKind::Information), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE((QStringList{Picture(*section, 0), Picture(*section, 1), Picture(*section, 2)}), pictures);

    TReservation stored;
    QVERIFY(FrameManager->GetReservation(stored, scene.Olga.ID()));
    if (!moved) {
        // The update time is unchanged, so a refused move wrote nothing.
        QCOMPARE(stored.UpdateTime(), scene.Olga.UpdateTime()); // nothing written
        return;
    }
    // For a stretch from day 2 to day 4: check-in on day 2, check-out on day 5, 3 nights and a
    // room total of 120.
    QCOMPARE(stored.CheckInDate(), tmStr::DateToSqlText(Today().addDays(first)));
    QCOMPARE(stored.CheckOutDate(), tmStr::DateToSqlText(Today().addDays(last + 1)));
    QCOMPARE(stored.DayNum(), last - first + 1);
    QCOMPARE(stored.RoomTotal(), 40.0 * (last - first + 1)); // the line's rate of 40 a night
    TReservationChangeList changes;
    FrameManager->GetReservationChanges(changes, stored.ID());
    // The change log's first entry records the move.
    QCOMPARE(changes.Items(0)->Kind(), ReservationChangeKind::Moved);
}

void TestRoomSearch::move_undoRestoresExactlyOnce()
{
    TSession session;
    const TMoveScene scene(session);
    auto section = session.Open();
    // The stay as the editor saves it, its nights and money worked out.
    TReservation before;
    // Reads Olga's stay as stored, to rework its money and save it again.
    QVERIFY(FrameManager->GetReservation(before, scene.Olga.ID()));
    TReservationRoomGuestList linesBefore;
    FrameManager->GetReservationRoomGuests(linesBefore, before.ID());
    TReservationServiceList services;
    // 30 is paid; 2 nights at 40 are 80, and 80 less the 30 paid is the balance of 50 checked
    // below.
    before.SetPaid(30);
    ComputeSubtotal(before, 2, linesBefore, services);
    ComputeBalance(before);
    FrameManager->SaveReservationWithLines(before, linesBefore, services);
    // Reads it back so the comparison later uses the stored values.
    QVERIFY(FrameManager->GetReservation(before, scene.Olga.ID()));
    QCOMPARE(before.Balance(), 50.0);

    TMessageRecorder yes(true);
    // From 101 to 102, nights of days 3 to 5.
    QVERIFY(section->MoveStayTo(Drop(*section, 0, 2, 1, 3, 5))); // to 102, a day later, a night longer
    QCOMPARE(Picture(*section, 1), QStringLiteral("...OOO."));
    // The view is focused and the window made active so the Ctrl+Z shortcut reaches the section.
    section->Grid()->View()->setFocus();
    section->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(section->window()));
    QTest::keyClick(section->Grid()->View(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Picture(*section, 0), QStringLiteral("..OO..."));
    QCOMPARE(Picture(*section, 1), QStringLiteral("......."));

    TReservation after;
    QVERIFY(FrameManager->GetReservation(after, scene.Olga.ID()));
    // Each field is compared by name, so a failure shows which one differs.
    for (const auto& [field, was, is] :
         {std::tuple{"check-in", before.CheckInDate(), after.CheckInDate()},
          std::tuple{"check-out", before.CheckOutDate(), after.CheckOutDate()},
          std::tuple{"nights", QString::number(before.DayNum()), QString::number(after.DayNum())},
          std::tuple{"room total", QString::number(before.RoomTotal()), QString::number(after.RoomTotal())},
          std::tuple{"paid", QString::number(before.Paid()), QString::number(after.Paid())},
          std::tuple{"balance", QString::number(before.Balance()), QString::number(after.Balance())}})
        QVERIFY2(was == is, field);
    TReservationRoomGuestList linesAfter;
    FrameManager->GetReservationRoomGuests(linesAfter, after.ID());
    QCOMPARE(linesAfter.Count(), 1);
    // The one room line returns to its old room, rate and guest name.
    QCOMPARE(linesAfter.Items(0)->RoomID(), linesBefore.Items(0)->RoomID());
    QCOMPARE(linesAfter.Items(0)->Rate(), linesBefore.Items(0)->Rate());
    QCOMPARE(linesAfter.Items(0)->GuestName(), linesBefore.Items(0)->GuestName());

    // Once only.
    QVERIFY(!section->CanUndoMove());
    // A second undo does nothing and leaves the chart as it is.
    QVERIFY(!section->UndoLastMove());
    QCOMPARE(Picture(*section, 0), QStringLiteral("..OO..."));
}

void TestRoomSearch::move_undoRefusedAfterChangeElsewhere()
{
    TSession session;
    const TMoveScene scene(session);
    auto section = session.Open();
    TMessageRecorder yes(true);
    // To 102, on the same nights.
    QVERIFY(section->MoveStayTo(Drop(*section, 0, 2, 1, 2, 3)));
    TReservation moved;
    QVERIFY(FrameManager->GetReservation(moved, scene.Olga.ID()));
    // A change to the moved reservation made after the move.
    moved.SetPaid(50);
    ComputeBalance(moved);
    FrameManager->SaveReservation(moved);

    // The undo is refused because the reservation changed after the move.
    QVERIFY(!section->UndoLastMove());
    QCOMPARE(yes.Texts(EMessageKind::Information),
             QStringList{"The reservation was changed since the move, so the move is not undone."});
    // The stay stays in 102.
    QCOMPARE(Picture(*section, 1), QStringLiteral("..OO..."));
}

// A bar dragged one room down: the question names the change; No leaves it.
void TestRoomSearch::move_byDraggingAskedFirst()
{
    TSession session;
    const TMoveScene scene(session);
    auto section = session.Open();
    QTreeView* view = section->Grid()->View();
    QWidget* viewport = view->viewport();
    const QPoint press = view->visualRect(view->model()->index(0, DayColumnId(2))).center();
    const QPoint release = view->visualRect(view->model()->index(1, DayColumnId(3))).center();

    // Answers No, so the move is asked about but not carried out.
    TMessageRecorder no(false);
    // Press on Olga's day 2 in 101, pass the midpoint, and release on day 3 in 102: one room down
    // and one day later, so nights 3 and 4 with check-out on day 5.
    SendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, (press + release) / 2, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, release, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, release, Qt::NoButton);
    QCOMPARE(no.Texts(EMessageKind::Question),
             QStringList{QStringLiteral("Move Olga López from 101 to 102, %1?").arg(Stay(3, 5))});
    QCOMPARE(Picture(*section, 0), QStringLiteral("..OO..."));

    // The right end dragged a night further stretches the stay.
    const QRect bar = section->Chart()->BarRect(section->Chart()->StayAt(0, 2));
    // 1 px inside the bar's right end grabs that end rather than the whole bar.
    const QPoint end(bar.right() - 1, bar.center().y());
    // One day's width further right.
    const QPoint further = end + QPoint(section->DayWidth(), 0);
    TMessageRecorder yes(true);
    // This time the answer is Yes, so the stay is stretched to check-out on day 5.
    SendMouse(viewport, QEvent::MouseButtonPress, end, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, further, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseButtonRelease, further, Qt::NoButton);
    QCOMPARE(yes.Texts(EMessageKind::Question),
             QStringList{QStringLiteral("Change the stay of Olga López in 101 to %1?").arg(Stay(2, 5))});
    QCOMPARE(Picture(*section, 0), QStringLiteral("..OOO.."));
}

// Dragged to the right edge the chart scrolls on; the days moved count
// from the day pressed, whatever the scrolling.
void TestRoomSearch::move_dragScrollsOnNearTheEdge()
{
    TSession session;
    const TMoveScene scene(session);
    auto section = session.Open();
    // A 60-day range, so the chart can scroll to the right.
    SetRange(*section, 60);
    QTreeView* view = section->Grid()->View();
    QWidget* viewport = view->viewport();
    QScrollBar* across = view->horizontalScrollBar();
    QCOMPARE(across->value(), 0);
    const QPoint press = view->visualRect(view->model()->index(0, DayColumnId(2))).center();
    // 4 px from the viewport's right edge, in the same row as the press.
    const QPoint edge(viewport->width() - 4, press.y());

    TMessageRecorder no(false);
    SendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, edge, Qt::LeftButton);
    SendMouse(viewport, QEvent::MouseMove, edge, Qt::LeftButton);
    // Two moves held at the edge leave the scroll bar two day widths on.
    QCOMPARE(across->value(), 2 * section->DayWidth());
    // The day under the mouse now, less the day pressed.
    const int shift = (edge.x() - view->columnViewportPosition(DayColumnId(0))) / section->DayWidth() - 2;
    // The shift is more than the two days scrolled.
    QVERIFY(shift > 2);
    SendMouse(viewport, QEvent::MouseButtonRelease, edge, Qt::NoButton);
    QCOMPARE(no.Texts(EMessageKind::Question),
             QStringList{QStringLiteral("Move Olga López in 101 to %1?").arg(Stay(2 + shift, 4 + shift))});
}

void TestRoomSearch::move_byKeyboardCommand()
{
    TSession session;
    const TMoveScene scene(session);
    auto section = session.Open();
    QTreeView* view = section->Grid()->View();
    // Day 3 in 101 lies inside Olga's stay, so the command acts on her.
    view->setCurrentIndex(view->model()->index(0, DayColumnId(3)));

    TModalDriver dialog(QStringLiteral("StayMoveForm"), [](QDialog& form) {
        // Index 1 is room 102, and the new check-out is day 5.
        form.findChild<QComboBox*>(QStringLiteral("cbbRoom"))->setCurrentIndex(1);
        form.findChild<TDateEdit*>(QStringLiteral("edtCheckOutDate"))->setDate(Today().addDays(5));
        form.findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
    });
    TMessageRecorder yes(true);
    section->findChild<QAction*>(QStringLiteral("MoveStayAction"))->trigger();
    QVERIFY(dialog.Ran());
    QCOMPARE(yes.Texts(EMessageKind::Question),
             QStringList{QStringLiteral("Move Olga López from 101 to 102, %1?").arg(Stay(2, 5))});
    // Olga's nights of days 2 to 4 now show in 102.
    QCOMPARE(Picture(*section, 1), QStringLiteral("..OOO.."));

    // No stay focused: the user is told to choose one.
    view->setCurrentIndex(view->model()->index(1, DayColumnId(0)));
    section->findChild<QAction*>(QStringLiteral("ChangeDatesAction"))->trigger();
    QCOMPARE(yes.Texts(EMessageKind::Information), QStringList{"Please choose a stay on the chart first."});
}

// A picture of the chart for the eye, written where KAVREL_SHOT_DIR says
// (the temporary folder otherwise); not compared with anything.
void TestRoomSearch::screenshot_chartWithBarsLegendAndToday()
{
    // A plain session with the demo hotel, not the three test rooms.
    TProgramSession session;
    AddDemoHotel(*FrameManager);
    auto form = std::make_unique<TMainForm>(ProgramSections(), session.ConfigFile());
    form->Open();
    form->setWindowState(Qt::WindowNoState);
    form->resize(1366, 768);
    QTRY_COMPARE(form->width(), 1366);
    auto* chart = dynamic_cast<TRoomSearchSectionForm*>(form->SectionOnShow());
    QVERIFY(chart);
    auto* period = chart->findChild<QComboBox*>(QStringLiteral("cbbBookTime"));
    period->setFocus();
    // Moves from the starting period to the next one.
    QTest::keyClick(period, Qt::Key_Down); // a month
    int bars = 0;
    for (int record = 0; record < chart->Grid()->RecordCount(); ++record)
        for (int day = 0; day < 30; ++day)
            bars += chart->Chart()->StayAt(record, day).First == day ? 1 : 0;
    QVERIFY(bars > 3);
    QVERIFY(chart->findChild<QWidget*>(QStringLiteral("ChartLegend"))->isVisible());

    // Takes the folder from the environment variable when it is set, and the temporary folder
    // otherwise.
    const QString folder = qEnvironmentVariableIsSet("KAVREL_SHOT_DIR") ? qEnvironmentVariable("KAVREL_SHOT_DIR")
                                                                        : QDir::tempPath();
    const QString file = folder + QStringLiteral("/chart-offscreen.png");
    QVERIFY(form->grab().save(file));
    // Checks the saved picture is about as wide as the 1366 px window.
    QVERIFY(QImage(file).width() >= 1300);
    // Answers Yes to any question raised while the form is destroyed.
    TMessageRecorder yes(true);
    form.reset();
}

QTEST_MAIN(TestRoomSearch)
#include "tst_roomsearch.moc"
