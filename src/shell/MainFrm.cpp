/*
 * Builds and runs the main window. A static table of commands gives each QAction its caption,
 * screen tip and icon. A ribbon of three tabs shows those actions as buttons, and a client panel
 * below shows one section at a time, or a welcome text. Construction only builds the widgets, with
 * every command disabled. The first showEvent calls Prepare, which creates the managers, enables
 * the commands of the catalog's sections and creates those sections. ShowSection swaps sections in
 * the panel and keeps the checked section action in step with m_sectionOnShow, while closing
 * confirms, saves the geometry and runs TearDown once.
 */
#include "shell/MainFrm.h"

#include "data/FrameManager.h"
#include "data/MainDataModule.h"
#include "reservations/FrontDeskSectionFrm.h"
#include "setup/OptionFrm.h"
#include "setup/PasswordFrm.h"
#include "shell/AboutFrm.h"
#include "shell/Application.h"
#include "shell/DatabaseMaintenance.h"
#include "shell/SectionKeyRouter.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DialogUtils.h"
#include "widgets/FormUtils.h"
#include "widgets/ResourceManagerClasses.h"
#include "widgets/Ribbon.h"
#include "widgets/SectionBaseFrm.h"
#include "widgets/SectionListenerHolders.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

// Static description of one command. ApplyCaption and NewAction turn it into a QAction's text,
// icon text, tooltip and icon, so LoadCaptions can reapply it from this table at any time.
struct TCommand
{
    const char* ObjectName;
    const char* Caption; // "&" marks the access key, "&&" shows one ampersand
    // First tooltip line, shown in bold and HTML-escaped by ScreenTip.
    const char* TipHeader;
    // Optional second tooltip line. An empty one leaves the tooltip as the header alone.
    const char* TipDescription;
    const char* Icon; // icon theme name
    // Style icon used when the icon theme has no entry for Icon.
    QStyle::StandardPixmap Fallback;
};

// Indexed by ESection.
const std::array<TCommand, kSectionCount> kSectionCommands = {{
    {"ReservationsAction", "Reservations", "Reservations", "", "x-office-calendar",
     QStyle::SP_FileDialogDetailedView},
    {"RoomSearchCenterAction", "Room Search Center", "Room Search Center", "", "system-search",
     QStyle::SP_FileDialogContentsView},
    {"RoomTypesAction", "Room Types && Rates", "Room Types & Rates", "", "x-office-spreadsheet",
     QStyle::SP_FileDialogListView},
    {"RoomsAction", "Rooms/Beds", "Rooms/Beds", "", "go-home", QStyle::SP_DirHomeIcon},
    {"ServicesAction", "Services", "Services", "", "package-x-generic", QStyle::SP_DriveNetIcon},
    {"LeadTimeReportAction", "Lead Time", "Lead Time Report", "", "appointment-soon",
     QStyle::SP_FileDialogInfoView},
    {"ServiceReservationReportAction", "Service Reservation", "Service Reservation Report", "",
     "x-office-document", QStyle::SP_FileIcon},
    {"UsersAction", "Users", "Users", "", "system-users", QStyle::SP_DirIcon},
    {"FrontDeskAction", "Front Desk", "Front Desk", "Arrivals, departures and guests in house for a day.",
     "user-available", QStyle::SP_ComputerIcon},
    {"StatisticsReportAction", "Statistics", "Statistics Report",
     "Occupancy, ADR, RevPAR and revenue by day, week or month.", "x-office-presentation",
     QStyle::SP_FileDialogContentsView},
    {"ChangeLogAction", "Change Log", "Change Log", "Who changed which reservation, when and how.",
     "document-open-recent", QStyle::SP_FileDialogInfoView},
}};

// The commands outside the sections get their own constants, since each is wired to its own field
// and slot rather than indexed by ESection.
const TCommand kChangePassword{"ChangePasswordAction", "Change Password",
                               "Change Password",      "You can change your own password.",
                               "dialog-password",      QStyle::SP_DialogResetButton};
const TCommand kSettings{
    "SettingsAction", "Settings", "Settings", "", "preferences-system", QStyle::SP_FileDialogDetailedView};
const TCommand kBackupDatabase{
    "BackupDatabaseAction", "Backup Database",
    "Backup Database",      "You can backup your database to a specified folder or a movable disk.",
    "document-save-as",     QStyle::SP_DialogSaveButton};
