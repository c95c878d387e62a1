// The room search centre on a fresh database: day columns reused and hidden,
// captions, and new reservations started from a block of chart cells.

#include "core/Clock.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "HotelFixture.h"
#include "ListenerLog.h"
#include "OpenSection.h"
#include "ProgramSession.h"
#include "records/ReservationDSClasses.h"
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
#include "widgets/ResourceManagerClasses.h"

#include <QAbstractButton>
#include <QAction>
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

QDate Today()
{
    return ClockToday();
}

class TSession : public TProgramSession
{
public:
    // Rooms 101 to 103 of one type.
    TSession()
    {
        const TRoomType single = Hotel.RoomType(QStringLiteral("Single"), 40);
        for (const char* name : {"101", "102", "103"})
            Rooms << Hotel.Room(QLatin1String(name), single);
    }

    // Room 102 held by a guest for tomorrow night.
    TReservation BookSecondRoomTomorrow(int status = StatusPending)
    {
        return Hotel.Book({Rooms[1]}, Today().addDays(1), Today().addDays(2), status, QStringLiteral("Ann"));
    }

    static TOpenSection<TRoomSearchSectionForm> Open() { return TOpenSection<TRoomSearchSectionForm>(); }

    // Another front desk on the same database books a room for tomorrow night.
    TReservation BookFromOtherDesk(int room, const QString& guest)
    {
        if (!m_otherDesk) {
            m_otherModule = Db.NewConnection();
            m_otherDesk = std::make_unique<TFrameManager>(*m_otherModule);
        }
        return THotel(*m_otherDesk).Book({Rooms[room]}, Today().addDays(1), Today().addDays(2), StatusConfirmed, guest);
    }
    TFrameManager& OtherDesk() { return *m_otherDesk; }

    THotel Hotel{*FrameManager};
    QList<TRoom> Rooms;

private:
    std::unique_ptr<TMainDataModule> m_otherModule;
    std::unique_ptr<TFrameManager> m_otherDesk;
};

void SetRange(TRoomSearchSectionForm& section, int lastDay)
{
    section.findChild<TDateEdit*>(QStringLiteral("edtTo"))->setDate(Today().addDays(lastDay));
    section.RefreshSection();
}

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
    grid.View()->selectionModel()->select(
        QItemSelection(model->index(firstRow, firstDay), model->index(lastRow, lastDay)),
        QItemSelectionModel::ClearAndSelect);
}

struct TOpened
{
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
        auto& form = static_cast<TReservationEditForm&>(dialog);
        for (int i = 0; i < form.RoomGuests().Count(); ++i)
            opened.Rooms << form.RoomGuests().Items(i)->Room();
        opened.CheckIn =
            tmStr::DateToSqlText(dialog.findChild<TDateEdit*>(QStringLiteral("edtCheckInDate"))->date());
        opened.CheckOut =
            tmStr::DateToSqlText(dialog.findChild<TDateEdit*>(QStringLiteral("edtCheckOutDate"))->date());
    });
    section.findChild<QAction*>(QStringLiteral("ReservationAction"))->trigger();
    opened.Ran = editor.Ran();
    return opened;
}

// What the chart's cell-drawing hook makes of a cell, unselected.
QStyleOptionViewItem DrawnCell(TDataGrid& grid, int row, int columnId)
{
    QStyleOptionViewItem option;
    option.state = QStyle::State_Enabled;
    grid.CustomDrawCell()(row, columnId, option);
    return option;
}

// The events a real double click delivers: press, release, double click,
// release. (QTest::mouseDClick leaves out the first release, which keeps a
// block-selecting view in its drag state.)
void DoubleClick(QWidget* widget, const QPoint& at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    const QPointF local(at);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, local, widget->mapToGlobal(local), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &doubleClick);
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
};

void TestRoomSearch::dayCaption_dateAndWeekday()
{
    QCOMPARE(DayCaption(QDate(2024, 5, 1)), QStringLiteral("2024-05-01\rWed"));
    QCOMPARE(DayCaption(QDate(2024, 5, 5)), QStringLiteral("2024-05-05\rSun"));
}

