// One running copy per desk session (user and display): a later copy of the
// same session asks the first to come forward, says so, and exits; copies of
// other sessions run side by side; a copy that died leaves nothing in the way.

#include "shell/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <optional>

namespace {

QString UniqueName()
{
    return QStringLiteral("KavrelTest-") + QUuid::createUuid().toString(QUuid::Id128);
}

QString Executable(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// Sets (or, with a null value, unsets) an environment variable of this
// process for one scope; the programs it starts inherit it.
class TEnvironmentValue
{
public:
    TEnvironmentValue(const char* name, const QString& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(m_name);
        else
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

// A desk session as the guard sees it: the user's runtime folder (null: none)
// and the display. While it lives, this process is in that session.
class TSession
{
public:
    TSession(const QString& runtimeFolder, const QString& display)
        : m_runtime("XDG_RUNTIME_DIR", runtimeFolder), m_display("DISPLAY", display),
          m_wayland("WAYLAND_DISPLAY", QString())
    {
    }

private:
    TEnvironmentValue m_runtime;
    TEnvironmentValue m_display;
    TEnvironmentValue m_wayland;
};

struct TRun
{
    int ExitCode = -1; // -1: did not end in time, or crashed
    QString Errors;    // what it wrote on stderr
};

// Runs a program to its end in this process's environment (with changes).
TRun RunToEnd(const QString& program, const QStringList& arguments,
              const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TRun run;
    // The running copy must answer while we wait, so wait with the event loop.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.Errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        run.ExitCode = process.exitCode();
    return run;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void secondGuardInProcess_isRefusedAndTheFirstComesForward();
    void secondProcess_exitsAndTheFirstGetsTheRequest();
    void guardFreed_nextCopyRuns();
    void sessions_data();
    void sessions();
    void killedCopysLock_isTakenOver();
    void secondProgram_saysWhatBecameOfIt_data();
    void secondProgram_saysWhatBecameOfIt();

private:
    // Each case runs in a session of its own, away from any real copy.
    std::optional<QTemporaryDir> m_runtime;
    std::optional<TSession> m_session;
};

void TestSingleInstance::init()
{
    m_runtime.emplace();
    QVERIFY(m_runtime->isValid());
    m_session.emplace(m_runtime->path(), QStringLiteral(":7"));
}

void TestSingleInstance::cleanup()
{
    m_session.reset();
    m_runtime.reset();
}

void TestSingleInstance::secondGuardInProcess_isRefusedAndTheFirstComesForward()
{
    const QString name = UniqueName();
    TSingleInstanceGuard first(name);
    QCOMPARE(first.Claim(), TSingleInstanceGuard::EClaim::Claimed);
    QSignalSpy requests(&first, &TSingleInstanceGuard::ActivationRequested);

    // The second waits for the first's answer, which this thread's loop gives.
    std::optional<TSingleInstanceGuard::EClaim> second;
    std::unique_ptr<QThread> thread(QThread::create([&] { second = TSingleInstanceGuard(name).Claim(); }));
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 10000);

    QVERIFY(second.has_value());
    QCOMPARE(*second, TSingleInstanceGuard::EClaim::RunningCopyCameForward);
    QCOMPARE(requests.count(), 1);
}

void TestSingleInstance::secondProcess_exitsAndTheFirstGetsTheRequest()
{
    const QString name = UniqueName();
    TSingleInstanceGuard first(name);
    QCOMPARE(first.Claim(), TSingleInstanceGuard::EClaim::Claimed);
    QSignalSpy requests(&first, &TSingleInstanceGuard::ActivationRequested);

    QCOMPARE(RunToEnd(Executable(QStringLiteral("kavrel_instance_probe")), {name}).ExitCode, 3);

    QCOMPARE(requests.count(), 1);
}

void TestSingleInstance::guardFreed_nextCopyRuns()
{
    const QString name = UniqueName();
    {
        TSingleInstanceGuard first(name);
        QCOMPARE(first.Claim(), TSingleInstanceGuard::EClaim::Claimed);
    }
    QCOMPARE(RunToEnd(Executable(QStringLiteral("kavrel_instance_probe")), {name}).ExitCode, 0);
}

void TestSingleInstance::sessions_data()
{
    // The first copy runs in this process's session (runtime folder A, or none
    // at all, on display ":7"); the second starts in the session given.
    QTest::addColumn<bool>("firstHasRuntimeFolder");
    QTest::addColumn<QString>("secondRuntimeFolder"); // "A", "B" or "" for none
    QTest::addColumn<QString>("secondDisplay");
    QTest::addColumn<int>("expectedExit"); // 0: runs; 3: the first came forward

    QTest::newRow("same session") << true << "A" << ":7" << 3;
    QTest::newRow("same display, other screen number") << true << "A" << ":7.1" << 3;
    QTest::newRow("other user (own runtime folder)") << true << "B" << ":7" << 0;
    QTest::newRow("same user, other display") << true << "A" << ":8" << 0;
    QTest::newRow("no runtime folder: per-user name") << false << "" << ":7" << 3;
    QTest::newRow("no runtime folder, other display") << false << "" << ":8" << 0;
}

void TestSingleInstance::sessions()
{
    QFETCH(bool, firstHasRuntimeFolder);
    QFETCH(QString, secondRuntimeFolder);
    QFETCH(QString, secondDisplay);
    QFETCH(int, expectedExit);
    QTemporaryDir otherRuntime;
    QVERIFY(otherRuntime.isValid());
    const TEnvironmentValue firstRuntime("XDG_RUNTIME_DIR",
                                         firstHasRuntimeFolder ? m_runtime->path() : QString());

    const QString name = UniqueName();
    TSingleInstanceGuard first(name);
    QCOMPARE(first.Claim(), TSingleInstanceGuard::EClaim::Claimed);
    QSignalSpy requests(&first, &TSingleInstanceGuard::ActivationRequested);

    QProcessEnvironment second = QProcessEnvironment::systemEnvironment();
    if (secondRuntimeFolder.isEmpty())
        second.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        second.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                      secondRuntimeFolder == QLatin1String("A") ? m_runtime->path() : otherRuntime.path());
    second.insert(QStringLiteral("DISPLAY"), secondDisplay);
    const TRun run = RunToEnd(Executable(QStringLiteral("kavrel_instance_probe")), {name}, second);

    QVERIFY2(run.ExitCode == expectedExit, qPrintable(QString::number(run.ExitCode) + QLatin1Char(' ') + run.Errors));
    QCOMPARE(requests.count(), expectedExit == 3 ? 1 : 0);
}

void TestSingleInstance::killedCopysLock_isTakenOver()
{
    // Given a copy that held the guard and was killed, leaving its lock file
    const QString name = UniqueName();
    QProcess holder;
    holder.start(Executable(QStringLiteral("kavrel_instance_probe")), {name, QStringLiteral("--hold")});
    QVERIFY(QTest::qWaitFor([&] { return holder.canReadLine() || holder.state() == QProcess::NotRunning; }, 20000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("claimed"));
    holder.kill();
    QVERIFY(holder.waitForFinished(20000));
    QVERIFY(QFile::exists(TSingleInstanceGuard(name).LockFileName()));

    // When the next copy starts, then it runs
    const TRun run = RunToEnd(Executable(QStringLiteral("kavrel_instance_probe")), {name});
    QVERIFY2(run.ExitCode == 0, qPrintable(QString::number(run.ExitCode) + QLatin1Char(' ') + run.Errors));
}

void TestSingleInstance::secondProgram_saysWhatBecameOfIt_data()
{
    // What holds the program's guard while the program itself starts.
    QTest::addColumn<bool>("runningCopyAnswers");
    QTest::addColumn<int>("expectedExit");
    QTest::addColumn<QString>("expectedError");
    QTest::newRow("running copy answers")
        << true << 0 << "Hotel Reservation System is already running; its window was brought to the front.";
    QTest::newRow("lock held, nobody answers") << false << 1 << "Hotel Reservation System cannot start: ";
}

void TestSingleInstance::secondProgram_saysWhatBecameOfIt()
{
    QFETCH(bool, runningCopyAnswers);
    QFETCH(int, expectedExit);
    QFETCH(QString, expectedError);
    // The program must end by itself: showing a window (or the login) would
    // keep it running.
    TSingleInstanceGuard running(QStringLiteral("Kavrel"));
    QLockFile bareLock(running.LockFileName());
    if (runningCopyAnswers)
        QCOMPARE(running.Claim(), TSingleInstanceGuard::EClaim::Claimed);
    else
        QVERIFY(bareLock.tryLock());
    QSignalSpy requests(&running, &TSingleInstanceGuard::ActivationRequested);

    const TRun run = RunToEnd(Executable(QStringLiteral("kavrel")), {});

    QCOMPARE(run.ExitCode, expectedExit);
    QVERIFY2(run.Errors.contains(expectedError), qPrintable(run.Errors));
    if (runningCopyAnswers) {
        QCOMPARE(requests.count(), 1);
    } else {
        // The reason names the lock and who holds it.
        QVERIFY2(run.Errors.contains(running.LockFileName()), qPrintable(run.Errors));
        QVERIFY2(run.Errors.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(run.Errors));
    }
}

int RunSingleInstanceTests(int argc, char** argv)
{
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