const TCommand kRestoreDatabase{"RestoreDatabaseAction", "Restore Database",
                                "Restore Database",      "You can restore your database backup file.",
                                "document-revert",       QStyle::SP_DialogOpenButton};
// Alt+A belongs to the sections' Add: About takes U.
const TCommand kAbout{"AboutAction", "Abo&ut", "About", "", "help-about", QStyle::SP_MessageBoxInformation};

// The ribbon's "Home" tab, group by group.
const ESection kReservationManagement[] = {ESection::RoomSearch, ESection::Reservations, ESection::FrontDesk};
const ESection kHotelManagement[] = {ESection::RoomTypes, ESection::Rooms, ESection::Services};
// Each array lists its buttons left to right, and CreateRibbon walks it in order. Users is placed
// in the administration group separately.
const ESection kReports[] = {ESection::LeadTimeReport, ESection::ServiceReservationReport,
                             ESection::StatisticsReport, ESection::ChangeLog};

const QString kExitQuestion = QStringLiteral("Are you sure you want to exit?");
// Key under which SaveWindowState stores, and Open restores, the window geometry in the user's
// settings.
const QString kGeometryKey = QStringLiteral("MainForm/Geometry");
// Size used on a first run or when the saved geometry is rejected; the constructor also starts
// with it.
constexpr QSize kRestoredClientSize(800, 580);
constexpr QSize kMinimumSize(700, 500);

// ESection values index kSectionCommands, m_sections and m_sectionActions directly, so the enum
// runs from 0 to kSectionCount - 1 in table order.
int Index(ESection section)
{
    return static_cast<int>(section);
}

// Builds a rich-text tooltip: the header in bold and, when a description exists, a line break and
// the description. Both are HTML-escaped, so the "&" in "Room Types & Rates" shows as typed.
QString ScreenTip(const TCommand& command)
{
    const QString header =
        QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(command.TipHeader).toHtmlEscaped());
    const QString description = QString::fromUtf8(command.TipDescription);
    if (description.isEmpty())
        return header;
    return header + QStringLiteral("<br>") + description.toHtmlEscaped();
}

// Creates a disabled action owned by owner, with the themed icon or the style's fallback.
// EnableCommands later turns on the ones that may run.
QAction* NewAction(QWidget* owner, const TCommand& command)
{
    auto* action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(command.ObjectName));
    action->setIcon(
        QIcon::fromTheme(QString::fromLatin1(command.Icon), owner->style()->standardIcon(command.Fallback)));
    action->setEnabled(false); // suspended until the window is prepared
    owner->addAction(action);  // the shortcuts work whichever ribbon tab is on show
    return action;
}

// A large button's caption always takes two lines, so the pictures of a row
// line up: a caption of several words is broken at the blank nearest its
// middle (the ribbon stays narrow), a short one gets an empty second line.
QString ButtonCaption(const QString& caption)
{
    // Captions of up to 12 characters fit on one line: "Rooms/Beds" (10) just gains a newline.
    constexpr int kOneLineLength = 12;
    if (caption.size() <= kOneLineLength)
        return caption + QLatin1Char('\n');
    // For "Room Search Center" (18 characters) middle is 9. The blanks at 4 and 11 are 5 and 2
    // away, so 11 wins and the result is "Room Search" over "Center". Only a strictly nearer blank
    // replaces an earlier one, so ties keep the first.
    const int middle = static_cast<int>(caption.size()) / 2;
    int best = -1;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char(' ') && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    }
    // A long caption without a blank cannot be broken, so it also gets an empty second line.
    if (best < 0)
        return caption + QLatin1Char('\n');
    QString twoLines = caption;
    twoLines[best] = QLatin1Char('\n');
    return twoLines;
}

// The caption without its access key ("&&" stays one shown ampersand): a
// command with a key has it as its shortcut, which a button's own access
// key would make ambiguous.
QString WithoutAccessKey(QString caption)
{
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A lone "&" is deleted in place, and the loop's increment then steps over the letter that
        // moved into its slot. For "Abo&ut" this yields "About".
        if (caption.at(i) == QLatin1Char('&') && (i + 1 >= caption.size() || caption.at(i + 1) != QLatin1Char('&')))
            caption.remove(i, 1);
        else if (caption.at(i) == QLatin1Char('&'))
            ++i; // "&&"
    }
    return caption;
}

