// The reservations section on a fresh database: the period shown, footer
// summaries, the questions before the first reservation, rights and delete.

#include "core/Clock.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "HotelFixture.h"
#include "ListenerLog.h"
#include "OpenSection.h"
#include "ProgramSession.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "records/ServiceDSClasses.h"
#include "reservations/ReservationSectionFrm.h"
#include "setup/AdminSectionFrm.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAction>
#include <QComboBox>
#include <QSplitter>
#include <QTest>
#include <QTreeView>

namespace {

// Every date in these tests counts from ClockToday(), so bookings and the expected periods shift
// together with whatever day the clock reports.
QDate Today()
{
    return ClockToday();
}

// Adds two helpers to the program session: one writes reservations straight through THotel,
// bypassing the section's editor, and one opens the reservations section.
class TSession : public TProgramSession
{
public:
    // A reservation holding no room, booked on the day given.
    QString Book(const QString& code, const QDate& bookTime, double finalTotal, int status = StatusPending,
                 const QStringList& guest = {})
    {
        // Check-in and check-out are fixed a week ahead whatever bookTime is, so only the book
        // time decides which period lists the reservation. The object is saved with an empty room
        // list and an empty guest name, and its ID is read back afterwards.
        TReservation reservation;
        // Names are set only when exactly four parts are given; any other count, including the
        // empty default, leaves all four unset.
        if (guest.size() == 4) { // title, first, last, company
            reservation.SetGuestTitle(guest[0]);
            reservation.SetFirstName(guest[1]);
            reservation.SetLastName(guest[2]);
            reservation.SetCompanyName(guest[3]);
        }
        reservation.SetCode(code);
        reservation.SetStatus(status);
        // The book time is the date that the section's period combo filters on: the period test
        // finds the one booked yesterday only under "Yesterday".
        reservation.SetBookTime(tmStr::DateToSqlText(bookTime));
        // A one-night stay, seven days out, with check-out the day after.
        reservation.SetCheckInDate(tmStr::DateToSqlText(Today().addDays(7)));
        reservation.SetCheckOutDate(tmStr::DateToSqlText(Today().addDays(8)));
        reservation.SetFinalTotal(finalTotal);
        THotel(*FrameManager).Save(reservation, {}, QString());
        return reservation.ID();
    }

    // The TOpenSection wrapper gives access to the form through `->`. The list test closes one in
    // an inner block before it opens the next.
    static TOpenSection<TReservationSectionForm> Open() { return TOpenSection<TReservationSectionForm>(); }
};

// Looks up the action among the section's children by its object name and reports whether it is
// enabled, so tests can check rights and state without clicking anything.
bool Enabled(const QObject& section, const char* action)
{
    return section.findChild<QAction*>(QLatin1String(action))->isEnabled();
}

} // namespace

class TestReservationSection : public QObject
{
    Q_OBJECT

private slots:
    // Every test here needs a database server; the macro decides whether the run goes on.
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }

    void period_listsByBookTimeWithFooter();
    void add_asksAboutSetUpFirst_data();
    void add_asksAboutSetUpFirst();
    void rights_deleteOnlyForRoleOne();
    void delete_onlyReservationLeavesEmptySection();
    void details_followTheClickedRow();
    void changesElsewhere_keepTheFocusedReservation();
    void list_showsGuestAndCompanyAndKeepsTheDetailPaneSize();
};

