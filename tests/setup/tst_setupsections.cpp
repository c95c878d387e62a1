// The hotel set-up sections and their editors on a fresh database: rights,
// duplicate names, refused deletes, focus after add and delete, the room type
// question that leads to the Add Room dialog, the lookup lists and passwords.

#include "core/Clock.h"
#include "core/Md5Utils.h"
#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "HotelFixture.h"
#include "ListenerLog.h"
#include "OpenSection.h"
#include "ProgramSession.h"
#include "setup/AdminSectionFrm.h"
#include "setup/PasswordFrm.h"
#include "setup/RoomEditFrm.h"
#include "setup/RoomSectionFrm.h"
#include "setup/RoomTypeEditFrm.h"
#include "setup/RoomTypeSectionFrm.h"
#include "setup/ServiceEditFrm.h"
#include "setup/ServiceSectionFrm.h"
#include "setup/SysUserEditFrm.h"
#include "shell/MainFrm.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/LookupEditFrm.h"
#include "widgets/LookupUtils.h"
#include "widgets/ResourceManagerClasses.h"
#include "widgets/TypeEditFrm.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// Sets the text of the QLineEdit child with this object name; the tests use it for names, codes,
// phones, filters and passwords alike, by the names the forms give their fields.
void SetText(const QObject& form, const char* name, const QString& text)
{
    Child<QLineEdit>(form, name)->setText(text);
}

// Reads whether the form's btnOK button is enabled, which lets the tests see each editor's input
// checks without pressing OK.
bool OKEnabled(const QObject& form)
{
    return Child<QPushButton>(form, "btnOK")->isEnabled();
}

// Returns the text in column 0 of the grid's current row; siblingAtColumn(0) makes it the first
// column whichever column holds the current index, and with no current row the invalid index gives
// an empty string.
QString FocusedText(TDataGrid& grid)
{
    const QModelIndex current = grid.View()->currentIndex();
    return current.siblingAtColumn(0).data().toString();
}

// Focuses the row that shows the text in its first column.
void FocusShown(TDataGrid& grid, const QString& text)
{
    // Walks the rows from the first and stops at the first row whose first column matches; the
    // false result of FocusFirstRow or FocusNextRow ends the walk, so an empty grid reaches the
    // failure at once.
    for (bool more = grid.FocusFirstRow(); more; more = grid.FocusNextRow()) {
        if (FocusedText(grid) == text)
            return;
    }
    // QFAIL returns from this helper only, so the calling test goes on after a miss, though it is
    // already marked failed.
    QFAIL(qPrintable(QStringLiteral("No row shows ") + text));
}

// Runs a statement with one ? and returns its single value; the value is the only bound parameter,
// so IDs and flags such as "0" are passed as text.
QVariant Stored(TTestDatabase& db, const QString& statement, const QString& value)
{
    return db.Scalar(statement, {value});
}

// A logged-in session (the system user, "Admin") with the money formats and
// column widths of a Config.ini in the database folder.
class TSession : public TProgramSession
{
public:
    // Each helper builds a THotel over the current FrameManager to insert a record and return it,
    // so the data is stored before any section that loads it is opened.
    TRoomType RoomType(const QString& name, double rate) { return THotel(*FrameManager).RoomType(name, rate); }
    TRoom Room(const QString& name, const TRoomType& type) { return THotel(*FrameManager).Room(name, type); }
    // The parameters here come as name, type, rate, while THotel::Service takes name, rate, type;
    // the call reorders them.
    TService Service(const QString& name, const QString& type, double rate)
    {
        return THotel(*FrameManager).Service(name, rate, type);
    }

    // Static, so it uses no session state; every section in these tests opens at the same 800 by
    // 500 size.
    template <class Section> static TOpenSection<Section> Open() { return TOpenSection<Section>(QSize(800, 500)); }
};

} // namespace

// Each slot builds its own TSession, so no records carry over from one test to the next; the
// data-driven slots take their rows from the matching _data slot.
class TestSetupSections : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at test-only locations, so files written by the program
    // under test stay out of the user's own folders; it runs once before the first test.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rights_gateCommandsKeysAndListeners_data();
    void rights_gateCommandsKeysAndListeners();
    void editors_enableOK_data();
    void editors_enableOK();

    void roomType_duplicateNameIsTrimmedAndRefused();
    void roomType_addFocusesNewRowAtSortedPlaceAndAsksForRooms();
    void roomType_questionYes_opensAddRoomInRoomsSection();
    void roomType_rateIsCarriedToRooms();
    void roomType_deleteRefusedWhileRoomsUseIt();
    void delete_focusesRowAboveAndDisablesOnEmpty();
    void keys_moveFocusWithinBounds();

    void room_duplicateNameAndEditorFilling();
    void room_deleteRefusedWhileReserved();

    void service_duplicateNameAndFreeRate();
    void service_typeNoLongerCurrentIsKept();
    void service_typeListButtonRefillsChoice();

    void lookup_systemEntriesAndDuplicates();
    void lookup_fillComboStartsWithEmptyEntry();

    void users_systemUserAndKeys();
    void users_newUserLogsInWithEmptyPasswordAndStartsUnavailable();
    void users_rightsChosenInEditor();
    void password_changeThenFreshLogin();
    void password_refusals_data();
    void password_refusals();
};

// ------------------------------------------------------------------ rights

void TestSetupSections::rights_gateCommandsKeysAndListeners_data()
{
    // Role 1 is the only one with full rights; roles 0 and 2 on either side show that only that
    // one value unlocks changes.
    QTest::addColumn<int>("roleId");
    QTest::addColumn<bool>("fullRights");
    QTest::newRow("role 1 may change") << 1 << true;
    QTest::newRow("role 0 reads only") << 0 << false;
    QTest::newRow("role 2 reads only") << 2 << false;
}