// The action text keeps the access-key marker. The icon text has it removed and is broken into two
// lines, and the tooltip comes from ScreenTip.
void ApplyCaption(QAction* action, const TCommand& command)
{
    const QString caption = QString::fromUtf8(command.Caption);
    action->setText(caption);
    action->setIconText(ButtonCaption(WithoutAccessKey(caption)));
    action->setToolTip(ScreenTip(command));
}

// The settings of the user (not of the shared database folder).
QSettings UserSettings()
{
    // An INI file in the per-user location, so each account keeps its own window geometry.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tamrix"),
                     QStringLiteral("Kavrel"));
}

} // namespace

// Builds the widgets only. The managers, the sections and the enabling of commands wait for
// Prepare on the first show.
TMainForm::TMainForm(TSectionCatalog sections, QString configFile, QWidget* parent)
    : QMainWindow(parent), m_catalog(std::move(sections)), m_configFile(std::move(configFile))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ApplicationTitle());
    setMinimumSize(kMinimumSize);
    resize(kRestoredClientSize);

    // Actions come first because CreateRibbon adds buttons for them by pointer. The ribbon must in
    // turn exist before LoadCaptions names its tabs and groups.
    CreateActions();
    CreateRibbon();

    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    m_panelLayout = new QVBoxLayout(MainPanel);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    // The welcome label fills the panel while no section is on show. PlaceInPanel hides it and
    // FreeSections shows it again.
    m_welcome = new QLabel(MainPanel);
    m_welcome->setObjectName(QStringLiteral("lblWelcome"));
    m_welcome->setAlignment(Qt::AlignCenter);
    m_welcome->setForegroundRole(QPalette::PlaceholderText);
    m_panelLayout->addWidget(m_welcome);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    centralLayout->addWidget(m_ribbon);
    // Stretch 1 gives the panel all the height the ribbon leaves.
    centralLayout->addWidget(MainPanel, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Captions are loaded here, again in Prepare and again after a restore, so the welcome picks
    // up the user's name once FrameManager names one.
    LoadCaptions();
}

TMainForm::~TMainForm()
{
    // A window that was never shown has nothing to free. One closed through closeEvent or a
    // session end has already torn down.
    if (m_prepared && !m_tornDown)
        TearDown();
}

void TMainForm::CreateActions()
{
    auto* sectionGroup = new QActionGroup(this);
    // Checking one section action unchecks the others, but the group also allows none to be
    // checked.
    sectionGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int i = 0; i < kSectionCount; ++i) {
        QAction* action = NewAction(this, kSectionCommands[i]);
        action->setCheckable(true);
        sectionGroup->addAction(action);
        // Ctrl+1 ... Ctrl+9 and Ctrl+0, from the keypad as well: the first
        // eight in ribbon order, then the sections that came later (the front
        // desk on 9, statistics on 0), so the others keep theirs. The digits
        // run out there: the change log has none.
        static constexpr std::array<int, kSectionCount> kDigit = {2, 1, 3, 4, 5, 6, 7, 8, 9, 0, -1};
        // Reservations (index 0) gets Ctrl+2 and room search (index 1) gets Ctrl+1. A -1 leaves
        // the action without a shortcut.
        if (kDigit[i] >= 0) {
            const auto digit = static_cast<Qt::Key>(Qt::Key_0 + kDigit[i]);
            // Keypad digits arrive with KeypadModifier, so they need their own sequence to match.
            action->setShortcuts({QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, digit)),
                                  QKeySequence(QKeyCombination(Qt::ControlModifier, digit))});
        }
        const auto section = static_cast<ESection>(i);
        // Section returns null for a section missing from the catalog or already freed, and the
        // trigger then does nothing.
        connect(action, &QAction::triggered, this, [this, section] {
            if (TSectionBaseForm* target = Section(section))
                ShowSection(target);
        });
        m_sectionActions[i] = action;
    }
    ChangePasswordAction = NewAction(this, kChangePassword);
    SettingsAction = NewAction(this, kSettings);
    BackupDatabaseAction = NewAction(this, kBackupDatabase);
    RestoreDatabaseAction = NewAction(this, kRestoreDatabase);
    AboutAction = NewAction(this, kAbout);
    AboutAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_U));
    connect(ChangePasswordAction, &QAction::triggered, this, &TMainForm::ChangePasswordActionExecute);
    connect(SettingsAction, &QAction::triggered, this, &TMainForm::SettingsActionExecute);
    connect(AboutAction, &QAction::triggered, this, &TMainForm::AboutActionExecute);
    connect(BackupDatabaseAction, &QAction::triggered, this, &TMainForm::BackupDatabaseActionExecute);
    connect(RestoreDatabaseAction, &QAction::triggered, this, &TMainForm::RestoreDatabaseActionExecute);

    // F10 puts the keyboard on the ribbon: arrows pick a tab, Tab walks its
    // buttons, Space runs one.
    FocusRibbonAction = new QAction(this);
    FocusRibbonAction->setObjectName(QStringLiteral("FocusRibbonAction"));
    FocusRibbonAction->setShortcut(QKeySequence(Qt::Key_F10));
    // Disabled like the other commands until EnableCommands, so F10 does nothing before Prepare.
    FocusRibbonAction->setEnabled(false);
    connect(FocusRibbonAction, &QAction::triggered, this,
            [this] { m_ribbon->tabBar()->setFocus(Qt::ShortcutFocusReason); });
    addAction(FocusRibbonAction);

    // Ctrl+F finds a booking from anywhere: the front desk's find input.
    FindBookingAction = new QAction(this);
    FindBookingAction->setObjectName(QStringLiteral("FindBookingAction"));
    FindBookingAction->setShortcut(QKeySequence::Find);
    FindBookingAction->setEnabled(false);
    connect(FindBookingAction, &QAction::triggered, this, [this] {
        // The cast yields null when the catalog has no front desk, and Ctrl+F then does nothing.
        if (auto* desk = dynamic_cast<TFrontDeskSectionForm*>(Section(ESection::FrontDesk))) {
            ShowSection(desk);
            desk->StartFind();
        }
    });
    addAction(FindBookingAction);
}