void TestReservationSection::list_showsGuestAndCompanyAndKeepsTheDetailPaneSize()
{
    TSession session;
    // A has all four parts, so the guest column is expected to join title, first and last names.
    session.Book(QStringLiteral("A"), Today(), 10, StatusPending,
                 {QStringLiteral("Dr"), QStringLiteral("Ana"), QStringLiteral("Lindqvist"), QStringLiteral("Nordic Tours")});
    // B has only a first name; the expected cell is just "Bo", with no stray spaces for the empty
    // parts.
    session.Book(QStringLiteral("B"), Today(), 20, StatusPending, {QString(), QStringLiteral("Bo"), QString(), QString()});
    QList<int> sizes;
    {
        auto section = session.Open();
        TDataGrid& grid = *section->Grid();
        // Finds the row whose column 0 holds the code, then reads the named column by its
        // ColumnId. If no row has that code it returns an empty string, so a missing row fails the
        // comparison rather than crashing.
        const auto cell = [&](const QString& code, const char* column) {
            for (int row = 0; row < grid.View()->model()->rowCount(); ++row) {
                const QModelIndex index = grid.View()->model()->index(row, 0);
                if (index.data().toString() == code)
                    return grid.View()->model()
                        ->index(row, grid.Column(QLatin1String(column))->ColumnId())
                        .data()
                        .toString();
            }
            return QString();
        };
        // Title, first and last names are joined by single spaces: "Dr" + "Ana" + "Lindqvist".
        QCOMPARE(cell(QStringLiteral("A"), "colGuestName"), QStringLiteral("Dr Ana Lindqvist"));
        QCOMPARE(cell(QStringLiteral("A"), "colCompanyName"), QStringLiteral("Nordic Tours"));
        QCOMPARE(cell(QStringLiteral("B"), "colGuestName"), QStringLiteral("Bo"));
        QCOMPARE(grid.Column(QStringLiteral("colGuestName"))->Caption(), QStringLiteral("Guest"));
        // Right after the status, before the dates; the title is not shown twice.
        QCOMPARE(grid.ColumnsInViewOrder()[2]->objectName(), QStringLiteral("colGuestName"));
        QCOMPARE(grid.ColumnsInViewOrder()[3]->objectName(), QStringLiteral("colCompanyName"));
        QVERIFY(grid.Column(QStringLiteral("colGuestName"))->Visible());
        // The separate title column stays hidden because the title is already part of the guest
        // name.
        QVERIFY(!grid.Column(QStringLiteral("colGuestTitle"))->Visible());

        // The user gives the lines below more room; the next run keeps it.
        auto* splitter = section->findChild<QSplitter*>(QStringLiteral("splDetails"));
        QVERIFY(splitter);
        QCOMPARE(splitter->count(), 2);
        // The two panes' total height is kept, and only how it is split changes.
        const int total = splitter->sizes()[0] + splitter->sizes()[1];
        // Gives the top pane one third and the lower pane the rest. For a total of 600 px that is
        // 200 and 400.
        splitter->setSizes({total / 3, total - total / 3});
        // The sizes are read back rather than assumed, because the splitter may adjust what it is
        // given; the value read back is what the next open must reproduce.
        sizes = splitter->sizes();
        QVERIFY(sizes[1] > sizes[0]);
    }
    // The first section was closed at the end of the block above, so this is a fresh open in the
    // same session and must restore the stored split.
    auto again = session.Open();
    QCOMPARE(again->findChild<QSplitter*>(QStringLiteral("splDetails"))->sizes(), sizes);
}

void TestReservationSection::period_listsByBookTimeWithFooter()
{
    TSession session;
    // A, B and the cancelled C are booked today; Y was booked yesterday.
    session.Book(QStringLiteral("A"), Today(), 100);
    session.Book(QStringLiteral("B"), Today(), 50.5);
    session.Book(QStringLiteral("C"), Today(), 20, StatusCancel);
    session.Book(QStringLiteral("Y"), Today().addDays(-1), 999); // booked yesterday for next week
    auto section = session.Open();
    TDataGrid& grid = *section->Grid();
    // The default period lists A, B and C, not Y. The footer total is 100 + 50.5 = 170.5, so the
    // cancelled C is listed but its 20 is left out of the sum.
    QCOMPARE(grid.RecordCount(), 3);
    QCOMPARE(grid.FooterText(0), QStringLiteral("3 Reservation(s)"));
    QCOMPARE(grid.FooterText(13), ResourceManager->FormatTotal(170.5));

    auto* period = section->findChild<QComboBox*>(QStringLiteral("cbbBookTime"));
    // Only the combo's selection changes here; the key press on the next line is what runs the
    // search.
    period->setCurrentIndex(period->findText(QStringLiteral("Yesterday")));
    QTest::keyClick(period, Qt::Key_Return); // Enter runs the search
    // Only Y remains, and the footer total follows it, showing 999.
    QCOMPARE(grid.RecordCount(), 1);
    QCOMPARE(grid.FooterText(13), ResourceManager->FormatTotal(999));
}

void TestReservationSection::add_asksAboutSetUpFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("editorOpened");
    // Yes sends the user off to add a room type, as the listener log shows through the main form
    // and the section, and the editor never opens.
    QTest::newRow("yes: off to add a room type")
        << true << QStringList{"main room type", "section room type"} << false;
    // Answering No each time leads to the editor, and nothing is logged.
    QTest::newRow("no twice: the editor opens") << false << QStringList() << true;
}

void TestReservationSection::add_asksAboutSetUpFirst()
{
    QFETCH(bool, answer);
    QFETCH(QStringList, calls);
    QFETCH(bool, editorOpened);
    TSession session;
    auto section = session.Open();
    TListenerLog log;
    log.Attach(*section, QStringLiteral("main"), QStringLiteral("section"));

    // Every question is answered with the row's answer, and the texts asked are recorded.
    TMessageRecorder questions(answer);
    // Rejects the editor as soon as it appears, so a test that reaches it still adds nothing.
    TModalDriver editor(QStringLiteral("ReservationEditForm"), [](QDialog& dialog) { dialog.reject(); });
    // The database is fresh, with no room types, so adding a reservation starts with a question.
    section->AddRecord();
    QCOMPARE(log.Entries, calls);
    QCOMPARE(editor.Ran(), editorOpened);
    const QStringList asked = questions.Texts(EMessageKind::Question);
    // Yes stops after one question; No leads to a second question before the editor opens. The
    // first question is always the one about room types.
    QCOMPARE(asked.size(), answer ? 1 : 2);
    QVERIFY(asked.first().startsWith(QStringLiteral("Please add some room types")));
    QCOMPARE(section->Grid()->RecordCount(), 0); // a cancelled editor adds nothing
}

