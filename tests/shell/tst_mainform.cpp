// The main window: section creation and switching, commands, the section
// keys, listener wiring, the exit question and the teardown order.

#include "core/Clock.h"
#include "data/FrameManager.h"
#include "data/MainDataModule.h"
#include "DialogDriver.h"
#include "HotelFixture.h"
#include "shell/AboutFrm.h"
#include "shell/LoginFrm.h"
#include "shell/MainFrm.h"
#include "shell/SectionCatalog.h"
#include "ShortcutCheck.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ResourceManagerClasses.h"
#include "widgets/SectionBaseFrm.h"
#include "widgets/SectionListenerHolders.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTreeView>
#include <QTest>
#include <QVBoxLayout>

namespace {

// What the sections of one test did, in order ("Init RoomTypes", "F5 Rooms", ...).
QStringList g_log;

// Indexes kNames by the enum's integer value, so the array must list the names in the order
// ESection declares them. The creation test expects "Init" lines in exactly this order
// ("Reservations" first), even though kAllSections puts RoomSearch first.
QString NameOf(ESection section)
{
    static const char* const kNames[] = {"Reservations", "RoomSearch", "RoomTypes", "Rooms",      "Services",
                                         "LeadTime",     "ServiceReport", "Users", "FrontDesk", "Statistics",
                                         "ChangeLog"};
    return QString::fromLatin1(kNames[static_cast<int>(section)]);
}

// Reports whether a global unique_ptr still holds its object, for the teardown log: after
// FrameManager.reset() it gives "gone", while the global is set it gives "alive".
template <class T> QString Alive(const std::unique_ptr<T>& global)
{
    return global ? QStringLiteral("alive") : QStringLiteral("gone");
}

// A section that overrides every operation and logs it. It has an input and
// a row grid, to show which section keys reach the section before the
// focused control.
class TRecordingSection : public TSectionBaseForm,
                          public IRoomTypeListener,
                          public IRoomListener,
                          public IRoomTypeListenerHolder,
                          public IRoomListenerHolder
{
public:
    // The name is fixed here so every log line names its section, for example "F5 Rooms". The
    // input starts as "abc" so a key test can see whether Delete reached it ("bc") or not.
    // SetRowGrid hands the grid to the base form, which is what lets section keys pressed on the
    // grid reach this section.
    explicit TRecordingSection(ESection section)
        : m_name(NameOf(section)), Input(new QLineEdit(this)), Grid(new TDataGrid(this))
    {
        Input->setObjectName(QStringLiteral("edtFilter"));
        Input->setText(QStringLiteral("abc"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Input);
        layout->addWidget(Grid);
        SetRowGrid(Grid);
    }
    // The exit test expects each section to log FrameManager and ResourceManager as gone and
    // ConfigManager as alive at this moment.
    ~TRecordingSection() override
    {
        // Sections store their column widths while being freed: the settings
        // must still be there, the data manager and money formats are gone.
        Log(QStringLiteral("Free FrameManager=%1 ResourceManager=%2 ConfigManager=%3")
                .arg(Alive(FrameManager), Alive(ResourceManager), Alive(ConfigManager)));
    }

    // Each override only logs its key word, so tests can compare g_log with lines such as "Down
    // Rooms" or "Enter Rooms".
    void RefreshSection() override { Log(QStringLiteral("F5")); }
    void SelectPrior() override { Log(QStringLiteral("Up")); }
    void SelectNext() override { Log(QStringLiteral("Down")); }
    void AddRecord() override { Log(QStringLiteral("Insert")); }
    void DeleteRecord() override { Log(QStringLiteral("Delete")); }
    void OpenRecord() override { Log(QStringLiteral("Enter")); }
    void NotifyAddRoomType() override { Log(QStringLiteral("AddRoomType")); }
    void NotifyAddRoom() override { Log(QStringLiteral("AddRoom")); }
    // Keeps the pair exactly as the main window wires it; the listener test compares first with
    // the form and second with the RoomTypes section.
    void SetRoomTypeListeners(IRoomTypeListener* first, IRoomTypeListener* second) override
    {
        RoomTypeListeners = {first, second};
    }
    // Same as for room types: the test expects the form first and the Rooms section second.
    void SetRoomListeners(IRoomListener* first, IRoomListener* second) override
    {
        RoomListeners = {first, second};
    }

    // Both pairs start as nulls, so a section the window never wires keeps nullptr. The listener
    // test checks this for the Rooms section's room type listeners.
    std::pair<IRoomTypeListener*, IRoomTypeListener*> RoomTypeListeners{};
    std::pair<IRoomListener*, IRoomListener*> RoomListeners{};

protected:
    // The base form calls this once per created section; the creation test reads the call order
    // from these lines.
    void InitSection() override { Log(QStringLiteral("Init")); }

private:
    // Appends "<what> <name>" to the shared g_log. The fixture constructor clears the log, and
    // tests clear it again before the step they check.
    void Log(const QString& what) { g_log << what + QLatin1Char(' ') + m_name; }

    QString m_name;

public:
    // Public so tests can focus the input and the grid's view directly and send keys to them.
    QLineEdit* Input;
    TDataGrid* Grid;
};

// A section that overrides nothing at all.
class TPlainSection : public TSectionBaseForm
{
public:
    // Has no overrides at all, so every section operation is the base form's own. The test using
    // it expects F5, Insert, Up and Down to leave the input's "abc" unchanged and the section
    // still on show.
    TPlainSection() : Input(new QLineEdit(this))
    {
        Input->setObjectName(QStringLiteral("edtFilter"));
        Input->setText(QStringLiteral("abc"));
        (new QVBoxLayout(this))->addWidget(Input);
    }
    QLineEdit* Input;
};

// Each catalog entry's factory captures its section by value, so it still creates the right
// TRecordingSection after the loop ends. An empty list gives an empty catalog: a main window with
// no sections, as the About, Settings and window state tests use.
TSectionCatalog RecordingSections(std::initializer_list<ESection> sections)
{
    TSectionCatalog catalog;
    for (ESection section : sections)
        catalog.push_back(
            {section, [section] { return TSectionBaseForm::Create<TRecordingSection>(section); }});
    return catalog;
}

// Serves both as the catalog for full windows and as the order CheckedSections reports in;
// RoomSearch comes first here.
const std::initializer_list<ESection> kAllSections = {ESection::RoomSearch,
                                                      ESection::Reservations,
                                                      ESection::RoomTypes,
                                                      ESection::Rooms,
                                                      ESection::Services,
                                                      ESection::LeadTimeReport,
                                                      ESection::ServiceReservationReport,
                                                      ESection::Users,
                                                      ESection::FrontDesk,
                                                      ESection::StatisticsReport,
                                                      ESection::ChangeLog};

// A logged-in session on a fresh database with the main window over the
// given sections; the window is opened and active.
class TMainFormFixture
{
public:
    // Order matters: the log is cleared first, then the data module is built on the test
    // database's settings, the global FrameManager on that module, and a login as the first user
    // of the list with an empty password. Only then is the window built and opened. A window that
    // never becomes active only produces a warning, so tests that depend on focus fail later with
    // their own message.
    explicit TMainFormFixture(TSectionCatalog sections)
    {
        g_log.clear();
        m_dataModule = std::make_unique<TMainDataModule>(m_db.Settings());
        FrameManager = std::make_unique<TFrameManager>(*m_dataModule);
        FrameManager->Login(FrameManager->Users().Items(0)->ID(), QString());
        Form = std::make_unique<TMainForm>(std::move(sections), ConfigFile());
        Form->Open();
        if (!QTest::qWaitForWindowActive(Form.get()))
            qWarning("The main window did not become active");
    }
    // The recorder answers Yes to any question asked while the window goes, so teardown cannot
    // block. The resets run from window to FrameManager to data module, because each depends on
    // the next. FrameManager may already be null after an accepted exit; resetting an empty
    // pointer does nothing.
    ~TMainFormFixture()
    {
        TMessageRecorder yes(true);
        Form.reset();
        FrameManager.reset();
        m_dataModule.reset();
    }

    // Config.ini sits in the test database's own folder; the window gets this path when it is
    // built.
    QString ConfigFile() const { return m_db.Folder() + QStringLiteral("/Config.ini"); }
    // dynamic_cast yields null when the section is missing or is not a T; for example,
    // Section<TPlainSection> is needed for the plain section test.
    template <class T = TRecordingSection> T* Section(ESection section) const
    {
        return dynamic_cast<T*>(Form->Section(section));
    }

    std::unique_ptr<TMainForm> Form;

private:
    // Declared before m_dataModule, so it is built first and the module can use its Settings().
    TTestDatabase m_db;
    std::unique_ptr<TMainDataModule> m_dataModule;
};

// Lists the names of the section commands that are checked, in kAllSections order. Tests expect
// exactly one name, showing that only the section on show has its button pressed.
QStringList CheckedSections(const TMainForm& form)
{
    QStringList checked;
    for (ESection section : kAllSections) {
        if (form.SectionAction(section)->isChecked())
            checked << NameOf(section);
    }
    return checked;
}

// Clears the user-scope INI settings stored under this organisation and application name, so no
// test sees what an earlier one left there.
void ClearUserSettings()
{
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tamrix"), QStringLiteral("Kavrel"))
        .clear();
}

// A dialog opened by a click on its opener (in the dialog one level up),
// with the dialogs it opens in turn.
struct TDialogProbe
{
    // objectName of the button, in the enclosing dialog, that opens this dialog; nullptr at the
    // top level, where a caller-supplied action opens it.
    const char* Opener;
    // objectName that TModalDriver waits for; it also prefixes each clash line.
    const char* Dialog;
    // Dialogs opened from this one. They are probed while this dialog is open, so the tree can
    // nest to any depth.
    std::vector<TDialogProbe> Inner;
};

// Opens the dialog, notes its clashing shortcuts, walks its inner dialogs
// and closes it again.
void ProbeDialog(QStringList& clashes, const std::function<void()>& open, const TDialogProbe& probe)
{
    const QString name = QString::fromLatin1(probe.Dialog);
    // The driver runs this callback when the named dialog opens modally. It collects that dialog's
    // ambiguous shortcuts and then probes each inner dialog by clicking its opener inside this
    // dialog.
    TModalDriver driver(name, [&](QDialog& dialog) {
        for (const QString& clash : AmbiguousShortcuts(dialog))
            clashes << name + QStringLiteral(": ") + clash;
        for (const TDialogProbe& inner : probe.Inner)
            ProbeDialog(clashes, [&] { dialog.findChild<QAbstractButton*>(QLatin1String(inner.Opener))->click(); },
                        inner);
    });
    // If no dialog of that name opened, the miss is recorded as a clash line. The final QVERIFY2
    // then fails with the dialog named.
    open();
    if (!driver.Ran())
        clashes << name + QStringLiteral(" did not open");
}

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function, so each test starts with cleared user settings.
    void init() { ClearUserSettings(); }

    void showing_createsSectionsInOrderAndShowsRoomSearch();
    void commandOfMissingSection_staysDisabled();
    void sectionCommands_switchAndRefreshOnlyOnChange();
    void sectionShortcuts_data();
    void sectionShortcuts();
    void sectionKeys_reachSectionBeforeFocusedControl_data();
    void sectionKeys_reachSectionBeforeFocusedControl();
    void sectionKeys_upAndDownStayInStepInputs();
    void sectionKeys_sectionOverridingNothingIgnoresThem();
    void sectionKeys_notRoutedWhileDialogIsOpen();
    void listeners_showTargetSectionThenRunItsAdd();
    void exitQuestion_noKeepsEverything();
    void exitQuestion_yesFreesInOrder();
    void about_fadesIn();
    void settings_opensCommonPage();
    void windowState_rememberedBetweenRuns();
    void shortcuts_noneAmbiguousInAnySectionOrDialog();
    void shortcuts_altARunsAddInTheSections();
    void reservations_keysOfInputsAndOfTheGrid();
};

void TestMainForm::showing_createsSectionsInOrderAndShowsRoomSearch()
{
    // Every section in the catalog is created, and RoomSearch is the one shown when the window
    // opens.
    TMainFormFixture fixture(RecordingSections(kAllSections));
    const QStringList expected = {"Init Reservations",  "Init RoomSearch", "Init RoomTypes",
                                  "Init Rooms",         "Init Services",   "Init LeadTime",
                                  "Init ServiceReport", "Init Users",      "Init FrontDesk",
                                  "Init Statistics",    "Init ChangeLog",  "F5 RoomSearch"};
    // Creation follows the enum's order rather than the catalog's. Only one refresh appears: the
    // RoomSearch section shown at open.
    QCOMPARE(g_log, expected);
    QCOMPARE(fixture.Form->SectionOnShow(), fixture.Form->Section(ESection::RoomSearch));
    QVERIFY(fixture.Form->SectionOnShow()->isVisible());
    QCOMPARE(CheckedSections(*fixture.Form), QStringList{"RoomSearch"});
    QVERIFY(ResourceManager);
    QVERIFY(ConfigManager);
    QCOMPARE(fixture.Form->windowTitle(), QStringLiteral("Hotel Reservation System"));
    // The window's minimum size is expected to be exactly 700 by 500.
    QVERIFY(fixture.Form->minimumSize().width() == 700 && fixture.Form->minimumSize().height() == 500);
    for (ESection section : kAllSections)
        QVERIFY(fixture.Form->SectionAction(section)->isEnabled());
}

void TestMainForm::commandOfMissingSection_staysDisabled()
{
    // With RoomTypes as the only section there is no RoomSearch to show first, so nothing is on
    // show.
    TMainFormFixture fixture(RecordingSections({ESection::RoomTypes}));
    TMainForm& form = *fixture.Form;

    // No room search centre yet: the panel shows the welcome text.
    QVERIFY(!form.SectionOnShow());
    auto* welcome = form.findChild<QLabel*>(QStringLiteral("lblWelcome"));
    QVERIFY(welcome && welcome->isVisible());
    QVERIFY(welcome->text().contains(QStringLiteral("Hotel Reservation System")));
    QVERIFY(welcome->text().contains(QStringLiteral("Admin")));
    for (ESection section : kAllSections)
        QCOMPARE(form.SectionAction(section)->isEnabled(), section == ESection::RoomTypes);
    QVERIFY(form.findChild<QAction*>(QStringLiteral("ChangePasswordAction"))->isEnabled());
    QVERIFY(form.findChild<QAction*>(QStringLiteral("SettingsAction"))->isEnabled());
    QVERIFY(form.findChild<QAction*>(QStringLiteral("AboutAction"))->isEnabled());

    // Keys with no section on show reach the focused control as usual.
    QTest::keyClick(&form, Qt::Key_F5);
    // F5 with no section on show reaches no section, so only the Init line from creation is in the
    // log.
    QCOMPARE(g_log, QStringList{"Init RoomTypes"});

    // Triggering the command shows the section and hides the welcome label.
    form.SectionAction(ESection::RoomTypes)->trigger();
    QCOMPARE(form.SectionOnShow(), form.Section(ESection::RoomTypes));
    QVERIFY(!welcome->isVisible());
}

void TestMainForm::sectionCommands_switchAndRefreshOnlyOnChange()
{
    TMainFormFixture fixture(RecordingSections(kAllSections));
    TMainForm& form = *fixture.Form;
    g_log.clear();

    // Triggering the section already on show logs nothing, so it is not refreshed again.
    form.SectionAction(ESection::RoomSearch)->trigger(); // already on show: no reload
    QVERIFY(g_log.isEmpty());
    QCOMPARE(CheckedSections(form), QStringList{"RoomSearch"});

    // Switching refreshes the new section once, checks its command alone, and hides the previous
    // section.
    form.SectionAction(ESection::Services)->trigger();
    QCOMPARE(g_log, QStringList{"F5 Services"});
    QCOMPARE(form.SectionOnShow(), form.Section(ESection::Services));
    QCOMPARE(CheckedSections(form), QStringList{"Services"});
    QVERIFY(!form.Section(ESection::RoomSearch)->isVisible());
    QVERIFY(form.Section(ESection::Services)->isVisible());

    // A second trigger neither unchecks the command nor refreshes the section again.
    form.SectionAction(ESection::Services)->trigger(); // the button stays pressed
    QCOMPARE(CheckedSections(form), QStringList{"Services"});
    QCOMPARE(g_log, QStringList{"F5 Services"});
}

void TestMainForm::sectionShortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("section");
    const int ctrl = Qt::ControlModifier;
    const int ctrlKeypad = Qt::ControlModifier | Qt::KeypadModifier;
    // Ctrl with a digit picks a section: 1 to 9 follow these rows, Ctrl+0 is Statistics, and
    // ChangeLog has no digit.
    QTest::newRow("Ctrl+1 room search") << int(Qt::Key_1) << ctrl << int(ESection::RoomSearch);
    QTest::newRow("Ctrl+2 reservations") << int(Qt::Key_2) << ctrl << int(ESection::Reservations);
    QTest::newRow("Ctrl+3 room types") << int(Qt::Key_3) << ctrl << int(ESection::RoomTypes);
    QTest::newRow("Ctrl+4 rooms") << int(Qt::Key_4) << ctrl << int(ESection::Rooms);
    QTest::newRow("Ctrl+5 services") << int(Qt::Key_5) << ctrl << int(ESection::Services);
    QTest::newRow("Ctrl+6 lead time") << int(Qt::Key_6) << ctrl << int(ESection::LeadTimeReport);
    QTest::newRow("Ctrl+7 service report")
        << int(Qt::Key_7) << ctrl << int(ESection::ServiceReservationReport);
    QTest::newRow("Ctrl+8 users") << int(Qt::Key_8) << ctrl << int(ESection::Users);
    QTest::newRow("Ctrl+9 front desk") << int(Qt::Key_9) << ctrl << int(ESection::FrontDesk);
    QTest::newRow("Ctrl+0 statistics") << int(Qt::Key_0) << ctrl << int(ESection::StatisticsReport);
    // The same digits from the keypad carry KeypadModifier as well and must switch in the same
    // way.
    QTest::newRow("Ctrl+NumPad3 room types") << int(Qt::Key_3) << ctrlKeypad << int(ESection::RoomTypes);
    QTest::newRow("Ctrl+NumPad8 users") << int(Qt::Key_8) << ctrlKeypad << int(ESection::Users);
}