void TMainForm::CreateRibbon()
{
    m_ribbon = new TRibbon(this);
    // Adds one large button per listed section, in array order. It accepts any range of ESection.
    const auto addSections = [this](QHBoxLayout* group, const auto& sections) {
        for (ESection section : sections)
            m_ribbon->AddButton(group, m_sectionActions[Index(section)]);
    };
    // Tabs are added as Home, Maintenance and Help, giving the indexes 0, 1 and 2 that
    // LoadCaptions uses. Captions stay empty here, and the group object names are the keys
    // SetGroupCaption finds the groups by.
    const int home = m_ribbon->AddTab(QStringLiteral("HomeTab"), QString());
    addSections(m_ribbon->AddGroup(home, QStringLiteral("ReservationManagementGroup"), QString()),
                kReservationManagement);
    addSections(m_ribbon->AddGroup(home, QStringLiteral("HotelManagementGroup"), QString()),
                kHotelManagement);
    addSections(m_ribbon->AddGroup(home, QStringLiteral("ReportsGroup"), QString()), kReports);
    QHBoxLayout* administration = m_ribbon->AddGroup(home, QStringLiteral("AdministrationGroup"), QString());
    m_ribbon->AddButton(administration, m_sectionActions[Index(ESection::Users)]);
    m_ribbon->AddButton(administration, ChangePasswordAction);
    m_ribbon->AddButton(administration, SettingsAction);

    const int maintenance = m_ribbon->AddTab(QStringLiteral("MaintenanceTab"), QString());
    QHBoxLayout* maintenanceGroup =
        m_ribbon->AddGroup(maintenance, QStringLiteral("MaintenanceGroup"), QString());
    m_ribbon->AddButton(maintenanceGroup, BackupDatabaseAction);
    m_ribbon->AddButton(maintenanceGroup, RestoreDatabaseAction);

    const int help = m_ribbon->AddTab(QStringLiteral("HelpTab"), QString());
    m_ribbon->AddButton(m_ribbon->AddGroup(help, QStringLiteral("HelpGroup"), QString()), AboutAction);
    m_ribbon->setCurrentIndex(home);
}