void TestSetupSections::rights_gateCommandsKeysAndListeners()
{
    QFETCH(int, roleId);
    QFETCH(bool, fullRights);
    // One record is inserted for each section (room type, room, service), and the user list holds
    // the logged-in system user, so every grid opened below has exactly one row.
    TSession session;
    const TRoomType type = session.RoomType(QStringLiteral("Double"), 80);
    session.Room(QStringLiteral("101"), type);
    session.Service(QStringLiteral("Breakfast"), QStringLiteral("Food & Beverage"), 10);
    // The role is set after the records are inserted and before any section opens, so each section
    // starts with the rights of that role.
    FrameManager->CurrentUser().SetRoleID(roleId);

    auto roomTypes = session.Open<TRoomTypeSectionForm>();
    auto rooms = session.Open<TRoomSectionForm>();
    auto services = session.Open<TServiceSectionForm>();
    auto users = session.Open<TAdminSectionForm>();
    // Each section is paired with the object name of its editor dialog, which the modal driver
    // below waits for.
    const std::vector<std::pair<TListSectionForm*, QString>> sections = {
        {roomTypes.get(), "RoomTypeEditForm"},
        {rooms.get(), "RoomEditForm"},
        {services.get(), "ServiceEditForm"},
        {users.get(), "SysUserEditForm"}};
    for (const auto& [section, editor] : sections) {
        // One row in every section, so Edit and Delete have a focused record to act on when rights
        // allow.
        QCOMPARE(section->Grid()->RecordCount(), 1);
        QCOMPARE(section->AddAction->isEnabled(), fullRights);
        QCOMPARE(section->EditAction->isEnabled(), fullRights);
        QCOMPARE(section->DeleteAction->isEnabled(), fullRights);
        QCOMPARE(Child<QPushButton>(*section, "btnAdd")->isEnabled(), fullRights);
        QCOMPARE(Child<QPushButton>(*section, "btnDelete")->isEnabled(), fullRights);

        // Export works whatever the rights.
        TModalDriver exportDialog(QStringLiteral("ExportForm"), [](QDialog&) {});
        Click(*section, "ExportImage");
        QVERIFY(exportDialog.Ran());

        // The double click opens the editor exactly when Edit is enabled.
        TModalDriver edit(editor, [](QDialog&) {});
        // Emitting the grid's RecordDoubleClicked signal for record 0 reaches the section's
        // handling without mouse input.
        emit section->Grid()->RecordDoubleClicked(0);
        QCOMPARE(edit.Ran(), fullRights);
    }

    // The section keys and the listener run Add and Delete only when enabled.
    TMessageRecorder no(false);
    TModalDriver addByKey(QStringLiteral("RoomTypeEditForm"), [](QDialog&) {});
    // AddRecord and the Notify methods are reached from keys and listeners rather than buttons;
    // with read-only rights none of them may open an editor.
    roomTypes->AddRecord();
    QCOMPARE(addByKey.Ran(), fullRights);
    TModalDriver addByListener(QStringLiteral("RoomTypeEditForm"), [](QDialog&) {});
    roomTypes->NotifyAddRoomType();
    QCOMPARE(addByListener.Ran(), fullRights);
    TModalDriver addRoom(QStringLiteral("RoomEditForm"), [](QDialog&) {});
    rooms->NotifyAddRoom();
    QCOMPARE(addRoom.Ran(), fullRights);
    services->DeleteRecord();
    QCOMPARE(no.Messages.size(), fullRights ? 1 : 0);
    QCOMPARE(services->Grid()->RecordCount(), 1);
}

// ---------------------------------------------------------------- editors

void TestSetupSections::editors_enableOK_data()
{
    // The rows cover both editors: a room type needs a name and a rate above 0, while a service
    // needs a name and a rate of at least 0.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("room type: no name") << "RoomType"
                                        << "" << 50.0 << false;
    QTest::newRow("room type: rate 0") << "RoomType"
                                       << "Double" << 0.0 << false;
    QTest::newRow("room type: negative rate") << "RoomType"
                                              << "Double" << -1.0 << false;
    QTest::newRow("room type: rate 0.01") << "RoomType"
                                          << "Double" << 0.01 << true;
    // Three blanks still enable OK, so the editor's name check does not trim the text.
    QTest::newRow("room type: blanks only") << "RoomType"
                                            << "   " << 10.0 << true;
    // A service may be free: rate 0 enables OK, while -0.01 keeps it disabled.
    QTest::newRow("service: rate 0") << "Service"
                                     << "Towel" << 0.0 << true;
    QTest::newRow("service: negative rate") << "Service"
                                            << "Towel" << -0.01 << false;
    QTest::newRow("service: no name") << "Service"
                                      << "" << 5.0 << false;
}

void TestSetupSections::editors_enableOK()
{
    QFETCH(QString, editor);
    QFETCH(QString, name);
    QFETCH(double, rate);
    QFETCH(bool, enabled);
    TSession session;
    // Empty records are passed to InitDialog, so each editor opens as for a new entry.
    TRoomType type;
    TService service;
    // Held through the base type so the checks below run the same on either editor.
    std::unique_ptr<TEditFormBase> form;
    if (editor == QLatin1String("RoomType")) {
        auto roomTypeForm = std::make_unique<TRoomTypeEditForm>();
        roomTypeForm->InitDialog(type);
        form = std::move(roomTypeForm);
    } else {
        auto serviceForm = std::make_unique<TServiceEditForm>();
        serviceForm->InitDialog(service);
        form = std::move(serviceForm);
    }
    // OK starts disabled on an empty record, before the name or rate is set.
    QVERIFY(!OKEnabled(*form)); // nothing typed yet
    SetText(*form, "edtName", name);
    Child<QDoubleSpinBox>(*form, "edtRate")->setValue(rate);
    // Both fields are set before the check, so the result reflects the name and rate together.
    QCOMPARE(OKEnabled(*form), enabled);
}

// ------------------------------------------------------------- room types

void TestSetupSections::roomType_duplicateNameIsTrimmedAndRefused()
{
    TSession session;
    // Twin is kept to read its stored name by ID later; Double is the name the add below collides
    // with.
    const TRoomType twin = session.RoomType(QStringLiteral("Twin"), 70);
    session.RoomType(QStringLiteral("Double"), 80);
    auto section = session.Open<TRoomTypeSectionForm>();
    TMessageRecorder no(false);

    // "  double " differs from "Double" in blanks and case, yet is refused, so the duplicate check
    // trims and ignores case.
    TModalDriver add(QStringLiteral("RoomTypeEditForm"), [](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Room Type"));
        QCOMPARE(dialog.focusWidget(), Child<QLineEdit>(dialog, "edtName")); // typing starts in the name
        SetText(dialog, "edtName", QStringLiteral("  double "));
        Child<QDoubleSpinBox>(dialog, "edtRate")->setValue(90);
        Click(dialog, "btnOK");
        // After the refusal the dialog stays open with the text exactly as typed, so it can be
        // corrected.
        QVERIFY(dialog.isVisible()); // stays open over the refusal
        QCOMPARE(Child<QLineEdit>(dialog, "edtName")->text(), QStringLiteral("  double "));
    });
    Click(*section, "btnAdd");
    QVERIFY(add.Ran());
    // Exactly one message, the refusal; no rooms question follows because nothing was added.
    QCOMPARE(no.Messages.size(), 1);
    QCOMPARE(no.Messages[0].Text, QStringLiteral("This room type exists"));
    QVERIFY(!no.Messages[0].Owner); // owned by the application
    QCOMPARE(section->Grid()->RecordCount(), 2);

    // Keeping its own name is no duplicate; the stored name is trimmed.
    FocusShown(*section->Grid(), QStringLiteral("Twin"));
    // Twin matches its own row, so the duplicate check must leave out the record being edited.
    TModalDriver edit(QStringLiteral("RoomTypeEditForm"), [](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Room Type"));
        QCOMPARE(Child<QLineEdit>(dialog, "edtName")->text(), QStringLiteral("Twin"));
        SetText(dialog, "edtName", QStringLiteral(" Twin  "));
        Click(dialog, "btnOK");
        QVERIFY(!dialog.isVisible());
    });
    Click(*section, "btnEdit");
    QVERIFY(edit.Ran());
    QCOMPARE(no.Messages.size(), 1);
    // "Twin" is stored though " Twin  " was typed, so saving trims the name.
    QCOMPARE(
        Stored(session.Db, QStringLiteral("Select Name From RoomType Where ID = ?"), twin.ID()).toString(),
        QStringLiteral("Twin"));
    // After the edit the focus stays on the edited row.
    QCOMPARE(FocusedText(*section->Grid()), QStringLiteral("Twin"));
}