void TestMainForm::sectionShortcuts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, section);
    TMainFormFixture fixture(RecordingSections(kAllSections));
    TRecordingSection* onShow = fixture.Section(ESection::RoomSearch);
    // The key is sent to a focused input inside the section on show, so the shortcut has to win
    // over the input.
    onShow->Input->setFocus();

    QTest::keyClick(onShow->Input, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(fixture.Form->SectionOnShow(), fixture.Form->Section(ESection(section)));
    QCOMPARE(CheckedSections(*fixture.Form), QStringList{NameOf(ESection(section))});
}

void TestMainForm::sectionKeys_reachSectionBeforeFocusedControl_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("operation");
    // A null QString means the key belongs to the section even inside the input. Otherwise it
    // holds the text expected after the key: with the cursor at 0, Delete turns "abc" into "bc",
    // while Insert and Enter leave it "abc".
    QTest::addColumn<QString>("typedIntoInput"); // the input's text when the key is the input's
    QTest::newRow("F5 refreshes") << int(Qt::Key_F5) << 0 << "F5" << QString();
    QTest::newRow("Insert adds") << int(Qt::Key_Insert) << 0 << "Insert" << "abc";
    QTest::newRow("Delete deletes on the grid, a character in the input")
        << int(Qt::Key_Delete) << 0 << "Delete" << "bc";
    QTest::newRow("Enter opens the row") << int(Qt::Key_Return) << 0 << "Enter" << "abc";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "Enter" << "abc";
    QTest::newRow("Up selects the prior row") << int(Qt::Key_Up) << 0 << "Up" << QString();
    QTest::newRow("Down selects the next row") << int(Qt::Key_Down) << 0 << "Down" << QString();
    QTest::newRow("keypad Down") << int(Qt::Key_Down) << int(Qt::KeypadModifier) << "Down" << QString();
}