// Reapplies every caption, tooltip, tab name and group name from the tables, so it can run any
// number of times.
void TMainForm::LoadCaptions()
{
    setWindowTitle(ApplicationTitle());
    for (int i = 0; i < kSectionCount; ++i)
        ApplyCaption(m_sectionActions[i], kSectionCommands[i]);
    ApplyCaption(ChangePasswordAction, kChangePassword);
    ApplyCaption(SettingsAction, kSettings);
    ApplyCaption(BackupDatabaseAction, kBackupDatabase);
    ApplyCaption(RestoreDatabaseAction, kRestoreDatabase);
    ApplyCaption(AboutAction, kAbout);
    m_ribbon->SetTabCaption(0, tr("Home"));
    m_ribbon->SetTabCaption(1, tr("Maintenance"));
    m_ribbon->SetTabCaption(2, tr("Help"));
    m_ribbon->SetGroupCaption(QStringLiteral("ReservationManagementGroup"), tr("Reservation Management"));
    m_ribbon->SetGroupCaption(QStringLiteral("HotelManagementGroup"), tr("Hotel Management"));
    m_ribbon->SetGroupCaption(QStringLiteral("ReportsGroup"), tr("Reports And Statistics"));
    m_ribbon->SetGroupCaption(QStringLiteral("AdministrationGroup"), tr("Administration"));
    m_ribbon->SetGroupCaption(QStringLiteral("MaintenanceGroup"), tr("Maintenance"));
    m_ribbon->SetGroupCaption(QStringLiteral("HelpGroup"), tr("Help"));
    // The welcome is the escaped title as a heading. The user's name follows only when
    // FrameManager exists and names one.
    QString welcome = QStringLiteral("<h2>%1</h2>").arg(ApplicationTitle().toHtmlEscaped());
    if (FrameManager && !FrameManager->CurrentUser().Name().isEmpty())
        welcome += tr("Logged in as %1").arg(FrameManager->CurrentUser().Name().toHtmlEscaped());
    m_welcome->setText(welcome);
}

// A saved geometry is restored as stored, maximised state included. Without one, or when Qt
// rejects it, the window gets the default size centred on the primary screen and is then
// maximised, so un-maximising shows that centred size.
void TMainForm::Open()
{
    const QByteArray geometry = UserSettings().value(kGeometryKey).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        resize(kRestoredClientSize);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // show triggers showEvent, which prepares the session on the first call.
    show();
    raise();
    activateWindow();
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Prepare runs once. After TearDown, a later show does not rebuild the session.
    if (!m_prepared && !m_tornDown)
        Prepare();
}

void TMainForm::Prepare()
{
    // Set before the steps run, so the destructor treats the session as started.
    m_prepared = true;
    ResourceManager = std::make_unique<TResourceManager>(m_configFile);
    SetStandardFont(this);
    LoadCaptions();
    EnableCommands();
    // ConfigManager exists before the sections are created. TearDown frees the sections before it,
    // so they can still store their column widths.
    ConfigManager = std::make_unique<TConfigManager>(m_configFile);
    CreateSections();
    // The lambda reads m_sectionOnShow on each call, so the router follows every switch without
    // being told.
    m_keyRouter = std::make_unique<TSectionKeyRouter>(*this, [this] { return m_sectionOnShow; });
    ListenForChangesElsewhere();
}

// Several desks on one server: the reservations another desk saves or deletes
// appear here within a second. The first notice of a burst starts the timer;
// the ones that follow ride along in the same refresh.
void TMainForm::ListenForChangesElsewhere()
{
    // The timer is made even without FrameManager, since RefreshAfterChangesElsewhere restarts it
    // unconditionally.
    m_changesElsewhere = new QTimer(this);
    m_changesElsewhere->setObjectName(QStringLiteral("ChangesElsewhereTimer"));
    m_changesElsewhere->setSingleShot(true);
    // For example, notices at 0, 100 and 250 ms give one refresh at 300 ms. The second and third
    // notices find the timer active and are dropped.
    m_changesElsewhere->setInterval(300);
    connect(m_changesElsewhere, &QTimer::timeout, this, &TMainForm::RefreshAfterChangesElsewhere);
    if (!FrameManager)
        return;
    // The callback holds a QPointer, so a notice that comes after the timer is destroyed is
    // ignored rather than touching freed memory.
    QPointer<QTimer> timer = m_changesElsewhere;
    // The string argument is ignored: each burst refreshes the section on show as a whole.
    FrameManager->ListenForReservationChanges([timer](const QString&) {
        if (timer && !timer->isActive())
            timer->start();
    });
}

