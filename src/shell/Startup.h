#pragma once

#include "data/ConnectionSettings.h"
#include "shell/SectionCatalog.h"

#include <QIcon>
#include <QString>
#include <memory>

class TMainDataModule;
class TMainForm;

// Where the session finds its database and settings, and which sections it has.
struct TStartupOptions
{
    TConnectionSettings Connection;
    QString ConfigFile; // "Config.ini" beside the database
    TSectionCatalog Sections;

    // The program's rules: "Install.ini" and "Config.ini", every section.
    static TStartupOptions FromProgramRules();
};

// A login session: the hidden main window, the data module, the data manager
// and the login dialog, built in that order; freed in the reverse order.
class TSession
{
public:
    enum class EResult
    {
        LoggedIn,
        DatabaseError,
        NoUser
    };

    explicit TSession(TStartupOptions options);
    ~TSession();

    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Builds the session and runs the login dialog. A database that cannot be
    // opened or has no live user shows its error and gives DatabaseError;
    // closing the dialog or failing six times gives NoUser.
    EResult Start();

    // The main window, ready to Open() after LoggedIn.
    TMainForm* MainForm() const { return m_mainForm.get(); }

private:
    TStartupOptions m_options;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<TMainDataModule> m_dataModule;
};

// The whole program: title, single-instance guard, formats, the session, and
// the message loop while a user is logged in. Returns the exit code.
int RunKavrel(int argc, char* argv[]);

// The program's own mark (16 to 256 pixels): the window icon of every window.
QIcon ProgramIcon();
