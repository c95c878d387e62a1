#include "shell/Startup.h"

#include "core/DatabaseError.h"
#include "core/PathUtils.h"
#include "data/FrameManager.h"
#include "data/MainDataModule.h"
#include "shell/Application.h"
#include "shell/LoginFrm.h"
#include "shell/MainFrm.h"
#include "shell/SingleInstanceGuard.h"
#include "widgets/AppConstants.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"

#include <QCoreApplication>
#include <QIcon>
#include <QWidget>
#include <cstdio>

namespace {

const QString kInstanceName = QStringLiteral("Kavrel");
const QString kDatabaseError = QStringLiteral("database error");

// Every start-up failure reads "database error", as it always has; the line
// under it says which file or server and why, for whoever sets the desk up.
void ShowStartupError(const EDatabaseError& error)
{
    QStringList detail{error.Detail()};
    if (error.Message() != kDatabaseError)
        detail.prepend(error.Message());
    detail.removeAll(QString());
    ShowError(kDatabaseError, detail.join(QLatin1Char('\n')));
}

// A later copy asked for the running one: bring its top window forward, the
// login dialog while that is open.
void BringRunningCopyForward()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window) {
        for (QWidget* candidate : QApplication::topLevelWidgets()) {
            if (candidate->isVisible() && candidate->windowTitle() == ApplicationTitle())
                window = candidate;
        }
    }
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

// The names every part of Qt reads: settings, the version, the desktop entry.
void SetProgramIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tamrix"));
    QCoreApplication::setApplicationName(QStringLiteral("Kavrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KAVREL_VERSION));
}

// argv as text, every argument as the terminal gave it.
QStringList ArgumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

TCommandLine::TCommandLine()
    : m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and stop.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Show the version and stop.")),
      m_databaseFolder(QStringLiteral("database-folder"),
                       QStringLiteral("Open the database of DIR (its Config.ini and database file) for this run, "
                                      "instead of the folder Install.ini names; Install.ini stays as it is."),
                       QStringLiteral("DIR"))
{
    m_parser.setApplicationDescription(ApplicationTitle());
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_databaseFolder);
}

bool TCommandLine::Parse(const QStringList& arguments)
{
    if (!m_parser.parse(arguments))
        return false;
    // The program opens no files given loose: a stray word is most likely a
    // folder that lacks its option, and must not be ignored.
    if (!m_parser.positionalArguments().isEmpty())
        return false;
    return true;
}

bool TCommandLine::HelpAsked() const
{
    return m_parser.isSet(m_help);
}

bool TCommandLine::VersionAsked() const
{
    return m_parser.isSet(m_version);
}

bool TCommandLine::DatabaseFolderGiven() const
{
    return m_parser.isSet(m_databaseFolder);
}

QString TCommandLine::DatabaseFolder() const
{
    return m_parser.value(m_databaseFolder);
}

QString TCommandLine::ErrorText() const
{
    const QString error = m_parser.errorText();
    if (!error.isEmpty())
        return error;
    if (!m_parser.positionalArguments().isEmpty())
        return QStringLiteral("Unexpected argument '%1'.").arg(m_parser.positionalArguments().constFirst());
    return QString();
}

QString TCommandLine::HelpText() const
{
    return m_parser.helpText();
}

QString TCommandLine::VersionText()
{
    return ApplicationTitle() + QLatin1Char(' ') + QStringLiteral(KAVREL_VERSION);
}

TStartupOptions TStartupOptions::FromProgramRules()
{
    return {TConnectionSettings::FromProgramRules(), GetConfigFileName(), ProgramSections()};
}

TSession::TSession(TStartupOptions options) : m_options(std::move(options)) {}

TSession::~TSession()
{
    m_mainForm.reset();
    FrameManager.reset();
    m_dataModule.reset();
}

TSession::EResult TSession::Start()
{
    m_mainForm = std::make_unique<TMainForm>(m_options.Sections, m_options.ConfigFile);
    try {
        m_dataModule = std::make_unique<TMainDataModule>(m_options.Connection);
        FrameManager = std::make_unique<TFrameManager>(*m_dataModule);
    } catch (const EDatabaseError& error) {
        ShowStartupError(error);
        return EResult::DatabaseError;
    }

    try {
        TLoginForm login(*FrameManager);
        login.exec();
    } catch (const std::exception&) {
        // Whatever went wrong in the dialog, only a logged-in user goes on.
    }
    if (!FrameManager || FrameManager->CurrentUser().ID().isEmpty())
        return EResult::NoUser;
    return EResult::LoggedIn;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/com.tamrix.Kavrel.png").arg(size), QSize(size, size));
    return icon;
}

int RunKavrel(int argc, char* argv[])
{
    // --help and --version answer before any window exists, so they work on
    // a machine without a display. Qt's own options are unknown to this first
    // reading; the second one, after QApplication took them out, judges the rest.
    {
        TCommandLine early;
        early.Parse(ArgumentsOf(argc, argv));
        if (early.VersionAsked() || early.HelpAsked()) {
            const QCoreApplication textOnly(argc, argv);
            SetProgramIdentity();
            const QString text = early.VersionAsked() ? TCommandLine::VersionText() + QLatin1Char('\n')
                                                      : early.HelpText();
            std::fputs(qPrintable(text), stdout);
            return 0;
        }
    }

    TKavrelApplication app(argc, argv);
    SetProgramIdentity();
    TCommandLine commandLine;
    if (!commandLine.Parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "kavrel: %s\nTry 'kavrel --help'.\n", qPrintable(commandLine.ErrorText()));
        return 2;
    }
    // The folder is checked before anything else starts: a mistyped one ends
    // the run with its reason rather than open the usual hotel.
    if (commandLine.DatabaseFolderGiven()) {
        try {
            TConnectionSettings::UseDatabaseFolder(commandLine.DatabaseFolder());
        } catch (const EDatabaseError& error) {
            std::fprintf(stderr, "kavrel: %s\n", qPrintable(error.Message()));
            return 1;
        }
    }
    // The window manager groups the window with its menu entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tamrix.Kavrel"));
    QApplication::setWindowIcon(ProgramIcon());
    // Pictures come from the desktop's icon theme, else from Adwaita.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    // One copy per desk session. A later start never ends silently: it says
    // on stderr what became of it.
    TSingleInstanceGuard guard(kInstanceName);
    switch (guard.Claim()) {
    case TSingleInstanceGuard::EClaim::Claimed:
        break;
    case TSingleInstanceGuard::EClaim::RunningCopyCameForward:
        std::fprintf(stderr, "%s is already running; its window was brought to the front.\n",
                     qPrintable(ApplicationTitle()));
        return 0;
    case TSingleInstanceGuard::EClaim::Failed:
        std::fprintf(stderr, "%s cannot start: %s\n", qPrintable(ApplicationTitle()),
                     qPrintable(guard.FailureReason()));
        return 1;
    }
    QObject::connect(&guard, &TSingleInstanceGuard::ActivationRequested, &BringRunningCopyForward);

    ApplyProcessFormats();

    TStartupOptions options;
    try {
        options = TStartupOptions::FromProgramRules();
    } catch (const EDatabaseError& error) {
        ShowStartupError(error);
        return 1;
    }
    TSession session(std::move(options));
    switch (session.Start()) {
    case TSession::EResult::DatabaseError:
        return 1;
    case TSession::EResult::NoUser:
        return 0;
    case TSession::EResult::LoggedIn:
        break;
    }
    session.MainForm()->Open();
    return app.exec();
}