void TMainForm::RefreshAfterChangesElsewhere()
{
    // An open dialog (the reservation editor, a question) may be working with
    // the section's rows: refresh once it has closed.
    if (QApplication::activeModalWidget()) {
        // Restarting retries every 300 ms until no modal dialog is open, so the refresh is
        // delayed, not lost.
        m_changesElsewhere->start();
        return;
    }
    // There is nothing to refresh on the welcome screen or after teardown.
    if (m_sectionOnShow && !m_tornDown)
        m_sectionOnShow->RefreshAfterChangesElsewhere();
}

void TMainForm::EnableCommands()
{
    // Only the sections the catalog supplies are enabled. The rest stay disabled from NewAction,
    // so their buttons and shortcuts do nothing.
    for (const TSectionEntry& entry : m_catalog)
        m_sectionActions[Index(entry.Section)]->setEnabled(true);
    ChangePasswordAction->setEnabled(true);
    SettingsAction->setEnabled(true);
    AboutAction->setEnabled(true);
    FocusRibbonAction->setEnabled(true);
    FindBookingAction->setEnabled(true);
    BackupDatabaseAction->setEnabled(true);
    RestoreDatabaseAction->setEnabled(true);
}

TSectionBaseForm* TMainForm::Section(ESection section) const
{
    // Null when the catalog has no such section or the sections have been freed.
    return m_sections[Index(section)].get();
}

QAction* TMainForm::SectionAction(ESection section) const
{
    return m_sectionActions[Index(section)];
}

void TMainForm::CreateSections()
{
    // ESection lists the sections in their order of creation.
    for (int i = 0; i < kSectionCount; ++i) {
        // Creation follows ESection order whatever the catalog's order. A section listed twice
        // ends with the later entry's form, and the earlier one is destroyed.
        const auto section = static_cast<ESection>(i);
        for (const TSectionEntry& entry : m_catalog) {
            if (entry.Section == section)
                m_sections[i] = entry.Create();
        }
    }
    // Listeners are wired only after every section exists, since sections are handed to one
    // another.
    WireListeners();

    // Room search opens first. Without it, the welcome stays up and nothing is on show.
    TSectionBaseForm* first = Section(ESection::RoomSearch);
    if (!first) {
        ShowWelcome(true);
        return;
    }
    // PlaceInPanel already sets m_sectionOnShow, so the ShowSection below skips its swap and
    // refresh and only checks the action and sets the title. The explicit refresh makes up for
    // that.
    PlaceInPanel(first);
    first->RefreshSection();
    ShowSection(first);
}

void TMainForm::WireListeners()
{
    // Either pointer is null when that section is absent or lacks the interface, and it is passed
    // on as null.
    auto* roomTypes = dynamic_cast<IRoomTypeListener*>(Section(ESection::RoomTypes));
    auto* rooms = dynamic_cast<IRoomListener*>(Section(ESection::Rooms));
    const auto roomTypeHolder = [this](ESection section) {
        return dynamic_cast<IRoomTypeListenerHolder*>(Section(section));
    };
    const auto roomHolder = [this](ESection section) {
        return dynamic_cast<IRoomListenerHolder*>(Section(section));
    };

    for (ESection section : {ESection::RoomSearch, ESection::Reservations}) {
        if (auto* holder = roomTypeHolder(section))
            holder->SetRoomTypeListeners(this, roomTypes);
    }
    for (ESection section : {ESection::RoomSearch, ESection::Reservations, ESection::RoomTypes}) {
        if (auto* holder = roomHolder(section))
            holder->SetRoomListeners(this, rooms);
    }
}

void TMainForm::PlaceInPanel(TSectionBaseForm* section)
{
    ShowWelcome(false);
    // The panel becomes the Qt parent while the section is on show, and TakeOutOfPanel clears it
    // again.
    section->setParent(MainPanel);
    m_panelLayout->addWidget(section);
    section->setVisible(true);
    m_sectionOnShow = section;
}

void TMainForm::TakeOutOfPanel(TSectionBaseForm* section)
{
    section->hide();
    m_panelLayout->removeWidget(section);
    // Clearing the parent takes the section out of the panel's children, so it is destroyed only
    // through m_sections.
    section->setParent(nullptr);
    if (m_sectionOnShow == section)
        m_sectionOnShow = nullptr;
}

void TMainForm::ShowWelcome(bool visible)
{
    m_welcome->setVisible(visible);
}

