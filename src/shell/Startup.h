#pragma once

#include "data/ConnectionSettings.h"
#include "shell/SectionCatalog.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QIcon>
#include <QString>
#include <QStringList>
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

// The program's command line: --help, --version, --database-folder DIR.
class TCommandLine
{
public:
    TCommandLine();

    // False when the arguments hold an unknown option or lack a value;
    // ErrorText() then says which. Given the arguments as QApplication leaves
    // them (its own options, -platform and the like, taken out); before the
    // application object exists only HelpAsked() and VersionAsked() count.
    bool Parse(const QStringList& arguments);

    bool HelpAsked() const;
    bool VersionAsked() const;
    bool DatabaseFolderGiven() const; // even with an empty value, which is an error
    QString DatabaseFolder() const;
    QString ErrorText() const;
    QString HelpText() const;

    // "Hotel Reservation System 0.1.0": the title and the build's version.
    static QString VersionText();

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_databaseFolder;
};

// The whole program: title, single-instance guard, formats, the session, and
// the message loop while a user is logged in. Returns the exit code.
int RunKavrel(int argc, char* argv[]);

// The program's own mark (16 to 256 pixels): the window icon of every window.
QIcon ProgramIcon();