void TestSetupSections::roomType_addFocusesNewRowAtSortedPlaceAndAsksForRooms()
{
    TSession session;
    // Rates are 50, 200 and 80; the types added below at 60 and 120 fall between them, so the
    // sorted place of each new row is tested.
    session.RoomType(QStringLiteral("Single"), 50);
    session.RoomType(QStringLiteral("Suite"), 200);
    session.RoomType(QStringLiteral("Double"), 80);
    auto section = session.Open<TRoomTypeSectionForm>();
    TListenerLog calls;
    // The log takes calls under these two labels; the expected entries below start with them, main
    // window first.
    section->SetRoomListeners(&calls.Listener(QStringLiteral("main window")), &calls.Listener(QStringLiteral("rooms")));
    // Column 1 holds the rate; sorting by it gives the final order Single 50, Twin 60, Double 80,
    // Family 120, Suite 200.
    section->Grid()->SortByColumn(1, Qt::AscendingOrder); // by rate

    // The first pass answers No to the rooms question and the second Yes; only Yes reaches both
    // listeners.
    for (bool answer : {false, true}) {
        TMessageRecorder recorder(answer);
        const QString name = answer ? QStringLiteral("Family") : QStringLiteral("Twin");
        const double rate = answer ? 120 : 60;
        TModalDriver add(QStringLiteral("RoomTypeEditForm"), [&](QDialog& dialog) {
            SetText(dialog, "edtName", name);
            Child<QDoubleSpinBox>(dialog, "edtRate")->setValue(rate);
            Click(dialog, "btnOK");
        });
        section->AddRecord();
        QVERIFY(add.Ran());
        // The new row gets the focus at its sorted place rather than at the end of the grid.
        QCOMPARE(FocusedText(*section->Grid()), name);
        QCOMPARE(recorder.Messages.size(), 1);
        QCOMPARE(recorder.Messages[0].Kind, EMessageKind::Question);
        // The question is owned by the section, unlike the duplicate refusal, which has no owner.
        QCOMPARE(recorder.Messages[0].Owner, section.get());
        QCOMPARE(recorder.Messages[0].Text, QStringLiteral("Congratulations! You have added a room type. \r"
                                                           "Do you want to add some rooms for it now? "));
        QCOMPARE(calls.Entries, answer ? QStringList({"main window room", "rooms room"}) : QStringList());
    }
    QCOMPARE(Shown(*section->Grid()), QStringList({"Single", "Twin", "Double", "Family", "Suite"}));
    // Edit is enabled because a row exists and has the focus.
    QVERIFY(section->EditAction->isEnabled());

    // Cancel adds nothing and asks nothing.
    TMessageRecorder recorder;
    TModalDriver cancel(QStringLiteral("RoomTypeEditForm"),
                        [](QDialog& dialog) { Click(dialog, "btnCancel"); });
    section->AddRecord();
    QVERIFY(cancel.Ran());
    QVERIFY(recorder.Messages.isEmpty());
    // Still five rows: the three set up plus the two added.
    QCOMPARE(section->Grid()->RecordCount(), 5);
}

void TestSetupSections::roomType_questionYes_opensAddRoomInRoomsSection()
{
    TSession session;
    // The real main window is run so that the link from the room types section to the rooms
    // section is the one the program itself sets up.
    TMainForm form(ProgramSections(), session.ConfigFile());
    form.Open();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Triggering the section's action makes it the section on show; the cast checks which form
    // that is.
    form.SectionAction(ESection::RoomTypes)->trigger();
    auto* roomTypes = dynamic_cast<TRoomTypeSectionForm*>(form.SectionOnShow());
    QVERIFY(roomTypes);

    TMessageRecorder yes(true);
    QStringList offered;
    // Both drivers are set before the click, because Add Room opens within the same click once the
    // question is answered Yes.
    TModalDriver addRoom(QStringLiteral("RoomEditForm"), [&](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Room"));
        auto* types = Child<QComboBox>(dialog, "cbbRoomType");
        for (int i = 0; i < types->count(); ++i)
            offered << types->itemText(i);
        QCOMPARE(types->currentText(), QStringLiteral("Penthouse")); // the type just added
        QVERIFY(!OKEnabled(dialog)); // no name yet
        SetText(dialog, "edtName", QStringLiteral("201"));
        Click(dialog, "btnOK");
    });
    TModalDriver addType(QStringLiteral("RoomTypeEditForm"), [](QDialog& dialog) {
        SetText(dialog, "edtName", QStringLiteral("Penthouse"));
        Child<QDoubleSpinBox>(dialog, "edtRate")->setValue(450);
        Click(dialog, "btnOK");
    });
    // With no room types set up, Penthouse becomes the only type.
    Click(*roomTypes, "btnAdd");
    QVERIFY(addType.Ran());
    QVERIFY(addRoom.Ran());
    // Penthouse is the only type offered, since the session started with none.
    QCOMPARE(offered, QStringList{"Penthouse"});
    // After Yes the main window shows the rooms section, and the room saved there carries the new
    // type and its rate of 450.
    auto* rooms = dynamic_cast<TRoomSectionForm*>(form.SectionOnShow());
    QVERIFY(rooms);
    QCOMPARE(rooms->Items().Count(), 1);
    QCOMPARE(rooms->Items().Items(0)->RoomType(), QStringLiteral("Penthouse"));
    QCOMPARE(rooms->Items().Items(0)->Rate(), 450.0);
    QCOMPARE(FocusedText(*rooms->Grid()), QStringLiteral("201"));
    // The type is suggested once: the next room starts with none chosen.
    TModalDriver nextRoom(QStringLiteral("RoomEditForm"), [](QDialog& dialog) {
        // Index -1 means no entry is selected in the combo.
        QCOMPARE(Child<QComboBox>(dialog, "cbbRoomType")->currentIndex(), -1);
        Click(dialog, "btnCancel");
    });
    Click(*rooms, "btnAdd");
    QVERIFY(nextRoom.Ran());
    form.close(); // the recorder answers the exit question
}