void TestRoomSearch::columns_reusedAndHidden_data()
{
    QTest::addColumn<int>("lastDay");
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
    QCOMPARE(VisibleCaptions(grid).size(), 1 + 7); // "In 7 days" to start with

    SetRange(*section, 365);
    SetRange(*section, lastDay);
    const QStringList captions = VisibleCaptions(grid);
    QCOMPARE(captions.size(), 1 + visibleDays);
    QCOMPARE(grid.Columns().size(), 1 + 366); // never removed
    QCOMPARE(captions.first(), QStringLiteral("Room/Bed"));
    QCOMPARE(captions.at(1), WithLineBreaks(DayCaption(Today())));
    QCOMPARE(captions.last(), WithLineBreaks(DayCaption(Today().addDays(lastDay))));
    QCOMPARE(grid.RecordCount(), 3);
}

void TestRoomSearch::toBeforeFrom_showsRoomColumnOnly()
{
    TSession session;
    auto section = session.Open();
    SetRange(*section, -1);
    QCOMPARE(VisibleCaptions(*section->Grid()), QStringList{QStringLiteral("Room/Bed")});
    QCOMPARE(section->Grid()->RecordCount(), 0);
}

// Rows from pictures of their nights: one text per room, "." a free night,
// any other letter a guest's night.
void FillChartRows(TRoomSearchList& rows, const QStringList& pictures)
{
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
    QTest::addColumn<QList<int>>("columns"); // 0 the room column, k day k - 1
    QTest::addColumn<QDate>("checkIn");
    QTest::addColumn<QDate>("checkOut");
    QTest::addColumn<QList<int>>("booked");
    QTest::addColumn<QStringList>("leftOut");

    const QDate dec14(2026, 12, 14);
    const QStringList free = {"......", "......", "......"};
    QTest::newRow("one cell is one night")
        << dec14 << free << QList<int>{0} << QList<int>{3} << QDate(2026, 12, 16) << QDate(2026, 12, 17)
        << QList<int>{0} << QStringList();
    QTest::newRow("three cells are three nights")
        << dec14 << free << QList<int>{0} << QList<int>{3, 4, 5} << QDate(2026, 12, 16) << QDate(2026, 12, 19)
        << QList<int>{0} << QStringList();
    QTest::newRow("across a month end")
        << QDate(2026, 11, 29) << free << QList<int>{1, 0} << QList<int>{2, 3, 4} << QDate(2026, 11, 30)
        << QDate(2026, 12, 3) << QList<int>{1, 0} << QStringList();
    QTest::newRow("across the year end")
        << QDate(2026, 12, 30) << free << QList<int>{0} << QList<int>{1, 2, 3} << QDate(2026, 12, 30)
        << QDate(2027, 1, 2) << QList<int>{0} << QStringList();
    QTest::newRow("block with a taken night leaves that room out")
        << QDate(2026, 12, 19) << QStringList{"......", "..A...", "......"} << QList<int>{0, 1, 2}
        << QList<int>{1, 2, 3, 4} << QDate(2026, 12, 19) << QDate(2026, 12, 23) << QList<int>{0, 2}
        << QStringList{"Room 102 is taken on 2026-12-21 and was left out"};
    QTest::newRow("a night between two marked ones counts")
        << QDate(2026, 12, 19) << QStringList{"..A...", "......"} << QList<int>{0, 1} << QList<int>{1, 5}
        << QDate(2026, 12, 19) << QDate(2026, 12, 24) << QList<int>{1}
        << QStringList{"Room 101 is taken on 2026-12-21 and was left out"};
    QTest::newRow("the night of the check-out day is not booked")
        << dec14 << QStringList{"...A.."} << QList<int>{0} << QList<int>{1, 2, 3} << dec14
        << QDate(2026, 12, 17) << QList<int>{0} << QStringList();
    QTest::newRow("every room taken")
        << dec14 << QStringList{"A.....", "B....."} << QList<int>{0, 1} << QList<int>{1} << dec14
        << QDate(2026, 12, 15) << QList<int>{}
        << QStringList{"Room 101 is taken on 2026-12-14 and was left out",
                       "Room 102 is taken on 2026-12-14 and was left out"};
    QTest::newRow("the room column alone marks no night")
        << dec14 << free << QList<int>{0, 1} << QList<int>{0} << QDate() << QDate() << QList<int>{}
        << QStringList();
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
    QTest::newRow("one free cell: one night") << 0 << 3 << 3 << QStringList{"101"} << 2 << 3 << QStringList();
    QTest::newRow("block over the occupied night")
        << 2 << 1 << 3 << QStringList{"101", "103"} << 0 << 3 << QStringList{taken};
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
    SelectBlock(*section->Grid(), 0, 1, 0, 0);
    TMessageRecorder messages;
    const TOpened opened = NewReservation(*section);
    QVERIFY(!opened.Ran);
    QCOMPARE(messages.Texts(EMessageKind::Information).size(), 1);
    QVERIFY(messages.Texts(EMessageKind::Information).first().contains(QStringLiteral("mark the nights")));
}

