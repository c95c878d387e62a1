// The program's command line: --help and --version without a display,
// --database-folder opening that folder's hotel for one run, and every
// mistake ending the run with its reason before anything opens.

#include "core/PathUtils.h"
#include "data/ConnectionSettings.h"
#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "shell/Application.h"
#include "shell/SingleInstanceGuard.h"
#include "shell/Startup.h"
#include "widgets/AppGlobals.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

QString Executable(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

struct TRun
{
    int ExitCode = -1; // -1: did not end by itself, or crashed
    QString Output;
    QString Errors;
};

// Runs a program to its end; a program that opened a window instead is killed.
TRun RunToEnd(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TRun run;
    // A running copy in this process answers while we wait: wait with the event loop.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.Output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        run.ExitCode = process.exitCode();
    return run;
}

// Sets an environment variable of this process for one scope.
class TEnvironmentValue
{
public:
    TEnvironmentValue(const char* name, const QString& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(m_name, value.toLocal8Bit());
    }
    ~TEnvironmentValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// A database folder made by the tool, as an administrator would make one.
bool MakeHotel(const QString& folder, bool demo)
{
    QProcess initdb;
    QStringList arguments{folder};
    if (demo)
        arguments.prepend(QStringLiteral("--demo"));
    initdb.start(Executable(QStringLiteral("kavrel-initdb")), arguments);
    return initdb.waitForFinished(60000) && initdb.exitStatus() == QProcess::NormalExit && initdb.exitCode() == 0;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void programEndsWithItsAnswer_data();
    void programEndsWithItsAnswer();
    void databaseFolder_sessionOpensThatHotelAndNoOther();
    void databaseFolder_acceptedFolderGoesOnToStart();

private:
    std::optional<QTemporaryDir> m_dir;
};

void TestCommandLine::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
}

void TestCommandLine::cleanup()
{
    SetDatabaseFolderOverride(QString());
    m_dir.reset();
}

void TestCommandLine::programEndsWithItsAnswer_data()
{
    // In the arguments "%empty" is an empty folder, "%missing" one that does
    // not exist. Without a display the program must answer before it needs one.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<int>("expectedExit");
    QTest::addColumn<QString>("expectedOutput"); // all of stdout, unless it starts with "..."
    QTest::addColumn<QString>("expectedError");  // a line of stderr, "" for none

    const QString version = QStringLiteral("Hotel Reservation System " KAVREL_VERSION "\n");
    QTest::newRow("version, no display") << QStringList{"--version"} << false << 0 << version << "";
    QTest::newRow("-v, no display") << QStringList{"-v"} << false << 0 << version << "";
    QTest::newRow("help, no display") << QStringList{"--help"} << false << 0
                                      << "...--database-folder <DIR>" << "";
    QTest::newRow("help beside a wrong option") << QStringList{"--bogus", "-h"} << false << 0
                                                << "...--version" << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 2 << ""
                                    << "kavrel: Unknown option 'bogus'.";
    QTest::newRow("folder without its option") << QStringList{"%empty"} << true << 2 << ""
                                               << "kavrel: Unexpected argument '%empty'.";
    QTest::newRow("option without its folder") << QStringList{"--database-folder"} << true << 2 << ""
                                               << "kavrel: Missing value after '--database-folder'.";
    QTest::newRow("folder does not exist") << QStringList{"--database-folder", "%missing"} << true << 1 << ""
                                           << "kavrel: The database folder %missing does not exist.";
    QTest::newRow("folder holds no database")
        << QStringList{"--database-folder", "%empty"} << true << 1 << ""
        << "kavrel: The folder %empty holds no database: there is no BDB.mdb in it.";
    QTest::newRow("empty folder name") << QStringList{"--database-folder="} << true << 1 << ""
                                       << "kavrel: No database folder is given.";
}

void TestCommandLine::programEndsWithItsAnswer()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, expectedExit);
    QFETCH(QString, expectedOutput);
    QFETCH(QString, expectedError);
    const QString empty = m_dir->path();
    const QString missing = m_dir->filePath(QStringLiteral("Nothing"));
    const auto place = [&](QString text) {
        return text.replace(QLatin1String("%empty"), empty).replace(QLatin1String("%missing"), missing);
    };
    for (QString& argument : arguments)
        argument = place(argument);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (display)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Away from any copy the desk may be running.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), empty);

    const TRun run = RunToEnd(Executable(QStringLiteral("kavrel")), arguments, environment);

    QVERIFY2(run.ExitCode == expectedExit, qPrintable(QStringLiteral("exit %1: %2").arg(run.ExitCode).arg(run.Errors)));
    if (expectedOutput.startsWith(QLatin1String("...")))
        QVERIFY2(run.Output.contains(expectedOutput.mid(3)), qPrintable(run.Output));
    else
        QCOMPARE(run.Output, expectedOutput);
    if (expectedError.isEmpty())
        QCOMPARE(run.Errors, QString());
    else
        QVERIFY2(run.Errors.split(QLatin1Char('\n')).contains(place(expectedError)), qPrintable(run.Errors));
}

