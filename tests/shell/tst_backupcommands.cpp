#include "core/PathUtils.h"
#include "data/DatabaseBackup.h"
#include "DialogDriver.h"
#include "shell/DatabaseMaintenance.h"
#include "TestDatabase.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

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
        TModalDriver driver(QStringLiteral("BackupSaveDialog"), [&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            suggested = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            QCOMPARE(files.nameFilters(), QStringList{QStringLiteral("Tamrix Database Backup Files(*.bak)")});
            files.selectFile(target);
            dialog.accept(); // QFileDialog::accept, reached through the public base
        });
        BackupDatabase(&owner, db.Settings());

        QVERIFY(driver.Ran());
        QVERIFY2(QRegularExpression(QStringLiteral("^Kavrel\\d{14}")).match(suggested).hasMatch(), qPrintable(suggested));
        QVERIFY(QFileInfo(target).size() > 0);
        QCOMPARE(messages.Texts(EMessageKind::Information),
                 QStringList{QStringLiteral("The backup operation has been completed successfully.")});
        QCOMPARE(messages.Messages.constFirst().Owner, &owner);
        QVERIFY(IsKavrelDatabaseFile(target));

        // The same file again: refused, as it stands.
        QFile first(target);
        QVERIFY(first.open(QIODevice::ReadOnly));
        const QByteArray before = first.readAll();
        first.close();
        QVERIFY(!BackupDatabaseTo(&owner, db.Settings(), target));
        QCOMPARE(messages.Messages.constLast().Text, QStringLiteral("Failed to backup, Please try again."));
        QFile again(target);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), before);
    }

    void restoreMessages()
    {
        if (TestOnPostgres())
            QSKIP("A server database is not restored from a desk");
        TTestDatabase db;
        QWidget owner;
        TMessageRecorder messages;
        const QString backup = db.Folder() + QStringLiteral("/good.bak");
        QVERIFY(BackupDatabaseTo(&owner, db.Settings(), backup));
        const QDateTime when(QDate(2024, 5, 1), QTime(9, 0));

        QVERIFY(RestoreDatabaseFrom(&owner, db.Settings(), backup, when));
        QCOMPARE(messages.Messages.constLast().Text,
                 QStringLiteral("The restore operation has been completed successfully, please restart the application."));
        QCOMPARE(ReadDatabaseFileName(db.Folder() + QStringLiteral("/Config.ini")), QStringLiteral("BDB20240501090000.mdb"));

        QVERIFY(!RestoreDatabaseFrom(&owner, db.Settings(), db.Folder() + QStringLiteral("/Config.ini"),
                                     when.addSecs(1)));
        QCOMPARE(messages.Messages.constLast().Text, QStringLiteral("Failed to restore, Please try again."));
        QCOMPARE(ReadDatabaseFileName(db.Folder() + QStringLiteral("/Config.ini")), QStringLiteral("BDB20240501090000.mdb"));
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
        later.SetLookupID(1);
        later.SetName(QStringLiteral("Saved after the backup"));
        db.Manager().SaveLookup(later);
        const QString lookups = QStringLiteral("Select Count(*) From Lookup Where IsDelete = 0");
        const int lookupsBefore = db.Scalar(lookups).toInt();
        const QStringList filesBefore = QDir(db.Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        messages.Messages.clear();

        RestoreDatabase(&owner, db.Settings()); // no file dialog: a dialog left open would time the test out
        QVERIFY(!RestoreDatabaseFrom(&owner, db.Settings(), backup));

        const QString refusal =
            QStringLiteral("A server database is restored by the server's administrator, with the server's own tools.");
        QCOMPARE(messages.Texts(EMessageKind::Information), QStringList({refusal, refusal}));
        QCOMPARE(db.Scalar(lookups).toInt(), lookupsBefore);
        QCOMPARE(QDir(db.Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    }
};

QTEST_MAIN(TBackupCommandsTest)
#include "tst_backupcommands.moc"