void TestRoomSearch::chart_showsGuestOfEachNight()
{
    TSession session;
    session.BookSecondRoomTomorrow();
    auto section = session.Open();
    const QAbstractItemModel* model = section->Grid()->View()->model();
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("102"));
    QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("Ann"));
    QCOMPARE(model->index(1, 1).data().toString(), QString());
    QCOMPARE(model->index(0, 2).data().toString(), QString());
}

void TestRoomSearch::newReservation_savedShowsInChartAtOnce()
{
    TSession session;
    auto section = session.Open();
    SelectBlock(*section->Grid(), 2, 2, 2, 4); // room 103, three nights from tomorrow
    TModalDriver editor(QStringLiteral("ReservationEditForm"), [](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
    });
    QTest::keyClick(section->Grid()->View(), Qt::Key_Return); // Enter books the chosen block
    QVERIFY(editor.Ran());
    const QAbstractItemModel* model = section->Grid()->View()->model();
    const QStringList nights = {model->index(2, 1).data().toString(), model->index(2, 2).data().toString(),
                                model->index(2, 3).data().toString(), model->index(2, 4).data().toString(),
                                model->index(2, 5).data().toString()};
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
    const QString firstCaption = grid.Column(QStringLiteral("colDay1"))->Caption();
    grid.View()->setCurrentIndex(model->index(2, 5));
    section->findChild<TDateEdit*>(QStringLiteral("edtFrom"))->setDate(Today().addDays(20));

    session.BookFromOtherDesk(0, QStringLiteral("Bob"));
    section->RefreshAfterChangesElsewhere();

    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Bob"));
    QCOMPARE(grid.Column(QStringLiteral("colDay1"))->Caption(), firstCaption);
    QCOMPARE(grid.FocusedRecordIndex(), 2);
    QCOMPARE(grid.View()->currentIndex().column(), 5);
}