void TMainForm::ShowSection(TSectionBaseForm* section)
{
    // Asking for the section already on show leaves the panel alone and does not refresh it.
    if (section != m_sectionOnShow) {
        if (m_sectionOnShow)
            TakeOutOfPanel(m_sectionOnShow);
        PlaceInPanel(section);
        section->RefreshSection();
    }
    for (int i = 0; i < kSectionCount; ++i) {
        // Only the action whose slot holds this section stays checked.
        m_sectionActions[i]->setChecked(m_sections[i].get() == section);
        if (m_sections[i].get() == section) // the title of the section's printed lists
            section->setWindowTitle(QString(m_sectionActions[i]->text()).remove(QLatin1Char('&')));
    }
}

void TMainForm::NotifyAddRoomType()
{
    // Triggering the action, rather than calling ShowSection, goes through the same null check as
    // a click.
    SectionAction(ESection::RoomTypes)->trigger();
}

void TMainForm::NotifyAddRoom()
{
    SectionAction(ESection::Rooms)->trigger();
}

void TMainForm::ChangePasswordActionExecute()
{
    TPasswordForm dialog(this);
    dialog.exec();
}

void TMainForm::SettingsActionExecute()
{
    // The options dialog works on ResourceManager, which exists only after Prepare. The action is
    // disabled until then.
    TOptionForm dialog(*ResourceManager, this);
    dialog.InitDialog(QStringLiteral("CommonOptionFrame"));
    dialog.exec();
}

void TMainForm::BackupDatabaseActionExecute()
{
    // Uses FrameManager, which TearDown resets only after disabling this action.
    BackupDatabase(this, FrameManager->DataModule().Settings());
}

void TMainForm::RestoreDatabaseActionExecute()
{
    // RestoreDatabase reports three outcomes: nothing changed, the database was replaced while the
    // session goes on, or the session ended.
    switch (RestoreDatabase(this, *FrameManager)) {
    case ERestoreOutcome::NotRestored:
        break;
    case ERestoreOutcome::Restored: {
        // Every section holds rows and choices of the replaced database: they
        // are built anew on the restored one, the one on show staying on show.
        int onShow = -1;
        // The shown section is remembered by index, since FreeSections destroys the object the
        // pointer refers to.
        for (int i = 0; i < kSectionCount; ++i) {
            if (m_sections[i].get() == m_sectionOnShow && m_sectionOnShow)
                onShow = i;
        }
        FreeSections();
        CreateSections();
        // CreateSections has already shown room search. This switches back when the earlier
        // section exists again.
        if (onShow >= 0 && m_sections[onShow])
            ShowSection(m_sections[onShow].get());
        LoadCaptions(); // the welcome names the user
        break;
    }
    case ERestoreOutcome::SessionEnded:
        // TearDown runs before close, so closeEvent skips the exit question and the geometry save.
        TearDown();
        close();
        break;
    }
}

void TMainForm::AboutActionExecute()
{
    TAboutForm dialog(this);
    dialog.exec();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!m_tornDown) {
        // Answering no ignores the event, which leaves the window and the session as they were.
        if (!AskYesNo(this, kExitQuestion)) {
            event->ignore();
            return;
        }
        // Geometry is saved before teardown, while the window still has its final size and state.
        SaveWindowState();
        TearDown();
    }
    // Once torn down, the close is accepted without asking, as after a session end.
    event->accept();
}

void TMainForm::SaveWindowState() const
{
    QSettings settings = UserSettings();
    // saveGeometry also records the maximised state, which Open restores.
    settings.setValue(kGeometryKey, saveGeometry());
}

void TMainForm::TearDown()
{
    // Set first, so the destructor, showEvent and RefreshAfterChangesElsewhere all see the session
    // as ended.
    m_tornDown = true;
    // The key router goes before the sections, so no key is routed to a freed section.
    m_keyRouter.reset();
    // Every action added to the window is disabled, so no shortcut can run a command against the
    // freed managers.
    for (QAction* action : actions())
        action->setEnabled(false);
    FrameManager.reset(); // closes the database connection
    ResourceManager.reset();
    FreeSections(); // each section stores its column widths
    ConfigManager.reset();
}

void TMainForm::FreeSections()
{
    // The section on show leaves the panel and m_sectionOnShow is cleared before any form is
    // destroyed.
    if (m_sectionOnShow)
        TakeOutOfPanel(m_sectionOnShow);
    for (auto& section : m_sections)
        section.reset();
    ShowWelcome(true);
}