void TestSetupSections::roomType_rateIsCarriedToRooms()
{
    TSession session;
    const TRoomType doubleRoom = session.RoomType(QStringLiteral("Double"), 80);
    const TRoomType suite = session.RoomType(QStringLiteral("Suite"), 200);
    const TRoom room = session.Room(QStringLiteral("101"), doubleRoom);
    auto section = session.Open<TRoomTypeSectionForm>();
    TMessageRecorder recorder;

    FocusShown(*section->Grid(), QStringLiteral("Double"));
    // Only the rate of Double changes, from 80 to 95.5.
    TModalDriver edit(QStringLiteral("RoomTypeEditForm"), [](QDialog& dialog) {
        Child<QDoubleSpinBox>(dialog, "edtRate")->setValue(95.5);
        Click(dialog, "btnOK");
    });
    Click(*section, "btnEdit");
    QVERIFY(edit.Ran());
    // Both the section's item and room 101's stored rate read 95.5, so a change to a room type's
    // rate is written into its rooms.
    QCOMPARE(section->Items().Items(section->Grid()->FocusedRecordIndex())->Rate(), 95.5);
    const QString roomRate = QStringLiteral("Select Rate From Room Where ID = ?");
    QCOMPARE(Stored(session.Db, roomRate, room.ID()).toDouble(), 95.5);

    // Moving the room to another type takes that type's rate.
    auto rooms = session.Open<TRoomSectionForm>();
    // Room 101 is the only room in the section, so btnEdit acts on it.
    TModalDriver move(QStringLiteral("RoomEditForm"), [](QDialog& dialog) {
        auto* types = Child<QComboBox>(dialog, "cbbRoomType");
        QCOMPARE(types->currentText(), QStringLiteral("Double"));
        types->setCurrentIndex(types->findText(QStringLiteral("Suite")));
        Click(dialog, "btnOK");
    });
    Click(*rooms, "btnEdit");
    QVERIFY(move.Ran());
    // The room now stores Suite's rate of 200 and Suite's ID, and column 2 of the grid shows the
    // type name.
    QCOMPARE(Stored(session.Db, roomRate, room.ID()).toDouble(), 200.0);
    QCOMPARE(
        Stored(session.Db, QStringLiteral("Select RoomTypeID From Room Where ID = ?"), room.ID()).toString(),
        suite.ID());
    QCOMPARE(rooms->Grid()->View()->model()->index(0, 2).data().toString(), QStringLiteral("Suite"));
}

void TestSetupSections::roomType_deleteRefusedWhileRoomsUseIt()
{
    TSession session;
    const TRoomType used = session.RoomType(QStringLiteral("Double"), 80);
    const TRoomType formerlyUsed = session.RoomType(QStringLiteral("Twin"), 60);
    session.Room(QStringLiteral("101"), used);
    // Room 102 is created on Twin and deleted at once, so Twin is used only by a deleted room.
    FrameManager->DeleteRoom(session.Room(QStringLiteral("102"), formerlyUsed).ID());
    auto section = session.Open<TRoomTypeSectionForm>();
    // Yes to every question, so any refusal comes from the rooms check, not from the answer.
    TMessageRecorder yes(true);

    FocusShown(*section->Grid(), QStringLiteral("Double"));
    section->DeleteRecord();
    // The question comes first; after Yes the rooms check refuses with an information message
    // owned by the section.
    QCOMPARE(yes.Texts(EMessageKind::Question),
             QStringList{"Delete room type 'Double'?"});
    QCOMPARE(yes.Texts(EMessageKind::Information), QStringList{"There are some rooms of this room type."});
    QCOMPARE(yes.Messages.last().Owner, section.get());
    QCOMPARE(section->Grid()->RecordCount(), 2);

    // A type only deleted rooms used goes.
    FocusShown(*section->Grid(), QStringLiteral("Twin"));
    section->DeleteRecord();
    // The row leaves the grid, while the table keeps it with IsDelete set to 1.
    QCOMPARE(Shown(*section->Grid()), QStringList{"Double"});
    QCOMPARE(
        Stored(session.Db, QStringLiteral("Select IsDelete From RoomType Where ID = ?"), formerlyUsed.ID())
            .toInt(),
        1);
}

void TestSetupSections::delete_focusesRowAboveAndDisablesOnEmpty()
{
    TSession session;
    // Three services with no type and a rate of 1.
    for (const char* name : {"A", "B", "C"})
        session.Service(QString::fromLatin1(name), QString(), 1);
    auto section = session.Open<TServiceSectionForm>();
    section->Grid()->SortByColumn(0, Qt::DescendingOrder); // C, B, A
    TMessageRecorder yes(true);

    section->Grid()->FocusFirstRow();
    // Focus is on B, the middle row.
    section->Grid()->FocusNextRow(); // B
    section->DeleteRecord();
    QCOMPARE(Shown(*section->Grid()), QStringList({"C", "A"}));
    QCOMPARE(FocusedText(*section->Grid()), QStringLiteral("C")); // one row up
    // Deleting C, the top row, leaves the focus on the new first row, since there is no row above
    // it.
    section->DeleteRecord();
    QCOMPARE(FocusedText(*section->Grid()), QStringLiteral("A")); // the first row stays first
    QCOMPARE(yes.Texts(EMessageKind::Question).last(),
             QStringLiteral("Delete service 'C'?"));
    // Deleting the last row leaves an empty grid: Add stays enabled, while Edit and Delete, which
    // need a focused row, are disabled.
    section->DeleteRecord();
    QCOMPARE(section->Grid()->RecordCount(), 0);
    QVERIFY(section->AddAction->isEnabled());
    QVERIFY(!section->EditAction->isEnabled());
    QVERIFY(!section->DeleteAction->isEnabled());
    // No service is left with IsDelete 0, so all three deletes were marks in the table.
    QCOMPARE(Stored(session.Db, QStringLiteral("Select count(*) From Service Where IsDelete = ?"),
                    QStringLiteral("0"))
                 .toInt(),
             0);

    // No on the question keeps the row.
    session.Service(QStringLiteral("D"), QString(), 1);
    // RefreshSection reloads the grid from the database so that D, inserted after the section
    // opened, appears.
    section->RefreshSection();
    // Changing Answer on the same recorder makes the next question get No.
    yes.Answer = false;
    section->DeleteRecord();
    QCOMPARE(section->Grid()->RecordCount(), 1);
}

