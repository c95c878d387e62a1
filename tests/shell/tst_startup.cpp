// Start-up paths, the login dialog and the general error display.

#include "core/DatabaseError.h"
#include "core/Md5Utils.h"
#include "core/PathUtils.h"
#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "shell/LoginFrm.h"
#include "shell/MainFrm.h"
#include "shell/Startup.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/BalloonHint.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <unistd.h>

namespace {

// Compared character for character with the balloon's text, carriage return included, so any
// change to the login form's hint wording must be made here too.
const QString kFailureHint =
    QStringLiteral("Incorrect password. Please, try again.\rAll user have an empty default password.");

// The configuration file is placed in the test database's own folder; the third member of the
// options is left value-initialised by the empty braces.
TStartupOptions OptionsFor(const TConnectionSettings& connection, const QString& folder)
{
    return {connection, folder + QStringLiteral("/Config.ini"), {}};
}

// Picks the user by name and clicks OK with the password.
void TryLogin(QDialog& dialog, const QString& userName, const QString& password)
{
    // The widgets are found by object name, so renaming one in the login form makes this helper
    // fail here. QVERIFY returns only from this helper, not from the calling test, so the caller
    // carries on after a failure.
    auto* users = dialog.findChild<QComboBox*>(QStringLiteral("cbbUserName"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    QVERIFY(users && edit && ok);
    // findText gives -1 when the name is not in the list; the message then shows which name was
    // missing.
    const int position = users->findText(userName);
    QVERIFY2(position >= 0, qPrintable(userName));
    // The combo's position picks the user, so selecting the index is what makes the login check
    // use this name.
    users->setCurrentIndex(position);
    edit->setText(password); // set directly: keyClicks cannot type every character
    // The click runs the form's own password check, just as a user pressing OK would.
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Lets a test raise an exception from inside Qt's event dispatch, so the program's handling of
// errors thrown by event handlers can be observed.
class TObjectThatThrows : public QObject
{
public:
    // Must be set before a User event arrives: calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> Throw;

protected:
    bool event(QEvent* event) override
    {
        // Only QEvent::User calls Throw; every other event goes straight to the base handler.
        if (event->type() == QEvent::User)
            Throw();
        // Reached only when Throw returns normally, as it does from the second call on.
        return QObject::event(event);
    }
};

} // namespace

// Each slot is one case; a slot ending in _data supplies the rows for the slot of the same name.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void unusableDatabase_endsWithDatabaseError_data();
    void unusableDatabase_endsWithDatabaseError();
    void initdbWhere_namesTheFixedFolderInAnySession();
    void login_data();
    void login();
    void wrongPassword_fiveHintsThenTheSixthEnds();
    void closingLoginDialog_endsStartUp();
    void loginList_showsLiveUsersInOrder();
    void errorInEventHandler_isShownAndProgramGoesOn_data();
    void errorInEventHandler_isShownAndProgramGoesOn();
    void programIcon_hasEverySizeBuiltIn();
};

// Each row names a fault the test sets up and a reason that must appear, in any letter case, in
// the error's detail line.
void TestStartup::unusableDatabase_endsWithDatabaseError_data()
{
    // The box keeps its one message; the line under it says where and why.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "missing" << "no such file";
    QTest::newRow("not a database") << "garbage" << "file is not a database";
    QTest::newRow("no live user") << "nouser" << "no user may log in";
    QTest::newRow("file this user may not write") << "readonly" << "permission denied";
    QTest::newRow("server refuses") << "refused" << "Connection refused";
}

void TestStartup::unusableDatabase_endsWithDatabaseError()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    // Starts from a working test database and folder; each row then spoils exactly one part of it.
    TTestDatabase db;
    TConnectionSettings connection = db.Settings();
    if (fault == QLatin1String("missing")) {
        // This file is never created, so opening it must fail.
        connection.DatabaseFile = db.Folder() + QStringLiteral("/Nothing.mdb");
    } else if (fault == QLatin1String("garbage")) {
        connection.DatabaseFile = db.Folder() + QStringLiteral("/Garbage.mdb");
        // The file exists but holds plain text, not a database.
        QFile file(connection.DatabaseFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("This is not a database, just some text.\n");
    } else if (fault == QLatin1String("readonly")) {
        // root is not stopped by file permissions, so the read-only case could not fail and is
        // skipped.
        if (::geteuid() == 0)
            QSKIP("root may write any file");
        // Leaves only the owner's read bit, so the database can be read but not written.
        QVERIFY(QFile::setPermissions(connection.DatabaseFile, QFileDevice::ReadOwner));
    } else if (fault == QLatin1String("refused")) {
        // A port that was free a moment ago: nothing listens on it.
        QTcpServer probe;
        // Listening on LocalHost with no port asks the system for a free one. The probe's scope
        // ends at the branch's closing brace, so the port is free again and nothing listens when
        // Start connects.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // Cleared first so no file-based setting of the test database carries over into the server
        // connection.
        connection = TConnectionSettings();
        connection.Engine = TConnectionSettings::EEngine::PostgreSQL;
        connection.Host = QStringLiteral("127.0.0.1");
        connection.Port = probe.serverPort();
        connection.Database = QStringLiteral("hotel");
    } else {
        // The remaining row, "nouser": every SysUser is marked deleted, so the database opens but
        // nobody may log in.
        db.Manager().ExecuteCommand(QStringLiteral("Update SysUser Set IsDelete = 1"));
    }

    // Collects the messages shown during Start, read back by kind through Texts and in full
    // through Messages.
    TMessageRecorder messages;
    // The empty action only records that the login dialog was shown; this case needs it never to
    // run.
    TModalDriver loginDriver(QStringLiteral("LoginForm"), [](QDialog&) {});
    TSession session(OptionsFor(connection, db.Folder()));

    // Start must stop before the login dialog, with DatabaseError as its result.
    QCOMPARE(session.Start(), TSession::EResult::DatabaseError);
    QCOMPARE(messages.Texts(EMessageKind::Error), QStringList{QStringLiteral("database error")});
    const QString detail = messages.Messages.constFirst().Detail;
    // The detail must open with the connection's own description and ": ", e.g. "<description>: no
    // such file" for the missing file.
    QVERIFY2(detail.startsWith(connection.Describe() + QStringLiteral(": ")), qPrintable(detail));
    QVERIFY2(detail.contains(reason, Qt::CaseInsensitive), qPrintable(detail));
    QVERIFY(!loginDriver.Ran());
    // The main form is built but stays hidden, and the global FrameManager stays null.
    QVERIFY(!session.MainForm()->isVisible());
    QVERIFY(!FrameManager);
}

void TestStartup::initdbWhere_namesTheFixedFolderInAnySession()
{
    // Given a desktop session whose shared data folders start with its own
    const QString programFolder = QCoreApplication::applicationDirPath();
    // An Install.ini beside the tool would name another folder, so this case cannot check the
    // fixed one.
    if (QFile::exists(programFolder + QStringLiteral("/Install.ini")))
        QSKIP("An Install.ini beside the programs names the database folder");
    QProcessEnvironment session = QProcessEnvironment::systemEnvironment();
    // The first entry belongs to this session alone; the answer must not depend on it.
    session.insert(QStringLiteral("XDG_DATA_DIRS"),
                   QStringLiteral("/usr/share/gnome:/var/lib/flatpak/exports/share:/usr/local/share:/usr/share"));
    QProcess initdb;
    initdb.setProcessEnvironment(session);

    // When the tool is asked where the program's database is
    initdb.start(programFolder + QStringLiteral("/kavrel-initdb"), {QStringLiteral("--where")});
    // No running copy needs to answer here, so waiting without the event loop is enough.
    QVERIFY(initdb.waitForFinished(20000));

    // Then it names the one fixed folder, as scripts/run creates it
    QCOMPARE(initdb.exitCode(), 0);
    // Ends in '/', so the file name read from its Config.ini is appended without a separator.
    const QString folder = QStringLiteral("/usr/local/share/Tamrix/KavrelApp/");
    // The expected answer is read from this machine's Config.ini in that folder, so it follows
    // whatever file name is configured there.
    QCOMPARE(QString::fromLocal8Bit(initdb.readAllStandardOutput()).trimmed(),
             folder + ReadDatabaseFileName(folder + QStringLiteral("Config.ini")));
}

void TestStartup::login_data()
{
    // Given a user (added unless it is the system user) with a stored password
    QTest::addColumn<QString>("userName");
    // Held as int because the user status constants are compared as ints in the test.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<QString>("typedPassword");
    QTest::newRow("never changed: empty password") << "Admin" << int(UserAvailable) << ""
                                                   << "";
    QTest::newRow("password with a quote") << "Admin" << int(UserAvailable) << "it's \"mine\""
                                           << "it's \"mine\"";
    QTest::newRow("non-ASCII password")
        << "Admin" << int(UserAvailable) << QString::fromUtf8("Grüße") << QString::fromUtf8("Grüße");
    // An unavailable user is still expected to log in, keeping that status as the current user's
    // status.
    QTest::newRow("user not available") << "Night Clerk" << int(UserUnavailable) << ""
                                        << "";
}

void TestStartup::login()
{
    QFETCH(QString, userName);
    QFETCH(int, status);
    QFETCH(QString, storedPassword);
    QFETCH(QString, typedPassword);
    TTestDatabase db;
    if (userName == QLatin1String("Admin")) {
        // Bound as a parameter, so quotes in the password need no escaping; the database stores
        // the MD5 hex of the plain text.
        db.Manager().ExecuteCommand(QStringLiteral("Update SysUser Set Password = ? Where Name = 'Admin'"),
                                    {MD5Hex(storedPassword)});
    } else {
        // Any name other than Admin is a new user, saved with the row's status and password.
        TSysUser user;
        user.SetName(userName);
        user.SetStatus(status);
        user.SetPassword(MD5Hex(storedPassword));
        db.Manager().SaveUser(user);
    }

    TMessageRecorder messages;
    TModalDriver driver(QStringLiteral("LoginForm"),
                        [&](QDialog& dialog) { TryLogin(dialog, userName, typedPassword); });
    TSession session(OptionsFor(db.Settings(), db.Folder()));

    QCOMPARE(session.Start(), TSession::EResult::LoggedIn);
    QVERIFY(driver.Ran());
    QVERIFY(FrameManager);
    QCOMPARE(FrameManager->CurrentUser().Name(), userName);
    QCOMPARE(FrameManager->CurrentUser().Status(), status);
    QVERIFY(messages.Messages.isEmpty());
    // Start leaves showing the main form to its caller.
    QVERIFY(!session.MainForm()->isVisible()); // shown by the caller, after the login
}

void TestStartup::wrongPassword_fiveHintsThenTheSixthEnds()
{
    TTestDatabase db;
    TMessageRecorder messages;
    // All six attempts happen inside one modal run of the dialog.
    TModalDriver driver(QStringLiteral("LoginForm"), [&](QDialog& dialog) {
        auto* login = qobject_cast<TLoginForm*>(&dialog);
        QVERIFY(login);
        // The focus checks below only work once the dialog is the active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog)); // focus checks need the active window
        auto* hint = dialog.findChild<TBalloonHint*>(QStringLiteral("BalloonHint"));
        QVERIFY(hint);
        QVERIFY(!hint->isVisible());
        // Each of the first five wrong passwords keeps the dialog open, raises the failure count
        // to the attempt number and shows the hint.
        for (int attempt = 1; attempt <= 5; ++attempt) {
            TryLogin(dialog, QStringLiteral("Admin"), QStringLiteral("wrong"));
            QVERIFY2(dialog.isVisible(), qPrintable(QString::number(attempt)));
            QCOMPARE(login->FailedAttempts(), attempt);
            QVERIFY(hint->isVisible());
            QCOMPARE(hint->Text(), kFailureHint);
            // The tip sits 96 right and 160 down from the frame's top-left corner: a frame at
            // (100, 50) puts it at (196, 210).
            QCOMPARE(hint->TipPosition(), dialog.frameGeometry().topLeft() + QPoint(96, 160));
        }
        // The password is ready for the next try.
        QTRY_COMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword")));
        // Going to the other input hides the hint.
        dialog.findChild<QComboBox*>(QStringLiteral("cbbUserName"))->setFocus();
        // Moving focus away from the password is enough to hide the hint.
        QTRY_VERIFY(!hint->isVisible());

        // The sixth wrong password closes the dialog and shows one information message.
        TryLogin(dialog, QStringLiteral("Admin"), QStringLiteral("wrong"));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!hint->isVisible());
        QCOMPARE(messages.Texts(EMessageKind::Information),
                 QStringList{"Too many failed attempts; the program will close"});
    });
    TSession session(OptionsFor(db.Settings(), db.Folder()));

    // Failing six times ends start-up with no user; the current user's ID stays empty.
    QCOMPARE(session.Start(), TSession::EResult::NoUser);
    QVERIFY(driver.Ran());
    QVERIFY(FrameManager->CurrentUser().ID().isEmpty());
    QCOMPARE(messages.Messages.size(), 1);
}

void TestStartup::closingLoginDialog_endsStartUp()
{
    TTestDatabase db;
    // Closing the dialog counts as refusing to log in, so Start returns NoUser as well.
    TModalDriver driver(QStringLiteral("LoginForm"), [](QDialog& dialog) { QVERIFY(dialog.close()); });
    TSession session(OptionsFor(db.Settings(), db.Folder()));

    QCOMPARE(session.Start(), TSession::EResult::NoUser);
    QVERIFY(driver.Ran());
}

void TestStartup::loginList_showsLiveUsersInOrder()
{
    TTestDatabase db;
    // The two live users are saved in reverse alphabetical order; the combo must follow
    // FrameManager's user list item for item, whatever that order is.
    for (const char* name : {"Zoe", "Bert"}) {
        TSysUser user;
        user.SetName(QString::fromLatin1(name));
        user.SetStatus(UserAvailable);
        user.SetPassword(MD5Hex(QString()));
        db.Manager().SaveUser(user);
    }
    // Saved and then deleted, so it must not be offered.
    TSysUser gone;
    gone.SetName(QStringLiteral("Gone"));
    db.Manager().SaveUser(gone);
    db.Manager().DeleteUser(gone.ID());

    QStringList expected;
    TModalDriver driver(QStringLiteral("LoginForm"), [&](QDialog& dialog) {
        auto* users = dialog.findChild<QComboBox*>(QStringLiteral("cbbUserName"));
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
        QVERIFY(users && password);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Hotel Reservation System"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->maxLength(), 255);
        QVERIFY(!users->isEditable());
        QCOMPARE(users->currentIndex(), 0);
        // Filled from inside the dialog, where FrameManager already exists.
        for (int i = 0; i < FrameManager->Users().Count(); ++i)
            expected << FrameManager->Users().Items(i)->Name();
        QStringList shown;
        for (int i = 0; i < users->count(); ++i)
            shown << users->itemText(i);
        QCOMPARE(shown, expected);
        // The second user in the list logs in: the position picks the user.
        TryLogin(dialog, expected.at(1), QString());
    });
    TSession session(OptionsFor(db.Settings(), db.Folder()));

    QCOMPARE(session.Start(), TSession::EResult::LoggedIn);
    // Three names are offered and the deleted user is not one of them.
    QCOMPARE(expected.size(), 3);
    QVERIFY(!expected.contains(QStringLiteral("Gone")));
    QCOMPARE(FrameManager->CurrentUser().Name(), expected.at(1));
}

void TestStartup::errorInEventHandler_isShownAndProgramGoesOn_data()
{
    // 0: database error with a message only; 3: database error with text and detail; 1: a standard
    // exception; 2: a thrown int, which must be shown as the generic text.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedDetail");
    QTest::newRow("database error") << 0 << "database is locked" << "";
    QTest::newRow("database error with a detail") << 3 << "database error" << "/srv/hotel/BDB.mdb: no such file";
    QTest::newRow("standard exception") << 1 << "out of range" << "";
    QTest::newRow("anything else") << 2 << "An unexpected error occurred." << "";
}

void TestStartup::errorInEventHandler_isShownAndProgramGoesOn()
{
    QFETCH(int, kind);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedDetail);
    TMessageRecorder messages;
    TObjectThatThrows object;
    int handled = 0;
    // Only the first call throws; the second returns normally, proving dispatch went on after the
    // error.
    object.Throw = [&] {
        ++handled;
        if (handled > 1)
            return; // the second event finds the program running
        if (kind == 0)
            throw EDatabaseError(QStringLiteral("database is locked"));
        if (kind == 3)
            throw EDatabaseError(expectedText, expectedDetail);
        if (kind == 1)
            throw std::out_of_range("out of range");
        throw 42;
    };

    // Two events are posted, and sendPostedEvents delivers both at once, in order.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&object, QEvent::User);

    // Both events reached the object, so the exception from the first did not stop the second.
    QCOMPARE(handled, 2);
    // Exactly one error is shown, with the row's text and detail.
    QCOMPARE(messages.Texts(EMessageKind::Error), QStringList{expectedText});
    QCOMPARE(messages.Messages.constFirst().Detail, expectedDetail);
}

void TestStartup::programIcon_hasEverySizeBuiltIn()
{
    // The icon's pictures are resources of a static library: they must reach
    // the program, in every size a window manager or task bar asks for.
    const QIcon icon = ProgramIcon();
    // The sizes a window manager or task bar may ask for.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        // The exact size must be built in, not scaled from another picture.
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        const QImage picture = icon.pixmap(QSize(size, size)).toImage();
        QCOMPARE(picture.size(), QSize(size, size));
        // the tile's centre is coloured, not an empty picture
        QVERIFY(qAlpha(picture.pixel(size / 2, size / 2)) > 0);
    }
}

// Runs every slot of TestStartup with the given command-line arguments and returns QTest's result.
int RunStartupTests(int argc, char** argv)
{
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
