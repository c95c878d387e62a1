#include "shell/Startup.h"

#include "core/DatabaseError.h"
#include "core/PathUtils.h"
#include "data/FrameManager.h"
#include "data/MainDataModule.h"
#include "shell/Application.h"
#include "shell/LoginFrm.h"
#include "shell/MainFrm.h"
#include "shell/SingleInstanceGuard.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"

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

} // namespace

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
    TKavrelApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tamrix"));
    QApplication::setApplicationName(QStringLiteral("Kavrel"));
    QApplication::setApplicationVersion(QStringLiteral(KAVREL_VERSION));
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