void TestSetupSections::keys_moveFocusWithinBounds()
{
    TSession session;
    session.RoomType(QStringLiteral("A"), 1);
    session.RoomType(QStringLiteral("B"), 2);
    auto section = session.Open<TRoomTypeSectionForm>();
    // Sorting by name gives A, then B.
    section->Grid()->SortByColumn(0);
    section->Grid()->FocusFirstRow();
    // SelectPrior on the first row keeps A, and the second SelectNext on the last row keeps B, so
    // the moves stop at both ends.
    section->SelectPrior();
    QCOMPARE(FocusedText(*section->Grid()), QStringLiteral("A"));
    section->SelectNext();
    QCOMPARE(FocusedText(*section->Grid()), QStringLiteral("B"));
    section->SelectNext();
    QCOMPARE(FocusedText(*section->Grid()), QStringLiteral("B"));

    // Enter in the filter box reloads with its text.
    auto* filter = Child<QLineEdit>(*section, "edtFilter");
    filter->setText(QStringLiteral("b"));
    // Lowercase "b" still finds "B", so the filter match ignores case.
    QTest::keyClick(filter, Qt::Key_Return);
    QCOMPARE(Shown(*section->Grid()), QStringList{"B"});
}

// ------------------------------------------------------------------ rooms

void TestSetupSections::room_duplicateNameAndEditorFilling()
{
    TSession session;
    const TRoomType type = session.RoomType(QStringLiteral("Double"), 80);
    // Phone, size, status and description are set on 101 and saved, so the editor's filling of
    // those fields can be checked.
    TRoom room = session.Room(QStringLiteral("101"), type);
    room.SetPhone(QStringLiteral("4101"));
    room.SetRoomSize(QStringLiteral("20 m2"));
    room.SetStatus(RoomUnavailable);
    room.SetDescription(QStringLiteral("Sea view"));
    FrameManager->SaveRoom(room);
    session.Room(QStringLiteral("102"), type);
    auto section = session.Open<TRoomSectionForm>();
    FocusShown(*section->Grid(), QStringLiteral("101"));
    // Column 4 shows the room status as text.
    QCOMPARE(section->Grid()->View()->currentIndex().siblingAtColumn(4).data().toString(),
             QStringLiteral("Unavailable"));
    TMessageRecorder recorder;

    FocusShown(*section->Grid(), QStringLiteral("101"));
    const int edited = section->Grid()->FocusedRecordIndex();
    // The recorder is captured so the refusal can be checked while the dialog is still open.
    TModalDriver edit(QStringLiteral("RoomEditForm"), [&recorder](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Room"));
        QCOMPARE(Child<QLineEdit>(dialog, "edtPhone")->text(), QStringLiteral("4101"));
        QCOMPARE(Child<QLineEdit>(dialog, "edtRoomSize")->text(), QStringLiteral("20 m2"));
        QCOMPARE(Child<QComboBox>(dialog, "cbbStatus")->currentText(), QStringLiteral("Unavailable"));
        QCOMPARE(Child<QPlainTextEdit>(dialog, "edtDescription")->toPlainText(), QStringLiteral("Sea view"));
        SetText(dialog, "edtName", QStringLiteral("102"));
        Click(dialog, "btnOK");
        QVERIFY(dialog.isVisible());
        QCOMPARE(recorder.Messages.size(), 1);
        // Unlike the room type and service refusals, this one is owned by the dialog.
        QCOMPARE(recorder.Messages[0].Owner, &dialog);
        SetText(dialog, "edtName", QStringLiteral(" 102")); // as typed: no duplicate
        Child<QComboBox>(dialog, "cbbStatus")->setCurrentIndex(0);
        Click(dialog, "btnOK");
        QVERIFY(!dialog.isVisible());
    });
    emit section->Grid()->RecordDoubleClicked(edited);
    QVERIFY(edit.Ran());
    QCOMPARE(recorder.Texts(EMessageKind::Information), QStringList{"This room exists"});
    // The saved name keeps its leading blank, unlike room type names, and status index 0 stores
    // RoomAvailable.
    QCOMPARE(section->Items().Items(edited)->Name(), QStringLiteral(" 102"));
    QCOMPARE(section->Items().Items(edited)->Status(), int(RoomAvailable));

    // A room whose type is gone shows no type, and OK waits for one.
    const TRoomType gone = session.RoomType(QStringLiteral("Gone"), 1);
    TRoom orphan = session.Room(QStringLiteral("103"), gone);
    // The room is deleted first so that no room uses the type when it goes; the orphan object
    // still refers to the deleted type.
    FrameManager->DeleteRoom(orphan.ID());
    QVERIFY(FrameManager->DeleteRoomType(gone.ID()));
    TRoomEditForm editor;
    editor.InitDialog(orphan);
    // The type combo shows nothing and OK stays disabled, since a room needs a type.
    QCOMPARE(Child<QComboBox>(editor, "cbbRoomType")->currentText(), QString());
    QVERIFY(!OKEnabled(editor));
}

void TestSetupSections::room_deleteRefusedWhileReserved()
{
    TSession session;
    const TRoomType type = session.RoomType(QStringLiteral("Double"), 80);
    const TRoom booked = session.Room(QStringLiteral("101"), type);
    session.Room(QStringLiteral("102"), type);
    // A reservation three days ahead for two days on room 101, counted from ClockToday so the
    // result does not depend on the day the test runs.
    const QDate day = ClockToday().addDays(3);
    FrameManager->AddRoomOccupation(booked.ID(), QStringLiteral("{RES}"), QDateTime(day, QTime()),
                                    QDateTime(day.addDays(2), QTime()), QStringLiteral("Guest"), 80);
    auto section = session.Open<TRoomSectionForm>();
    section->Grid()->SortByColumn(0);
    TMessageRecorder yes(true);

    section->Grid()->FocusFirstRow(); // 101
    section->DeleteRecord();
    // The question comes before the reservation check, and after Yes both rooms remain.
    QCOMPARE(yes.Texts(EMessageKind::Question), QStringList{"Delete room '101'?"});
    QCOMPARE(yes.Texts(EMessageKind::Information), QStringList{"There are some reservations of this room."});
    QCOMPARE(Shown(*section->Grid()), QStringList({"101", "102"}));

    section->Grid()->FocusLastRow(); // 102, never booked
    section->DeleteRecord();
    // The room with no reservation is deleted after the same Yes.
    QCOMPARE(Shown(*section->Grid()), QStringList{"101"});
}

// --------------------------------------------------------------- services