void TestReservationSection::rights_deleteOnlyForRoleOne()
{
    TSession session;
    session.Book(QStringLiteral("A"), Today(), 10);
    auto section = session.Open();
    // The session's default user is allowed to delete.
    QVERIFY(Enabled(*section, "DeleteAction"));
    // Switches the current user to a role other than RoleMaintainer.
    FrameManager->CurrentUser().SetRoleID(RoleMaintainer + 1); // any other role
    // Rights are only read again on refresh, so without this call the actions would keep their old
    // state.
    section->RefreshSection();
    QVERIFY(Enabled(*section, "EditAction"));
    QVERIFY(Enabled(*section, "AddAction"));
    // Only delete is withdrawn: edit and add stay enabled for the other role.
    QVERIFY(!Enabled(*section, "DeleteAction"));
}

void TestReservationSection::delete_onlyReservationLeavesEmptySection()
{
    TSession session;
    session.Book(QStringLiteral("A"), Today(), 10);
    auto section = session.Open();
    // Answers Yes to the delete confirmation.
    TMessageRecorder answers(true);
    section->DeleteRecord();
    // Exactly one question is asked, and it is this text.
    QCOMPARE(answers.Texts(EMessageKind::Question),
             QStringList{QStringLiteral("Are you sure you want to delete this reservation?")});
    QCOMPARE(section->Grid()->RecordCount(), 0);
    // With no row left, edit and delete both turn off.
    QVERIFY(!Enabled(*section, "EditAction"));
    QVERIFY(!Enabled(*section, "DeleteAction"));
    // Counts only the rows not flagged with IsDelete, so a row kept in the table with the flag set
    // also passes.
    QCOMPARE(session.Db.Scalar(QStringLiteral("Select count(*) From Reservation Where IsDelete = 0")).toInt(),
             0);
}

void TestReservationSection::details_followTheClickedRow()
{
    TSession session;
    // Each reservation gets one service line named after its code, so the detail grid shows which
    // reservation it was loaded for.
    for (const QString& code : {QStringLiteral("A"), QStringLiteral("B")}) {
        const QString id = session.Book(code, Today(), 10);
        TService service;
        service.SetName(QStringLiteral("Service of ") + code);
        TReservationServiceList lines;
        lines.Add(NewServiceLine(service, 1, tmStr::DateToSqlText(Today())));
        FrameManager->SaveReservationServices(lines, id);
    }
    auto section = session.Open();
    TDataGrid& grid = *section->Grid();
    auto* services = section->findChild<TDataGrid*>(QStringLiteral("ServiceTable"));
    QVERIFY(services);
    QTreeView* view = grid.View();
    // Row 1 is clicked before row 0, so the details have to change away from whichever reservation
    // was loaded first.
    for (int row : {1, 0}) {
        // A mouse click on the row, as the user does it.
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // The clicked row becomes the focused record, and that record is what the detail grid
        // follows.
        const int record = grid.FocusedRecordIndex();
        QVERIFY(record >= 0);
        QCOMPARE(services->RecordCount(), 1);
        // The service name has to match the code in column 0 of the focused record.
        QCOMPARE(services->DataSource()->CellValue(0, 0).toString(),
                 QStringLiteral("Service of ") + grid.DataSource()->CellValue(record, 0).toString());
    }
}

// Another desk's change reloads the period searched last and leaves the
// focus on its reservation; when that one is gone, on the first row.
void TestReservationSection::changesElsewhere_keepTheFocusedReservation()
{
    TSession session;
    session.Book(QStringLiteral("A"), Today(), 10);
    const QString b = session.Book(QStringLiteral("B"), Today(), 20);
    auto section = session.Open();
    TDataGrid& grid = *section->Grid();
    const auto codeAt = [&grid](int record) { return grid.DataSource()->CellValue(record, 0).toString(); };
    // Puts the focus on B, wherever the grid has placed it.
    for (int record = 0; record < grid.RecordCount(); ++record) {
        if (codeAt(record) == QStringLiteral("B"))
            grid.SetFocusedRecordIndex(record);
    }
    // This date is typed but not searched, so the refresh must ignore it and use the period
    // searched last.
    section->findChild<TDateEdit*>(QStringLiteral("edtFrom"))->setDate(Today().addDays(30));

    // C is booked today, so it falls in the period searched last and the refresh must bring it in.
    session.Book(QStringLiteral("C"), Today(), 30);
    section->RefreshAfterChangesElsewhere();
    QCOMPARE(grid.RecordCount(), 3);
    // The list grew, but the focus is still on B.
    QCOMPARE(codeAt(grid.FocusedRecordIndex()), QStringLiteral("B"));

    // With B gone, the focus cannot stay on it and falls back to a row.
    FrameManager->DeleteReservation(b);
    section->RefreshAfterChangesElsewhere();
    QCOMPARE(grid.RecordCount(), 2);
    QVERIFY(grid.FocusedRecordIndex() >= 0);
    // Edit is still enabled, which shows a record is focused after the fallback.
    QVERIFY(section->findChild<QAction*>(QStringLiteral("EditAction"))->isEnabled());
}

QTEST_MAIN(TestReservationSection)
#include "tst_reservationsection.moc"