void TestMainForm::sectionKeys_reachSectionBeforeFocusedControl()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, operation);
    QFETCH(QString, typedIntoInput);
    TMainFormFixture fixture(RecordingSections(kAllSections));
    // Rooms is shown first so the checks below are not made on the section shown at open.
    fixture.Form->SectionAction(ESection::Rooms)->trigger();
    TRecordingSection* rooms = fixture.Section(ESection::Rooms);
    const QStringList bySection{operation + QStringLiteral(" Rooms")};

    // On the section's grid every section key is the section's.
    rooms->Grid->View()->setFocus();
    g_log.clear();
    QTest::keyClick(rooms->Grid->View(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(g_log, bySection);

    // In an input, Insert, Delete and Enter are the input's.
    rooms->Input->setFocus();
    // Cursor at 0 makes Delete remove the "a", which gives the "bc" from the data row.
    rooms->Input->setCursorPosition(0);
    g_log.clear();
    QTest::keyClick(rooms->Input, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Keys the input takes (Insert, Delete, Enter) log nothing; the others still reach Rooms.
    QCOMPARE(g_log, typedIntoInput.isNull() ? bySection : QStringList());
    QCOMPARE(rooms->Input->text(), typedIntoInput.isNull() ? QStringLiteral("abc") : typedIntoInput);

    // Focus on the ribbon: F5, Up and Down still go to the section on show.
    g_log.clear();
    QWidget* ribbon = fixture.Form->findChild<QWidget*>(QStringLiteral("Ribbon"));
    // The ribbon gets the same split as the input: F5, Up and Down go to the section, and Insert,
    // Delete and Enter reach no section.
    QTest::keyClick(ribbon, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(g_log, typedIntoInput.isNull() ? bySection : QStringList());

    // A modifier makes it another key: the control gets it.
    g_log.clear();
    // Shift is sent instead of the row's modifiers; the key is then no longer a section key, and
    // nothing is logged.
    QTest::keyClick(rooms->Grid->View(), Qt::Key(key), Qt::ShiftModifier);
    QVERIFY(g_log.isEmpty());
}

// Up and Down step a date and choose in a list: there they are the input's.
void TestMainForm::sectionKeys_upAndDownStayInStepInputs()
{
    TMainFormFixture fixture(RecordingSections(kAllSections));
    TRecordingSection* onShow = fixture.Section(ESection::RoomSearch);
    // The date edit is made a child of the section on show, so it sits where section keys would
    // otherwise be routed.
    auto* date = new TDateEdit(onShow);
    date->setDate(QDate(2026, 12, 19));
    date->show();
    date->setFocus();
    date->setCurrentSection(QDateTimeEdit::DaySection);
    g_log.clear();
    QTest::keyClick(date, Qt::Key_Up);
    // With the day section current, Up steps 19 December to 20 December, and the section logs
    // nothing.
    QCOMPARE(date->date(), QDate(2026, 12, 20));
    QVERIFY(g_log.isEmpty());
}

void TestMainForm::sectionKeys_sectionOverridingNothingIgnoresThem()
{
    TSectionCatalog catalog = {
        {ESection::LeadTimeReport, [] { return TSectionBaseForm::Create<TPlainSection>(); }}};
    TMainFormFixture fixture(std::move(catalog));
    fixture.Form->SectionAction(ESection::LeadTimeReport)->trigger();
    auto* section = fixture.Section<TPlainSection>(ESection::LeadTimeReport);
    QCOMPARE(fixture.Form->SectionOnShow(), section);
    section->Input->setFocus();
    section->Input->setCursorPosition(0);

    // With the cursor at 0 none of these keys changes the text, and the base section does nothing
    // with them.
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_Insert, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(section->Input, key);
    QCOMPARE(section->Input->text(), QStringLiteral("abc"));
    // Delete is the input's own key even in a plain section: "abc" becomes "bc".
    QTest::keyClick(section->Input, Qt::Key_Delete); // typed into an input: the input's
    QCOMPARE(section->Input->text(), QStringLiteral("bc"));
    QCOMPARE(fixture.Form->SectionOnShow(), section);
}

void TestMainForm::sectionKeys_notRoutedWhileDialogIsOpen()
{
    TMainFormFixture fixture(RecordingSections(kAllSections));
    g_log.clear();
    // Keys are sent to the modal About dialog; the window must not pass them to the section behind
    // it.
    TModalDriver driver(QStringLiteral("AboutForm"), [](QDialog& dialog) {
        QTest::keyClick(&dialog, Qt::Key_F5);
        QTest::keyClick(&dialog, Qt::Key_Delete);
    });
    fixture.Form->findChild<QAction*>(QStringLiteral("AboutAction"))->trigger();
    QVERIFY(driver.Ran());
    // Both F5 and Delete reach no section while the dialog is open.
    QVERIFY(g_log.isEmpty());
}

void TestMainForm::listeners_showTargetSectionThenRunItsAdd()
{
    TMainFormFixture fixture(RecordingSections(kAllSections));
    TMainForm& form = *fixture.Form;
    TRecordingSection* roomTypes = fixture.Section(ESection::RoomTypes);
    TRecordingSection* rooms = fixture.Section(ESection::Rooms);

    // RoomSearch and Reservations each get the form first and the RoomTypes section second.
    for (ESection holder : {ESection::RoomSearch, ESection::Reservations}) {
        QCOMPARE(fixture.Section(holder)->RoomTypeListeners.first, static_cast<IRoomTypeListener*>(&form));
        QCOMPARE(fixture.Section(holder)->RoomTypeListeners.second,
                 static_cast<IRoomTypeListener*>(roomTypes));
    }
    // RoomSearch, Reservations and RoomTypes each get the form first and the Rooms section second.
    for (ESection holder : {ESection::RoomSearch, ESection::Reservations, ESection::RoomTypes}) {
        QCOMPARE(fixture.Section(holder)->RoomListeners.first, static_cast<IRoomListener*>(&form));
        QCOMPARE(fixture.Section(holder)->RoomListeners.second, static_cast<IRoomListener*>(rooms));
    }
    QCOMPARE(fixture.Section(ESection::Rooms)->RoomTypeListeners.first, nullptr);

    // Starting a reservation with no room types, the user said Yes.
    g_log.clear();
    // Calls the pair in the order a holder uses it: the form shows RoomTypes (its "F5" line), then
    // the section runs its own add.
    auto [first, second] = fixture.Section(ESection::RoomSearch)->RoomTypeListeners;
    first->NotifyAddRoomType();
    second->NotifyAddRoomType();
    // The refresh comes before the add, so the add runs in the section now on show.
    QCOMPARE(g_log, (QStringList{"F5 RoomTypes", "AddRoomType RoomTypes"}));
    QCOMPARE(CheckedSections(form), QStringList{"RoomTypes"});

    g_log.clear();
    // The same order from RoomTypes towards Rooms: show and refresh Rooms first, then add.
    auto [roomFirst, roomSecond] = roomTypes->RoomListeners;
    roomFirst->NotifyAddRoom();
    roomSecond->NotifyAddRoom();
    QCOMPARE(g_log, (QStringList{"F5 Rooms", "AddRoom Rooms"}));
    QCOMPARE(CheckedSections(form), QStringList{"Rooms"});
}

void TestMainForm::exitQuestion_noKeepsEverything()
{
    TMainFormFixture fixture(RecordingSections(kAllSections));
    // The recorder answers No to the exit question, so close() is refused.
    TMessageRecorder no(false);
    g_log.clear();

    QVERIFY(!fixture.Form->close());

    QCOMPARE(no.Texts(EMessageKind::Question), QStringList{"Are you sure you want to exit?"});
    // The question is owned by the main window.
    QCOMPARE(no.Messages.first().Owner, fixture.Form.get());
    QVERIFY(fixture.Form->isVisible());
    // After a No nothing is freed: all three globals stay, no section is destroyed, and F5 still
    // refreshes RoomSearch.
    QVERIFY(FrameManager && ResourceManager && ConfigManager);
    QVERIFY(g_log.isEmpty());
    QTest::keyClick(fixture.Form.get(), Qt::Key_F5);
    QCOMPARE(g_log, QStringList{"F5 RoomSearch"});
}

void TestMainForm::exitQuestion_yesFreesInOrder()
{
    TMainFormFixture fixture(RecordingSections(kAllSections));
    // The recorder answers Yes to the exit question, so the close goes through and tears
    // everything down.
    TMessageRecorder yes(true);
    g_log.clear();

    QVERIFY(fixture.Form->close());

    QCOMPARE(yes.Texts(EMessageKind::Question), QStringList{"Are you sure you want to exit?"});
    QVERIFY(!fixture.Form->isVisible());
    // The trailing space joins the section name, as Log writes "<what> <name>".
    const QString freed = QStringLiteral("Free FrameManager=gone ResourceManager=gone ConfigManager=alive ");
    QStringList expected;
    // Sections are freed in the enum's order. FrameManager and ResourceManager are already gone at
    // that point, while ConfigManager is still alive, because sections store their column widths
    // through it.
    for (const char* name : {"Reservations", "RoomSearch", "RoomTypes", "Rooms", "Services", "LeadTime",
                             "ServiceReport", "Users", "FrontDesk", "Statistics", "ChangeLog"})
        expected << freed + QString::fromLatin1(name);
    QCOMPARE(g_log, expected);
    // After the sections, ConfigManager is freed too, and no section stays on show.
    QVERIFY(!FrameManager && !ResourceManager && !ConfigManager);
    QVERIFY(!fixture.Form->SectionOnShow());
}

void TestMainForm::about_fadesIn()
{
    TMainFormFixture fixture(RecordingSections({}));
    TModalDriver driver(QStringLiteral("AboutForm"), [](QDialog& dialog) {
        auto* about = qobject_cast<TAboutForm*>(&dialog);
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About Tamrix Hotel Reservation System"));
        // Right after opening, the dialog is still fading and not yet opaque.
        QVERIFY(about->IsFading());
        QVERIFY(about->Opacity() < 255);
        // The test waits up to five seconds for full opacity, after which the fade has stopped.
        QTRY_COMPARE_WITH_TIMEOUT(about->Opacity(), 255, 5000);
        QVERIFY(!about->IsFading());
    });
    fixture.Form->findChild<QAction*>(QStringLiteral("AboutAction"))->trigger();
    QVERIFY(driver.Ran());
}

void TestMainForm::settings_opensCommonPage()
{
    TMainFormFixture fixture(RecordingSections({}));
    TModalDriver driver(QStringLiteral("OptionForm"), [](QDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
        QWidget* page = dialog.findChild<QWidget*>(QStringLiteral("CommonOptionFrame"));
        // The dialog opens on its common page, and focus lands on the currency symbol field once
        // the dialog is active.
        QVERIFY(page && page->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTRY_COMPARE(QApplication::focusWidget(),
                 dialog.findChild<QWidget*>(QStringLiteral("edtCurrencySymbol")));
    });
    fixture.Form->findChild<QAction*>(QStringLiteral("SettingsAction"))->trigger();
    QVERIFY(driver.Ran());
}

void TestMainForm::windowState_rememberedBetweenRuns()
{
    QRect normalGeometry;
    {
        TMainFormFixture first(RecordingSections({}));
        // With user settings cleared by init, the first window opens maximised.
        QVERIFY(first.Form->isMaximized()); // the first run opens maximised
        first.Form->showNormal();
        first.Form->setGeometry(40, 50, 900, 640);
        normalGeometry = first.Form->geometry();
        // Closing with Yes ends the first run the way a user would, before the second window is
        // built.
        TMessageRecorder yes(true);
        QVERIFY(first.Form->close());
    }
    TMainFormFixture second(RecordingSections({}));
    QVERIFY(!second.Form->isMaximized());
    // Only the size is compared; the second window must reopen in its normal state at the 900 by
    // 640 that was set.
    QCOMPARE(second.Form->size(), normalGeometry.size());
}

void TestMainForm::shortcuts_noneAmbiguousInAnySectionOrDialog()
{
    // Uses the program's real sections instead of recording ones.
    TMainFormFixture fixture(ProgramSections());
    TMainForm& form = *fixture.Form;
    // Any question asked while the dialogs are probed is answered No.
    TMessageRecorder no(false);
    QStringList clashes;

    // Every section on show, with every tab of the ribbon.
    auto* ribbon = form.findChild<QTabWidget*>(QStringLiteral("Ribbon"));
    QVERIFY(ribbon);
    // Each section is put on show with each ribbon tab in turn, since the shortcuts in force
    // change with both.
    for (const TSectionEntry& entry : ProgramSections()) {
        form.SectionAction(entry.Section)->trigger();
        for (int tab = 0; tab < ribbon->count(); ++tab) {
            ribbon->setCurrentIndex(tab);
            for (const QString& clash : AmbiguousShortcuts(form))
                clashes << form.SectionOnShow()->objectName() + QStringLiteral(", ribbon tab ") +
                               ribbon->tabText(tab) + QStringLiteral(": ") + clash;
        }
    }
    ribbon->setCurrentIndex(0);

    // Every dialog the sections and the ribbon open, and the dialogs those open.
    const auto add = [&](ESection section) {
        return [&form, section] {
            form.SectionAction(section)->trigger();
            form.SectionOnShow()->AddAction->trigger();
        };
    };
    // Each button name opens the dialog beside it, one level inside, so the tree lists what every
    // editor opens.
    ProbeDialog(clashes, add(ESection::Reservations),
                {nullptr,
                 "ReservationEditForm",
                 {{"btnRoomGuestAdd", "ReservationRoomGuestEditForm", {{"btnRoom", "RoomSelectForm", {}}}},
                  {"btnServiceAdd", "ReservationServiceEditForm", {{"btnService", "ServiceSelectForm", {}}}},
                  {"btnPayMethod", "LookupEditForm", {{"btnAdd", "TypeEditForm", {}}}}}});
    ProbeDialog(clashes, add(ESection::RoomTypes), {nullptr, "RoomTypeEditForm", {}});
    ProbeDialog(clashes, add(ESection::Rooms), {nullptr, "RoomEditForm", {}});
    ProbeDialog(clashes, add(ESection::Services), {nullptr, "ServiceEditForm", {}});
    ProbeDialog(clashes, add(ESection::Users), {nullptr, "SysUserEditForm", {}});
    ProbeDialog(
        clashes,
        [&] {
            form.SectionAction(ESection::Reservations)->trigger();
            form.SectionOnShow()->findChild<QAbstractButton*>(QStringLiteral("ExportImage"))->click();
        },
        {nullptr, "ExportForm", {}});
    // The three window commands each open one dialog with no inner dialogs.
    for (const auto& [command, dialog] : {std::pair{"ChangePasswordAction", "PasswordForm"},
                                          std::pair{"SettingsAction", "OptionForm"},
                                          std::pair{"AboutAction", "AboutForm"}})
        ProbeDialog(clashes, [&] { form.findChild<QAction*>(QLatin1String(command))->trigger(); },
                    {nullptr, dialog, {}});
    // The login form is shown on its own and checked directly, with no modal driver.
    TLoginForm login(*FrameManager);
    login.show();
    clashes << AmbiguousShortcuts(login);

    // Every clash found, and every dialog that failed to open, is joined into one failure message.
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
}

// The sections' Add keeps Alt+A; About has a key of its own.
void TestMainForm::shortcuts_altARunsAddInTheSections()
{
    TMainFormFixture fixture(ProgramSections());
    TMainForm& form = *fixture.Form;
    // The recorder answers No to the question asked because there are no room types; the editor
    // still opens.
    TMessageRecorder no(false); // no room types yet: the editor opens all the same
    form.SectionAction(ESection::Reservations)->trigger();
    TModalDriver editor(QStringLiteral("ReservationEditForm"), [](QDialog&) {});
    QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
    // QTRY waits because the access key clicks its button a moment after the key press.
    QTRY_VERIFY(editor.Ran()); // an access key clicks its button a moment later

    // The window is activated again before Alt+U, after the editor has closed.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    TModalDriver about(QStringLiteral("AboutForm"), [](QDialog&) {});
    QTest::keyClick(&form, Qt::Key_U, Qt::AltModifier);
    QTRY_VERIFY(about.Ran());
}

// In the reservations section a key typed into an input is the input's: a
// reflexive Yes after Delete in a date never deletes a booking. On the grid
// Enter opens the focused row and Insert adds.
void TestMainForm::reservations_keysOfInputsAndOfTheGrid()
{
    TMainFormFixture fixture(ProgramSections());
    TMainForm& form = *fixture.Form;
    THotel hotel(*FrameManager);
    const TRoom room = hotel.Room(QStringLiteral("204"), hotel.RoomType(QStringLiteral("Double"), 50));
    // One booking in room 204, from today to two days later, gives the reservation grid exactly
    // one row.
    hotel.Book({room}, ClockToday(), ClockToday().addDays(2), StatusConfirmed, QStringLiteral("Guest"), ClockToday());
    // The recorder answers Yes, so if Delete in a date asked to delete the booking, the answer
    // would go through.
    TMessageRecorder yes(true);
    form.SectionAction(ESection::Reservations)->trigger();
    auto* grid = form.SectionOnShow()->findChild<TDataGrid*>(QStringLiteral("GridTable"));
    QCOMPARE(grid->RecordCount(), 1);

    for (const char* input : {"edtFrom", "edtTo"}) {
        auto* date = form.SectionOnShow()->findChild<TDateEdit*>(QLatin1String(input));
        date->setFocus();
        // Delete typed into each date input must stay with the input.
        QTest::keyClick(date, Qt::Key_Delete);
    }
    // No question was asked and the row is still there.
    QVERIFY(yes.Messages.isEmpty());
    QCOMPARE(grid->RecordCount(), 1);

    grid->View()->setFocus();
    QString title;
    TModalDriver edit(QStringLiteral("ReservationEditForm"), [&](QDialog& dialog) { title = dialog.windowTitle(); });
    // Enter on the grid opens the focused row for editing.
    QTest::keyClick(grid->View(), Qt::Key_Return);
    QVERIFY(edit.Ran());
    QCOMPARE(title, QStringLiteral("Edit Reservation"));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    grid->View()->setFocus();
    TModalDriver add(QStringLiteral("ReservationEditForm"), [&](QDialog& dialog) { title = dialog.windowTitle(); });
    // Insert on the grid opens the editor for a new reservation.
    QTest::keyClick(grid->View(), Qt::Key_Insert);
    QVERIFY(add.Ran());
    QCOMPARE(title, QStringLiteral("Add Reservation"));
}

// Runs this test class with QtTest's argument handling and returns its result.
int RunMainFormTests(int argc, char** argv)
{
    TestMainForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainform.moc"