void TestSetupSections::service_duplicateNameAndFreeRate()
{
    TSession session;
    session.Service(QStringLiteral("Breakfast"), QStringLiteral("Food & Beverage"), 10);
    auto section = session.Open<TServiceSectionForm>();
    TMessageRecorder recorder;

    TModalDriver add(QStringLiteral("ServiceEditForm"), [](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Service"));
        // A new service starts on index 0, the empty entry, so the type may be left blank.
        auto* types = Child<QComboBox>(dialog, "cbbServiceType");
        QCOMPARE(types->currentIndex(), 0);
        QCOMPARE(types->currentText(), QString());
        // "BREAKFAST" collides with "Breakfast", so service names are compared ignoring case.
        SetText(dialog, "edtName", QStringLiteral("BREAKFAST"));
        Click(dialog, "btnOK");
        QVERIFY(dialog.isVisible());
        // "Towel " keeps its trailing blank in the grid, and a rate of 0 is accepted.
        SetText(dialog, "edtName", QStringLiteral("Towel "));
        Child<QDoubleSpinBox>(dialog, "edtRate")->setValue(0);
        Click(dialog, "btnOK");
    });
    section->AddRecord();
    QVERIFY(add.Ran());
    QCOMPARE(recorder.Texts(EMessageKind::Information), QStringList{"This service exists!"});
    // The refusal has no owner, as with room types.
    QVERIFY(!recorder.Messages[0].Owner);
    QCOMPARE(FocusedText(*section->Grid()), QStringLiteral("Towel "));
    const int towel = section->Grid()->FocusedRecordIndex();
    QCOMPARE(section->Items().Items(towel)->ServiceType(), QString());
    QCOMPARE(section->Items().Items(towel)->Rate(), 0.0);
    // The service grid shows its footer.
    QVERIFY(section->Grid()->FooterVisible());
}

void TestSetupSections::service_typeNoLongerCurrentIsKept()
{
    TSession session;
    // "Old transfers" is not among the lookup's service types that fill the combo.
    const TService service =
        session.Service(QStringLiteral("Airport shuttle"), QStringLiteral("Old transfers"), 25);
    auto section = session.Open<TServiceSectionForm>();

    TModalDriver edit(QStringLiteral("ServiceEditForm"), [](QDialog& dialog) {
        auto* types = Child<QComboBox>(dialog, "cbbServiceType");
        // The stored type still shows as current though it is not in the list, which starts with
        // the empty entry and then "Food & Beverage".
        QCOMPARE(types->currentText(), QStringLiteral("Old transfers"));
        QCOMPARE(types->itemText(0), QString());
        QCOMPARE(types->itemText(1), QStringLiteral("Food & Beverage"));
        Child<QDoubleSpinBox>(dialog, "edtRate")->setValue(30);
        Click(dialog, "btnOK");
    });
    Click(*section, "btnEdit");
    QVERIFY(edit.Ran());
    // Saving without touching the type keeps "Old transfers" in the table while the rate becomes
    // 30.
    QCOMPARE(Stored(session.Db, QStringLiteral("Select ServiceType From Service Where ID = ?"), service.ID())
                 .toString(),
             QStringLiteral("Old transfers"));
    QCOMPARE(section->Items().Items(0)->Rate(), 30.0);
}

void TestSetupSections::service_typeListButtonRefillsChoice()
{
    TSession session;
    TService service;
    TServiceEditForm editor;
    // The editor is used directly, not through a section; its combo is filled in InitDialog.
    editor.InitDialog(service);
    auto* types = Child<QComboBox>(editor, "cbbServiceType");
    // Laundry is chosen first so that the refill can be seen to reset the choice.
    types->setCurrentIndex(types->findText(QStringLiteral("Laundry")));

    // Both drivers are set before the click, since the type editor opens from within the lookup
    // list.
    TModalDriver typeEditor(QStringLiteral("TypeEditForm"), [](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Service types"));
        SetText(dialog, "edtName", QStringLiteral("Spa"));
        Click(dialog, "btnOK");
    });
    TModalDriver list(QStringLiteral("LookupEditForm"), [](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Service types"));
        Click(dialog, "btnAdd");
        Click(dialog, "btnClose");
    });
    Click(editor, "btnServiceType");
    QVERIFY(list.Ran());
    QVERIFY(typeEditor.Ran());
    // After the list closes, the choice is back on the empty entry at index 0, and "Spa" is among
    // the entries after it.
    QCOMPARE(types->currentIndex(), 0);
    QVERIFY(types->findText(QStringLiteral("Spa")) > 0);
}

// ---------------------------------------------------------------- lookups

