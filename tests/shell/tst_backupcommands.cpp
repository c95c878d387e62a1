/*
 * Tests the Backup Database and Restore Database commands against a fresh test database per test,
 * judging each by the messages it shows, the files it leaves and the data a session later saves.
 * Each test records messages with a TMessageRecorder and, before calling a command, sets up a
 * TModalDriver with a dialog's object name and a callback that answers that dialog; Ran() then
 * tells whether the callback ran. AddLookup saves through the session, and LookupsIn reads a
 * database file directly over its own connection, so the two can show which file a save reached.
 * The restore tests skip on the server engine, and the last test runs only there.
 */
#include "core/Md5Utils.h"
#include "core/PathUtils.h"
#include "data/DatabaseBackup.h"
#include "DialogDriver.h"
#include "HotelFixture.h"
#include "ProgramSession.h"
#include "shell/DatabaseMaintenance.h"
#include "shell/MainFrm.h"
#include "TestDatabase.h"
#include "widgets/SectionBaseFrm.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <QtTest>

namespace {

// Saves a service-type lookup under the given name through the session; the tests use such names
// as markers of which file a save reached.
void AddLookup(TFrameManager& manager, const QString& name)
{
    TLookup lookup;
    lookup.SetLookupID(LookupServiceType);
    lookup.SetName(name);
    manager.SaveLookup(lookup);
}

// The names of the live lookups in an embedded database file, sorted.
QStringList LookupsIn(const QString& fileName)
{
    QStringList names;
    {
        // The connection gets its own name, "probe", so it does not disturb the connection the
        // session uses on the same file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(fileName);
        // A file that cannot be opened yields an empty list rather than a failure.
        if (db.open()) {
            QSqlQuery query(QStringLiteral("Select Name From Lookup Where IsDelete = 0"), db);
            while (query.next())
                names << query.value(0).toString();
        }
        db.close();
    }
    // The connection is removed only after the block closes, once the QSqlDatabase and QSqlQuery
    // handles are gone; while they live, Qt reports the connection as still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    // Sorting lets two reads of the same file compare equal whatever order the query returns.
    names.sort();
    return names;
}

// Picks the user by name in the login dialog and clicks OK with the password.
void TryLogin(QDialog& dialog, const QString& userName, const QString& password)
{
    auto* users = dialog.findChild<QComboBox*>(QStringLiteral("cbbUserName"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    // QVERIFY only returns from this helper on failure, so the caller goes on; the test still
    // counts as failed.
    QVERIFY(users && edit && ok);
    // findText gives -1 when the restored database does not offer that user, and the message then
    // names the user.
    const int position = users->findText(userName);
    QVERIFY2(position >= 0, qPrintable(userName));
    users->setCurrentIndex(position);
    edit->setText(password);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Compared with the last message after a good restore, and used as the first part of the notice
// when the logged-in user is missing.
const QString kRestoreDone = QStringLiteral(
    "The restore operation has been completed successfully; the program now works on the restored database.");

} // namespace

// The Backup Database and Restore Database commands: file dialogs and messages.
// The backup runs on both engines; a server database is not restored here.
class TBackupCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }

    void backupThroughSaveDialog()
    {
        TTestDatabase db;
        QWidget owner;
        TMessageRecorder messages;
        const QString target = db.Folder() + QStringLiteral("/mine.bak");
        QString suggested;
        // The callback runs on the save dialog: it reads the proposed name from the dialog's own
        // name field, checks the filter and picks the target file.
        TModalDriver driver(QStringLiteral("BackupSaveDialog"), [&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            suggested = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            QCOMPARE(files.nameFilters(), QStringList{QStringLiteral("Tamrix Database Backup Files(*.bak)")});
            files.selectFile(target);
            dialog.accept(); // QFileDialog::accept, reached through the public base
        });
        BackupDatabase(&owner, db.Settings());

        QVERIFY(driver.Ran());
        // The proposed name must start with Kavrel and fourteen digits; anything may follow.
        QVERIFY2(QRegularExpression(QStringLiteral("^Kavrel\\d{14}")).match(suggested).hasMatch(), qPrintable(suggested));
        QVERIFY(QFileInfo(target).size() > 0);
        QCOMPARE(messages.Texts(EMessageKind::Information),
                 QStringList{QStringLiteral("The backup operation has been completed successfully.")});
        // The message is shown over the widget handed to the command.
        QCOMPARE(messages.Messages.constFirst().Owner, &owner);
        QVERIFY(IsKavrelDatabaseFile(target));

        // The same file again: refused, as it stands.
        QFile first(target);
        QVERIFY(first.open(QIODevice::ReadOnly));
        // The bytes are kept so the refused second backup can be shown to leave the file exactly
        // as it was.
        const QByteArray before = first.readAll();
        first.close();
        QVERIFY(!BackupDatabaseTo(&owner, db.Settings(), target));
        QCOMPARE(messages.Messages.constLast().Text,
                 QStringLiteral("Failed to backup, Please try again.\n\nA file of that name exists: %1").arg(target));
        QFile again(target);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), before);
    }

    void restoreMessages()
    {
        if (TestOnPostgres())
            QSKIP("A server database is not restored from a desk");
        TTestDatabase db;
        db.Manager().Login(kSystemUserID, QString());
        QWidget owner;
        TMessageRecorder messages;
        const QString backup = db.Folder() + QStringLiteral("/good.bak");
        QVERIFY(BackupDatabaseTo(&owner, db.Settings(), backup));
        // A fixed time makes the restored file's name predictable: 1 May 2024 at 09:00 gives
        // BDB20240501090000.mdb, as the next check reads from Config.ini.
        const QDateTime when(QDate(2024, 5, 1), QTime(9, 0));

        QCOMPARE(RestoreDatabaseFrom(&owner, db.Manager(), backup, when), ERestoreOutcome::Restored);
        QCOMPARE(messages.Messages.constLast().Text, kRestoreDone);
        QCOMPARE(ReadDatabaseFileName(db.Folder() + QStringLiteral("/Config.ini")), QStringLiteral("BDB20240501090000.mdb"));

        // Config.ini is not a database, so this restore is refused; its time is one second later,
        // and the check after it shows Config.ini still names the first restored file.
        QCOMPARE(RestoreDatabaseFrom(&owner, db.Manager(), db.Folder() + QStringLiteral("/Config.ini"), when.addSecs(1)),
                 ERestoreOutcome::NotRestored);
        QCOMPARE(messages.Messages.constLast().Text,
                 QStringLiteral("Failed to restore, Please try again.\n\nNot a backup of this program: file is not a "
                                "database"));
        QCOMPARE(ReadDatabaseFileName(db.Folder() + QStringLiteral("/Config.ini")), QStringLiteral("BDB20240501090000.mdb"));
    }

    // After a restore the session saves into the restored copy, the one every
    // later start opens; the replaced file gets nothing more.
    void restoredDatabaseTakesTheNextSaves()
    {
        if (TestOnPostgres())
            QSKIP("A server database is not restored from a desk");
        TTestDatabase db;
        TFrameManager& manager = db.Manager();
        manager.Login(kSystemUserID, QString());
        QWidget owner;
        TMessageRecorder messages;
        // One lookup exists before the backup and one after it, so the restored copy must hold
        // only the first.
        AddLookup(manager, QStringLiteral("Before the backup"));
        const QString backup = db.Folder() + QStringLiteral("/saved.bak");
        QVERIFY(BackupDatabaseTo(&owner, db.Settings(), backup));
        AddLookup(manager, QStringLiteral("After the backup"));
        const QString replaced = db.Settings().DatabaseFile;

        QCOMPARE(RestoreDatabaseFrom(&owner, manager, backup, QDateTime(QDate(2024, 5, 1), QTime(9, 0))),
                 ERestoreOutcome::Restored);
        // Read right after the restore, before the next save, so the later comparison shows the
        // replaced file got nothing more.
        const QStringList replacedLookups = LookupsIn(replaced);
        AddLookup(manager, QStringLiteral("After the restore"));

        const QString restored = db.Folder() + QStringLiteral("/BDB20240501090000.mdb");
        QCOMPARE(manager.DataModule().Settings().DatabaseFile, restored);
        QVERIFY(LookupsIn(restored).contains(QStringLiteral("After the restore")));
        QVERIFY(LookupsIn(restored).contains(QStringLiteral("Before the backup")));
        QVERIFY(!LookupsIn(restored).contains(QStringLiteral("After the backup")));
        QCOMPARE(LookupsIn(replaced), replacedLookups);
        QVERIFY(replacedLookups.contains(QStringLiteral("After the backup")));
        QCOMPARE(manager.CurrentUser().ID(), kSystemUserID);
    }

    // A refused restore leaves the session on the file it works on.
    void refusedRestoreKeepsTheSession()
    {
        if (TestOnPostgres())
            QSKIP("A server database is not restored from a desk");
        TTestDatabase db;
        db.Manager().Login(kSystemUserID, QString());
        QWidget owner;
        TMessageRecorder messages;
        const QString backup = db.Folder() + QStringLiteral("/broken.bak");
        QVERIFY(BackupDatabaseTo(&owner, db.Settings(), backup));
        {
            // The backup is altered through a separate connection, losing a unique index the
            // restore checks for; the block ends the handles before the connection is removed.
            QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
            file.setDatabaseName(backup);
            QVERIFY(file.open());
            QVERIFY(QSqlQuery(file).exec(QStringLiteral("Drop Index UX_RoomOccupation_RoomNight")));
            file.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("alter"));

        QCOMPARE(RestoreDatabaseFrom(&owner, db.Manager(), backup), ERestoreOutcome::NotRestored);
        QCOMPARE(messages.Messages.constLast().Text,
                 QStringLiteral("Failed to restore, Please try again.\n\nNot a backup of this program: table "
                                "RoomOccupation lacks the unique key on room and night"));
        AddLookup(db.Manager(), QStringLiteral("Still here"));
        QCOMPARE(db.Manager().DataModule().Settings().DatabaseFile, db.Settings().DatabaseFile);
        QVERIFY(LookupsIn(db.Settings().DatabaseFile).contains(QStringLiteral("Still here")));
    }

    // A restored database without the logged-in user asks who works on it.
    void restoreWithoutTheUserAsksForLogin_data()
    {
        QTest::addColumn<bool>("logIn");
        // The outcome is kept as an int, a type the test data columns take without any
        // registration.
        QTest::addColumn<int>("outcome");
        QTest::newRow("another user logs in") << true << int(ERestoreOutcome::Restored);
        QTest::newRow("nobody logs in") << false << int(ERestoreOutcome::SessionEnded);
    }

    void restoreWithoutTheUserAsksForLogin()
    {
        QFETCH(bool, logIn);
        QFETCH(int, outcome);
        if (TestOnPostgres())
            QSKIP("A server database is not restored from a desk");
        TTestDatabase db;
        TFrameManager& manager = db.Manager();
        QWidget owner;
        TMessageRecorder messages;
        const QString backup = db.Folder() + QStringLiteral("/before.bak");
        QVERIFY(BackupDatabaseTo(&owner, db.Settings(), backup));
        // The backup's success message is dropped so only the restore's messages are compared.
        messages.Messages.clear();
        // The clerk is added after the backup, so the restored database lacks the user who is
        // logged in and the restore must ask for a login.
        TSysUser clerk;
        clerk.SetName(QStringLiteral("Night clerk"));
        clerk.SetPassword(MD5Hex(QString()));
        manager.SaveUser(clerk);
        manager.LoadUsers();
        QCOMPARE(manager.Login(clerk.ID(), QString()), clerk.ID());
        QStringList offered;
        TModalDriver driver(QStringLiteral("LoginForm"), [&](QDialog& dialog) {
            auto* users = dialog.findChild<QComboBox*>(QStringLiteral("cbbUserName"));
            // Every name the login dialog offers is collected before the dialog is answered; a
            // missing combo box leaves the list empty.
            for (int i = 0; users && i < users->count(); ++i)
                offered << users->itemText(i);
            if (logIn)
                TryLogin(dialog, QStringLiteral("Admin"), QString());
            else
                dialog.reject();
        });

        QCOMPARE(int(RestoreDatabaseFrom(&owner, manager, backup)), outcome);

        QVERIFY(driver.Ran());
        // Only Admin is offered, because the clerk exists only in the replaced database.
        QCOMPARE(offered, QStringList{QStringLiteral("Admin")}); // the restored database's users
        QStringList told{kRestoreDone +
                         QStringLiteral("\n\nThe restored database does not know the user Night clerk: please log in.")};
        if (!logIn)
            told << QStringLiteral("Nobody has logged in to the restored database, so the program closes. The next "
                                   "start opens the restored database.");
        QCOMPARE(messages.Texts(EMessageKind::Information), told);
        // Logging in as Admin gives the system user's ID; when nobody logs in, no user remains.
        QCOMPARE(manager.CurrentUser().ID(), logIn ? kSystemUserID : QString());
    }

    // The main window rebuilds its sections on the restored database, or
    // closes when nobody works on it.
    void mainWindowFollowsTheRestore_data()
    {
        QTest::addColumn<bool>("sameUser");
        QTest::newRow("the user is in the backup") << true;
        QTest::newRow("nobody logs in to the backup") << false;
    }

    void mainWindowFollowsTheRestore()
    {
        QFETCH(bool, sameUser);
        if (TestOnPostgres())
            QSKIP("A server database is not restored from a desk");
        TTestDatabase db;
        THotel hotel(db.Manager());
        hotel.RoomType(QStringLiteral("Garden"), 90);
        const QString backup = db.Folder() + QStringLiteral("/garden.bak");
        // The file is copied before Attic is added, so the grid shows both room types before the
        // restore and only Garden after it.
        QCOMPARE(BackupDatabaseFile(db.Settings().DatabaseFile, backup), EBackupResult::Done);
        hotel.RoomType(QStringLiteral("Attic"), 60);
        TSysUser clerk;
        clerk.SetName(QStringLiteral("Night clerk"));
        clerk.SetPassword(MD5Hex(QString()));
        db.Manager().SaveUser(clerk);

        // The test builds its own data module and session, which the main form reaches through
        // FrameManager.
        TMainDataModule dataModule(db.Settings());
        FrameManager = std::make_unique<TFrameManager>(dataModule);
        std::unique_ptr<TMainForm> form;
        // On every exit, failed checks included, the form is destroyed before the session it uses;
        // when the session has already ended, FrameManager is empty and reset does nothing.
        const auto endSession = qScopeGuard([&] {
            form.reset();
            FrameManager.reset();
        });
        const QString user = sameUser ? kSystemUserID : clerk.ID();
        QCOMPARE(FrameManager->Login(user, QString()), user);
        TSectionCatalog sections;
        // Only the room search and room types sections are given to the form, which keeps the
        // window small.
        for (const TSectionEntry& entry : ProgramSections()) {
            if (entry.Section == ESection::RoomSearch || entry.Section == ESection::RoomTypes)
                sections.push_back(entry);
        }
        TMessageRecorder messages;
        form = std::make_unique<TMainForm>(sections, db.Folder() + QStringLiteral("/Config.ini"));
        form->Open();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->SectionAction(ESection::RoomTypes)->trigger();
        TSectionBaseForm* before = form->SectionOnShow();
        QVERIFY(before && before->findChild<TDataGrid*>());
        QCOMPARE(Shown(*before->findChild<TDataGrid*>()), QStringList({"Attic", "Garden"}));

        TModalDriver pick(QStringLiteral("RestoreOpenDialog"), [&](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(backup);
            dialog.accept();
        });
        // The login dialog is refused, so when the user is missing from the backup nobody works on
        // the restored database.
        TModalDriver login(QStringLiteral("LoginForm"), [](QDialog& dialog) { dialog.reject(); });
        form->findChild<QAction*>(QStringLiteral("RestoreDatabaseAction"))->trigger();
        QVERIFY(pick.Ran());

        if (sameUser) {
            // The system user is in the backup, so no login is asked and the same section reloads
            // its grid.
            QVERIFY(!login.Ran());
            QCOMPARE(form->SectionOnShow(), form->Section(ESection::RoomTypes));
            QCOMPARE(Shown(*form->SectionOnShow()->findChild<TDataGrid*>()), QStringList{"Garden"});
            QVERIFY(form->isVisible());
        } else {
            QStringList said;
            for (const TMessage& message : messages.Messages)
                said << message.Text;
            // On failure, every recorded message is printed, joined by '|', to show why no login
            // was asked.
            QVERIFY2(login.Ran(), qPrintable(said.join(QLatin1Char('|'))));
            QVERIFY(!form->isVisible());
            // The session's end resets FrameManager, so the scope guard then finds nothing to
            // free.
            QVERIFY(!FrameManager); // the session's objects are freed
        }
    }

    void serverRestoreIsRefusedAndChangesNothing()
    {
        if (!TestOnPostgres())
            QSKIP("Needs the server engine");
        TTestDatabase db;
        QWidget owner;
        TMessageRecorder messages;
        const QString backup = db.Folder() + QStringLiteral("/server.bak");
        QVERIFY(BackupDatabaseTo(&owner, db.Settings(), backup));
        TLookup later;
        later.SetLookupID(LookupServiceType);
        later.SetName(QStringLiteral("Saved after the backup"));
        db.Manager().SaveLookup(later);
        const QString lookups = QStringLiteral("Select Count(*) From Lookup Where IsDelete = 0");
        // The lookup count and the folder listing are taken after a later save, so any rollback to
        // the backup or any new file would show.
        const int lookupsBefore = db.Scalar(lookups).toInt();
        const QStringList filesBefore = QDir(db.Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        messages.Messages.clear();

        // No file dialog: a dialog left open would time the test out.
        QCOMPARE(RestoreDatabase(&owner, db.Manager()), ERestoreOutcome::NotRestored);
        QCOMPARE(RestoreDatabaseFrom(&owner, db.Manager(), backup), ERestoreOutcome::NotRestored);

        const QString refusal =
            QStringLiteral("A server database is restored by the server's administrator, with the server's own tools.");
        // Both calls, with and without a file, give the same refusal once each, and no other
        // information message.
        QCOMPARE(messages.Texts(EMessageKind::Information), QStringList({refusal, refusal}));
        QCOMPARE(db.Scalar(lookups).toInt(), lookupsBefore);
        QCOMPARE(QDir(db.Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    }
};

QTEST_MAIN(TBackupCommandsTest)
#include "tst_backupcommands.moc"
