// One running copy per machine: a later copy asks the first to come forward
// and exits.

#include "shell/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {

QString UniqueName()
{
    return QStringLiteral("KavrelTest-") + QUuid::createUuid().toString(QUuid::Id128);
}

QString Executable(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// Runs a program to its end; its exit code, or -1 when it did not end in time.
int RunToEnd(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The running copy must answer while we wait, so wait with the event loop.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondGuardInProcess_isRefusedAndAsksTheFirst();
    void secondProcess_exitsAndTheFirstGetsTheRequest();
    void guardFreed_nextCopyRuns();
    void secondProgram_exitsAtOnceShowingNothing();
};

void TestSingleInstance::secondGuardInProcess_isRefusedAndAsksTheFirst()
{
    const QString name = UniqueName();
    TSingleInstanceGuard first(name);
    QVERIFY(first.Claim());
    QSignalSpy requests(&first, &TSingleInstanceGuard::ActivationRequested);

    TSingleInstanceGuard second(name);
    QVERIFY(!second.Claim());

    QVERIFY(requests.wait(5000));
    QCOMPARE(requests.count(), 1);
}

void TestSingleInstance::secondProcess_exitsAndTheFirstGetsTheRequest()
{
    const QString name = UniqueName();
    TSingleInstanceGuard first(name);
    QVERIFY(first.Claim());
    QSignalSpy requests(&first, &TSingleInstanceGuard::ActivationRequested);

    QCOMPARE(RunToEnd(Executable(QStringLiteral("kavrel_instance_probe")), {name}), 3);

    QTRY_COMPARE(requests.count(), 1);
}

void TestSingleInstance::guardFreed_nextCopyRuns()
{
    const QString name = UniqueName();
    {
        TSingleInstanceGuard first(name);
        QVERIFY(first.Claim());
    }
    QCOMPARE(RunToEnd(Executable(QStringLiteral("kavrel_instance_probe")), {name}), 0);
}

void TestSingleInstance::secondProgram_exitsAtOnceShowingNothing()
{
    // The program itself, started while this process holds its guard, must
    // end by itself: showing a window (or the login) would keep it running.
    TSingleInstanceGuard running(QStringLiteral("Kavrel"));
    if (!running.Claim())
        QSKIP("A copy of the program runs on this machine.");
    QSignalSpy requests(&running, &TSingleInstanceGuard::ActivationRequested);

    QCOMPARE(RunToEnd(Executable(QStringLiteral("kavrel")), {}), 0);

    QTRY_COMPARE(requests.count(), 1);
}

int RunSingleInstanceTests(int argc, char** argv)
{
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