// Two desks on one server: the chart on show at one desk follows the other
// desk's bookings and deletions by itself, but waits while a dialog is open.
void TestRoomSearch::changesElsewhere_otherDesksBookingsShowWithinTwoSeconds()
{
    if (!TestOnPostgres())
        QSKIP("one desk alone on the embedded engine: nothing to hear");
    TSession session;
    auto form = std::make_unique<TMainForm>(ProgramSections(), session.ConfigFile());
    form->Open();
    auto* chart = dynamic_cast<TRoomSearchSectionForm*>(form->SectionOnShow());
    QVERIFY(chart);
    const QAbstractItemModel* model = chart->Grid()->View()->model();

    const TReservation booked = session.BookFromOtherDesk(2, QStringLiteral("Bob"));
    QTRY_COMPARE_WITH_TIMEOUT(model->index(2, 2).data().toString(), QStringLiteral("Bob"), 2000);

    auto* dialog = new QDialog(form.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    // The notice of the delete arrives and its refresh comes due while the
    // dialog is open: the refresh waits, the timer armed again.
    auto* refresh = Child<QTimer>(*form, "ChangesElsewhereTimer");
    QSignalSpy due(refresh, &QTimer::timeout);
    session.OtherDesk().DeleteReservation(booked.ID());
    QTRY_VERIFY_WITH_TIMEOUT(!due.isEmpty(), 2000);
    QVERIFY(refresh->isActive());
    QCOMPARE(model->index(2, 2).data().toString(), QStringLiteral("Bob"));
    dialog->reject();
    QTRY_COMPARE_WITH_TIMEOUT(model->index(2, 2).data().toString(), QString(), 2000);

    TMessageRecorder yes(true);
    form.reset();
}

void TestRoomSearch::newReservation_asksAboutSetUpWithoutRooms_data()
{
    QTest::addColumn<bool>("roomTypeExists");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("calls");

    const QString rooms =
        QStringLiteral("Please add some rooms before adding a reservation. \rDo you want to add a room now?");
    const QString types = QStringLiteral(
        "Please add some room types before adding a reservation. \rDo you want to add a room type now?");
    QTest::newRow("room type, yes: add a room")
        << true << true << rooms << QStringList{"main room", "section room"};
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
    QCOMPARE(opened.Ran, !answer);
    if (opened.Ran) { // no cell chosen: the editor's own default stay
        QCOMPARE(opened.Rooms, QStringList());
        QCOMPARE(opened.CheckIn, tmStr::DateToSqlText(Today()));
        QCOMPARE(opened.CheckOut, tmStr::DateToSqlText(Today().addDays(1)));
    }
}

void TestRoomSearch::statusColors_oneCalmColourPerHeldStatus()
{
    QList<QRgb> seen;
    for (int status : {StatusPending, StatusConfirmed, StatusCheckIn, StatusCheckOut, StatusNoShow}) {
        const QColor color = GridColor::StatusFill(status);
        QVERIFY2(color.isValid(), qPrintable(ReservationStatusText(status)));
        QVERIFY2(color.lightness() > 180, "light enough for dark text");
        QVERIFY2(!seen.contains(color.rgb()), qPrintable(ReservationStatusText(status)));
        seen << color.rgb();
    }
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
    TDataGrid& grid = *section->Grid();

    const QStyleOptionViewItem booked = DrawnCell(grid, 1, 2); // 102, tomorrow
    QCOMPARE(booked.backgroundBrush.color(), GridColor::StatusFill(status));
    QCOMPARE(booked.palette.color(QPalette::Text), GridColor::StatusText());
    QVERIFY(!booked.font.bold());
    for (const auto& [row, column] : {std::pair{1, 1}, std::pair{0, 2}, std::pair{1, 3}}) {
        const QStyleOptionViewItem free = DrawnCell(grid, row, column);
        QCOMPARE(free.backgroundBrush.style(), Qt::NoBrush);
    }
    // The room and today's columns stay bold.
    QVERIFY(DrawnCell(grid, 1, 0).font.bold());
    QVERIFY(DrawnCell(grid, 1, 1).font.bold());

    // A selected booked night leaves the selection colour showing.
    QStyleOptionViewItem selected;
    selected.state = QStyle::State_Enabled | QStyle::State_Selected;
    grid.CustomDrawCell()(1, 2, selected);
    QCOMPARE(selected.backgroundBrush.style(), Qt::NoBrush);
}

void TestRoomSearch::doubleClick_opensBookedReservation_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("opens");
    QTest::newRow("booked night") << 1 << 2 << true;
    QTest::newRow("free night of the booked room") << 1 << 3 << false;
    QTest::newRow("free room that night") << 0 << 2 << false;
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
    int lines = -1;
    TModalDriver editor(QStringLiteral("ReservationEditForm"), [&](QDialog& dialog) {
        code = dialog.findChild<QLineEdit*>(QStringLiteral("edtCode"))->text();
        lines = static_cast<TReservationEditForm&>(dialog).RoomGuests().Count();
        dialog.findChild<QAbstractButton*>(QStringLiteral("btnCancel"))->click();
    });
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QVERIFY(cell.isValid());
    DoubleClick(view->viewport(), cell.center());
    QCOMPARE(editor.Ran(), opens);
    if (!opens)
        return;
    QCOMPARE(code, QStringLiteral("R1"));
    QCOMPARE(lines, 1);

    // Cancel wrote nothing and the chart still shows the stay.
    TReservation after;
    QVERIFY(FrameManager->GetReservation(after, stored.ID()));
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
    QTest::newRow("Shift+Right twice") << 2 << 0 << QList<int>{0} << QList<int>{1, 2, 3};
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
    view->selectionModel()->setCurrentIndex(view->model()->index(0, 1), QItemSelectionModel::ClearAndSelect);

    for (int k = 0; k < rights; ++k)
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    for (int k = 0; k < downs; ++k)
        QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QList<int> selectedRows = grid.SelectedRecordIndexes();
    std::sort(selectedRows.begin(), selectedRows.end());
    QCOMPARE(selectedRows, rows);
    QCOMPARE(grid.SelectedColumnIds(), days);
}

QTEST_MAIN(TestRoomSearch)
#include "tst_roomsearch.moc"