void TestCommandLine::databaseFolder_sessionOpensThatHotelAndNoOther()
{
    // Given a demo hotel in a folder of its own, and the folder given for this run
    const QString folder = m_dir->filePath(QStringLiteral("Second hotel"));
    QVERIFY(MakeHotel(folder, true));
    const QString usual = GetDatabaseFolder();
    TConnectionSettings::UseDatabaseFolder(folder);

    // When the session starts by the program's rules and Admin logs in
    const TStartupOptions options = TStartupOptions::FromProgramRules();
    TMessageRecorder messages;
    TModalDriver login(QStringLiteral("LoginForm"), [](QDialog& dialog) {
        auto* users = dialog.findChild<QComboBox*>(QStringLiteral("cbbUserName"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
        QVERIFY(users && ok);
        users->setCurrentIndex(users->findText(QStringLiteral("Admin")));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    TSession session(options);
    QCOMPARE(session.Start(), TSession::EResult::LoggedIn);

    // Then the database and the settings are that folder's, and the hotel the demo's
    QCOMPARE(options.Connection.DatabaseFile, folder + QStringLiteral("/BDB.mdb"));
    QCOMPARE(options.ConfigFile, folder + QStringLiteral("/Config.ini"));
    QSqlQuery rooms = FrameManager->OpenQuery(QStringLiteral("Select count(*) From Room"));
    QVERIFY(rooms.next());
    QVERIFY2(rooms.value(0).toInt() > 0, "the session opened a hotel without the demo's rooms");
    QVERIFY(messages.Messages.isEmpty());
    // And the folder is this run's only: Install.ini's choice comes back without it
    SetDatabaseFolderOverride(QString());
    QCOMPARE(GetDatabaseFolder(), usual);
}

void TestCommandLine::databaseFolder_acceptedFolderGoesOnToStart()
{
    // Given a hotel folder, and a copy of the program already running in this
    // session (this process), which is where a start that got past its
    // command line ends by itself
    const QString folder = m_dir->filePath(QStringLiteral("Hotel"));
    QVERIFY(MakeHotel(folder, false));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":58"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::optional<TSingleInstanceGuard> running;
    {
        const TEnvironmentValue runtime("XDG_RUNTIME_DIR", m_dir->path());
        const TEnvironmentValue display("DISPLAY", QStringLiteral(":58"));
        running.emplace(QStringLiteral("Kavrel"));
        QCOMPARE(running->Claim(), TSingleInstanceGuard::EClaim::Claimed);
    }

    // When the program is started on that folder (named relative to the working folder)
    const TRun run = RunToEnd(Executable(QStringLiteral("kavrel")),
                              {QStringLiteral("--database-folder"), QDir::current().relativeFilePath(folder)},
                              environment);

    // Then the folder was taken, and the start went on to the running copy
    QCOMPARE(run.ExitCode, 0);
    QVERIFY2(run.Errors.contains(QStringLiteral("already running")), qPrintable(run.Errors));
}

int main(int argc, char** argv)
{
    TKavrelApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true); // the user's own settings stay untouched
    TestCommandLine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline.moc"