void TestSetupSections::lookup_systemEntriesAndDuplicates()
{
    TSession session;
    TLookupEditForm window;
    // Opens the service types list with its window title and the caption for its name column.
    window.InitDialog(LookupServiceType, QStringLiteral("Service types"), QStringLiteral("Service type"));
    // The tester checks that the grid's model keeps to QAbstractItemModel's rules while rows are
    // renamed and removed, reporting any breach as a test failure.
    QAbstractItemModelTester tester(window.Grid()->DataSource(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    TDataGrid& grid = *window.Grid();
    // The four entries come sorted by name, and the first one has the focus.
    QCOMPARE(Shown(grid), QStringList({"Food & Beverage", "Laundry", "Transport", "Wellness"}));
    QCOMPARE(grid.Column(QStringLiteral("colName"))->Caption(), QStringLiteral("Service type"));
    QVERIFY(!grid.Column(QStringLiteral("colID"))->Visible());
    TMessageRecorder yes(true);

    // A system entry can be renamed but not deleted; it moves to its sorted place.
    QCOMPARE(FocusedText(grid), QStringLiteral("Food & Beverage"));
    // "laundry" is refused against "Laundry" regardless of case; "Zimmer service" is then accepted
    // and sorts last.
    TModalDriver rename(QStringLiteral("TypeEditForm"), [](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Service types"));
        SetText(dialog, "edtName", QStringLiteral("laundry")); // another entry's name
        Click(dialog, "btnOK");
        QVERIFY(dialog.isVisible());
        SetText(dialog, "edtName", QStringLiteral("Zimmer service"));
        Click(dialog, "btnOK");
    });
    Click(window, "btnEdit");
    QVERIFY(rename.Ran());
    QCOMPARE(yes.Texts(EMessageKind::Information), QStringList{"This Service types exists"});
    QCOMPARE(Shown(grid).last(), QStringLiteral("Zimmer service"));
    QCOMPARE(FocusedText(grid), QStringLiteral("Zimmer service"));
    // The renamed entry is still a system record, so delete is refused and four rows remain.
    Click(window, "btnDelete");
    QCOMPARE(yes.Texts(EMessageKind::Information).last(),
             QStringLiteral("The system record can not be deleted!"));
    QCOMPARE(grid.RecordCount(), 4);

    // A user's entry goes after the question; the focus moves one row up.
    grid.FocusFirstRow();
    // Over Laundry, Transport, Wellness and Zimmer service, the first row and two steps land on
    // Wellness.
    grid.FocusNextRow();
    grid.FocusNextRow(); // Wellness
    Click(window, "btnDelete");
    QCOMPARE(yes.Texts(EMessageKind::Question),
             QStringList{"Delete 'Wellness' from Service types?"});
    QCOMPARE(Shown(grid), QStringList({"Laundry", "Transport", "Zimmer service"}));
    // The focus moves up one row, from Wellness to Transport.
    QCOMPARE(FocusedText(grid), QStringLiteral("Transport"));

    // The same name in the other category is allowed.
    TLookup payMethod;
    // A new pay method with IsSystem 0; "Transport" is already a service type, so the duplicate
    // check is limited to the record's own lookup category.
    payMethod.SetLookupID(LookupPayMethod);
    payMethod.SetIsSystem(0);
    TMessageRecorder recorder;
    TTypeEditForm editor;
    editor.InitDialog(payMethod, QStringLiteral("Pay Methods"));
    SetText(editor, "edtName", QStringLiteral("Transport"));
    Click(editor, "btnOK");
    QVERIFY(recorder.Messages.isEmpty());
    // No message and the dialog is accepted; the saved row keeps IsSystem 0.
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(Stored(session.Db, QStringLiteral("Select IsSystem From Lookup Where ID = ?"), payMethod.ID())
                 .toInt(),
             0);
}

void TestSetupSections::lookup_fillComboStartsWithEmptyEntry()
{
    TSession session;
    TLookupList payMethods;
    FrameManager->GetLookups(payMethods, LookupPayMethod);
    QComboBox combo;
    // A leftover item shows that FillLookupCombo clears the combo before filling it.
    combo.addItem(QStringLiteral("left over"));
    FillLookupCombo(combo, payMethods);
    // One item more than the list: an empty entry at index 0, selected, then each lookup name in
    // list order.
    QCOMPARE(combo.count(), payMethods.Count() + 1);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.itemText(0), QString());
    for (int i = 0; i < payMethods.Count(); ++i)
        QCOMPARE(combo.itemText(i + 1), payMethods.Items(i)->Name());
    // The combo is not editable, so only listed names can be chosen.
    QVERIFY(!combo.isEditable());
}

// ------------------------------------------------------------------ users

void TestSetupSections::users_systemUserAndKeys()
{
    TSession session;
    auto section = session.Open<TAdminSectionForm>();
    // The delete button reads "Delete", and the section has no tab widget.
    QCOMPARE(Child<QPushButton>(*section, "btnDelete")->text(), QStringLiteral("Delete"));
    QVERIFY(!section->findChild<QTabWidget*>());
    TMessageRecorder yes(true);

    // The main window's keys reach empty operations here.
    {
        // The driver lives only in this block, so its check covers just the two calls below, not
        // the editor btnEdit opens later.
        TModalDriver byKey(QStringLiteral("SysUserEditForm"), [](QDialog&) {});
        // AddRecord and DeleteRecord open nothing and ask nothing here, unlike in the other
        // sections.
        section->AddRecord();
        section->DeleteRecord();
        QVERIFY(!byKey.Ran());
        QVERIFY(yes.Messages.isEmpty());
    }

    // On the system user, btnDelete refuses at once without asking first.
    Click(*section, "btnDelete");
    QCOMPARE(yes.Texts(EMessageKind::Information), QStringList{"The system user can not be deleted!"});
    QVERIFY(yes.Texts(EMessageKind::Question).isEmpty());
    QCOMPARE(section->Grid()->RecordCount(), 1);

    // Editing keeps the user's password and gives full rights.
    FrameManager->ChangePassword(QString(), QStringLiteral("Secret")); // after the list was loaded
    // Only the phone changes; the login check below still takes "Secret", which was set after the
    // section loaded the user, so saving does not write back the password held in the loaded
    // record.
    TModalDriver edit(QStringLiteral("SysUserEditForm"), [](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit User"));
        SetText(dialog, "edtPhone", QStringLiteral("555"));
        Click(dialog, "btnOK");
    });
    Click(*section, "btnEdit");
    QVERIFY(edit.Ran());
    QCOMPARE(section->Items().Items(0)->Phone(), QStringLiteral("555"));
    QCOMPARE(FrameManager->Login(TAdminSectionForm::SystemUserID, QStringLiteral("Secret")),
             TAdminSectionForm::SystemUserID);
}

void TestSetupSections::users_newUserLogsInWithEmptyPasswordAndStartsUnavailable()
{
    TSession session;
    auto section = session.Open<TAdminSectionForm>();
    TMessageRecorder yes(true);
    // "Admin" is refused as the name of the existing system user; "John" is added.
    for (const char* name : {"Admin", "John"}) {
        TModalDriver add(QStringLiteral("SysUserEditForm"), [name](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Add User"));
            QCOMPARE(dialog.focusWidget(), Child<QLineEdit>(dialog, "edtName"));
            // New users start with the status box unchecked, which is saved as UserUnavailable.
            QVERIFY(!Child<QCheckBox>(dialog, "chkStatus")->isChecked());
            SetText(dialog, "edtName", QString::fromLatin1(name));
            SetText(dialog, "edtCode", QStringLiteral("J1"));
            Click(dialog, "btnOK");
        });
        Click(*section, "btnAdd");
        QVERIFY(add.Ran());
    }
    QCOMPARE(yes.Texts(EMessageKind::Information), QStringList{"This user exists"});
    QCOMPARE(section->Grid()->RecordCount(), 2);
    QCOMPARE(FocusedText(*section->Grid()), QStringLiteral("John"));
    const TSysUser& john = *section->Items().Items(section->Grid()->FocusedRecordIndex());
    QCOMPARE(john.Status(), int(UserUnavailable));
    // A new user gets RoleMaintainer unless other rights are chosen.
    QCOMPARE(john.RoleID(), int(RoleMaintainer));
    QCOMPARE(Stored(session.Db, QStringLiteral("Select Status From SysUser Where ID = ?"), john.ID()).toInt(),
             int(UserUnavailable));
    // An empty password logs John in, since none was set.
    QCOMPARE(FrameManager->Login(john.ID(), QString()), john.ID());

    // The filter lists the names that begin with its text, as typed.
    auto* filter = Child<QLineEdit>(*section, "edtFilter");
    filter->setText(QStringLiteral("jo"));
    // btnSearch applies the filter, and "jo" finds "John".
    Click(*section, "btnSearch");
    QCOMPARE(Shown(*section->Grid()), QStringList{"John"});
}

void TestSetupSections::users_rightsChosenInEditor()
{
    TSession session;
    auto section = session.Open<TAdminSectionForm>();
    TMessageRecorder yes(true);
    // Focuses the named row and reads that user's RoleID from the database by the item's ID.
    const auto roleOf = [&](const QString& name) {
        FocusShown(*section->Grid(), name);
        const QString id = section->Items().Items(section->Grid()->FocusedRecordIndex())->ID();
        return Stored(session.Db, QStringLiteral("Select RoleID From SysUser Where ID = ?"), id).toInt();
    };
    // A new user starts with full rights; "Desk only" takes them away.
    for (const auto& [name, rights] : {std::pair{"Boss", -1}, std::pair{"Desk", 1}}) {
        // -1 leaves the default choice; 1 picks "Desk only".
        TModalDriver add(QStringLiteral("SysUserEditForm"), [name, rights](QDialog& dialog) {
            auto* choice = Child<QComboBox>(dialog, "cbbRights");
            QVERIFY(choice->isEnabled());
            QCOMPARE(choice->currentText(), QStringLiteral("Full rights"));
            QCOMPARE(choice->itemText(1), QStringLiteral("Desk only"));
            SetText(dialog, "edtName", QString::fromLatin1(name));
            if (rights >= 0)
                choice->setCurrentIndex(rights);
            Click(dialog, "btnOK");
        });
        Click(*section, "btnAdd");
        QVERIFY(add.Ran());
    }
    // "Full rights" stores RoleMaintainer, and "Desk only" stores RoleDesk.
    QCOMPARE(roleOf(QStringLiteral("Boss")), int(RoleMaintainer));
    QCOMPARE(roleOf(QStringLiteral("Desk")), int(RoleDesk));

    // Editing shows the rights and changes them.
    TModalDriver promote(QStringLiteral("SysUserEditForm"), [](QDialog& dialog) {
        auto* choice = Child<QComboBox>(dialog, "cbbRights");
        QCOMPARE(choice->currentText(), QStringLiteral("Desk only"));
        // Index 0 is "Full rights", which takes Desk back to RoleMaintainer.
        choice->setCurrentIndex(0);
        Click(dialog, "btnOK");
    });
    FocusShown(*section->Grid(), QStringLiteral("Desk"));
    Click(*section, "btnEdit");
    QVERIFY(promote.Ran());
    QCOMPARE(roleOf(QStringLiteral("Desk")), int(RoleMaintainer));

    // The system user (here also the user logged in) cannot lose them.
    TModalDriver system(QStringLiteral("SysUserEditForm"), [](QDialog& dialog) {
        auto* choice = Child<QComboBox>(dialog, "cbbRights");
        QCOMPARE(choice->currentText(), QStringLiteral("Full rights"));
        QVERIFY(!choice->isEnabled());
        Click(dialog, "btnOK");
    });
    // The lambda finds the system user's index among the items, or -1 if it is absent, and is run
    // at once to give the index to focus.
    section->Grid()->SetFocusedRecordIndex(
        [&] {
            for (int i = 0; i < section->Items().Count(); ++i)
                if (section->Items().Items(i)->ID() == TAdminSectionForm::SystemUserID)
                    return i;
            return -1;
        }());
    Click(*section, "btnEdit");
    QVERIFY(system.Ran());
    // The rights choice is disabled for the system user, and saving leaves RoleMaintainer.
    QCOMPARE(Stored(session.Db, QStringLiteral("Select RoleID From SysUser Where ID = ?"), TAdminSectionForm::SystemUserID)
                 .toInt(),
             int(RoleMaintainer));

    // The delete question names the user.
    FocusShown(*section->Grid(), QStringLiteral("Desk"));
    Click(*section, "btnDelete");
    QCOMPARE(yes.Texts(EMessageKind::Question), QStringList{"Delete user 'Desk'?"});
}

void TestSetupSections::password_changeThenFreshLogin()
{
    TSession session;
    TMessageRecorder recorder;
    // The old password field is left empty, which matches the system user's starting password, as
    // the first login check below also shows.
    TPasswordForm dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Change Password"));
    // The new password field hides what is typed.
    QCOMPARE(Child<QLineEdit>(dialog, "edtNewPassword")->echoMode(), QLineEdit::Password);
    SetText(dialog, "edtNewPassword", QStringLiteral("Secret"));
    SetText(dialog, "edtConfirm", QStringLiteral("Secret"));
    Click(dialog, "btnOK");
    QCOMPARE(recorder.Texts(EMessageKind::Information),
             QStringList{"The password has been updated successfully."});
    QCOMPARE(recorder.Messages[0].Owner, &dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // A fresh login on another connection takes only the new password.
    TMainDataModule otherDesk(session.Db.Settings());
    TFrameManager other(otherDesk);
    // The old empty password fails, and so does the new one in another case, so the comparison is
    // case sensitive; a failed login returns an empty ID.
    QVERIFY(other.Login(TAdminSectionForm::SystemUserID, QString()).isEmpty());
    QVERIFY(other.Login(TAdminSectionForm::SystemUserID, QStringLiteral("secret")).isEmpty());
    QCOMPARE(other.Login(TAdminSectionForm::SystemUserID, QStringLiteral("Secret")),
             TAdminSectionForm::SystemUserID);
}

void TestSetupSections::password_refusals_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message");
    // Each row expects one message; a difference in case counts as a mismatch for both the
    // confirmation and the old password.
    const QString mismatch =
        QStringLiteral("The password was not correctly confirmed. Please ensure that the "
                       "password and confirmation match exactly.");
    const QString wrongOld = QStringLiteral("The old password do not match.");
    QTest::newRow("confirmation differs") << "Secret"
                                          << "New"
                                          << "Newer" << mismatch;
    QTest::newRow("confirmation differs in case") << "Secret"
                                                  << "New"
                                                  << "new" << mismatch;
    QTest::newRow("old password wrong") << "Wrong"
                                        << "New"
                                        << "New" << wrongOld;
    QTest::newRow("old password differs in case") << "secret"
                                                  << "New"
                                                  << "New" << wrongOld;
}

void TestSetupSections::password_refusals()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    TSession session;
    // Each row starts with "Secret" as the stored password.
    FrameManager->ChangePassword(QString(), QStringLiteral("Secret"));
    TMessageRecorder recorder;
    TPasswordForm dialog;
    SetText(dialog, "edtOldPassword", oldPassword);
    SetText(dialog, "edtNewPassword", newPassword);
    SetText(dialog, "edtConfirm", confirmation);
    Click(dialog, "btnOK");
    QCOMPARE(recorder.Texts(EMessageKind::Information), QStringList{message});
    // The refusal leaves the dialog rejected, and the stored password is still "Secret".
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(Child<QLineEdit>(dialog, "edtConfirm")->text(), confirmation); // inputs stay as they are
    QCOMPARE(FrameManager->Login(TAdminSectionForm::SystemUserID, QStringLiteral("Secret")),
             TAdminSectionForm::SystemUserID);
}

QTEST_MAIN(TestSetupSections)
#include "tst_setupsections.moc"
