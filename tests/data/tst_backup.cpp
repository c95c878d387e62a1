#include "DatabaseBackup.h"
#include "PathUtils.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

namespace {

const QDateTime kFirstRestore(QDate(2024, 5, 1), QTime(14, 30, 0));

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The value of a one-row query on a file of its own connection.
QVariant ScalarOf(const QString& fileName, const QString& statement)
{
    const QString name = QStringLiteral("probe");
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement) && query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

void AddLookup(TFrameManager& manager, const QString& name)
{
    TLookup lookup;
    lookup.SetLookupID(1);
    lookup.SetName(name);
    manager.SaveLookup(lookup);
}

} // namespace

class TBackupTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (TestOnPostgres())
            QSKIP("File backups are made of embedded databases only");
    }

    void backupHoldsCommitStillInWriteAheadLog()
    {
        TTestDatabase db;
        AddLookup(db.Manager(), QStringLiteral("Late booking"));
        // Given: the commit is not yet folded into the main file.
        QVERIFY(QFileInfo(db.Settings().DatabaseFile + QStringLiteral("-wal")).size() > 0);

        const QString target = db.Folder() + QStringLiteral("/copy.bak");
        QString why;
        QCOMPARE(BackupDatabaseFile(db.Settings().DatabaseFile, target, &why), EBackupResult::Done);
        QVERIFY2(why.isEmpty(), qPrintable(why));

        QCOMPARE(ScalarOf(target, QStringLiteral("Select Count(*) From Lookup Where Name = 'Late booking'")).toInt(), 1);
        QVERIFY(IsKavrelDatabaseFile(target));
    }

    void backupRefusesAndLeavesNothing_data()
    {
        QTest::addColumn<bool>("existingTarget");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("expected");
        QTest::newRow("existing file kept") << true << QString() << QStringLiteral("old.bak")
                                            << int(EBackupResult::TargetExists);
        QTest::newRow("missing database") << false << QStringLiteral("nothing.mdb") << QStringLiteral("new.bak")
                                          << int(EBackupResult::Failed);
        QTest::newRow("missing target folder") << false << QString() << QStringLiteral("no/such/folder/new.bak")
                                               << int(EBackupResult::Failed);
    }

    void backupRefusesAndLeavesNothing()
    {
        QFETCH(bool, existingTarget);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, expected);
        TTestDatabase db;
        const QString sourceFile = source.isEmpty() ? db.Settings().DatabaseFile : db.Folder() + '/' + source;
        const QString targetFile = db.Folder() + '/' + target;
        const QByteArray before("not to be replaced");
        if (existingTarget)
            WriteAll(targetFile, before);

        QCOMPARE(int(BackupDatabaseFile(sourceFile, targetFile)), expected);

        if (existingTarget)
            QCOMPARE(ReadAll(targetFile), before);
        else
            QVERIFY(!QFile::exists(targetFile));
    }

    void restoreRefusesWhatIsNoDatabaseOfOurs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << QStringLiteral("text");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("another program's database") << QStringLiteral("foreign");
        QTest::newRow("corrupt database") << QStringLiteral("corrupt");
        QTest::newRow("database without live users") << QStringLiteral("nousers");
    }

    void restoreRefusesWhatIsNoDatabaseOfOurs()
    {
        QFETCH(QString, kind);
        TTestDatabase db;
        QTemporaryDir pick;
        const QString backup = pick.filePath(QStringLiteral("pick.bak"));
        if (kind == QLatin1String("text")) {
            WriteAll(backup, "Dear guest, thank you for your stay.\n");
        } else if (kind == QLatin1String("empty")) {
            WriteAll(backup, QByteArray());
        } else if (kind == QLatin1String("foreign")) {
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                other.setDatabaseName(backup);
                QVERIFY(other.open());
                QSqlQuery query(other);
                QVERIFY(query.exec(QStringLiteral("Create Table Invoice (ID Integer, Amount Real)")));
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        } else {
            if (kind == QLatin1String("nousers"))
                db.Manager().ExecuteCommand(QStringLiteral("Update SysUser Set IsDelete = 1"));
            QCOMPARE(BackupDatabaseFile(db.Settings().DatabaseFile, backup), EBackupResult::Done);
            if (kind == QLatin1String("corrupt")) {
                // Scribble over the pages after the header: the file still opens.
                QByteArray bytes = ReadAll(backup);
                QVERIFY(bytes.size() > 8192);
                for (qsizetype i = 4096; i < bytes.size(); i += 7)
                    bytes[i] = char(0x5A);
                WriteAll(backup, bytes);
            }
        }
        const QString config = db.Folder() + QStringLiteral("/Config.ini");
        QSettings(config, QSettings::IniFormat).setValue(QStringLiteral("Config/DBName"), QStringLiteral("BDB.mdb"));
        const QStringList filesBefore = QDir(db.Folder()).entryList(QDir::Files);
        const QByteArray configBefore = ReadAll(config);

        QString why;
        QVERIFY(RestoreDatabaseFile(backup, db.Folder(), config, kFirstRestore, &why).isEmpty());
        QVERIFY(!why.isEmpty());
        QCOMPARE(QDir(db.Folder()).entryList(QDir::Files), filesBefore);
        QCOMPARE(ReadAll(config), configBefore);
    }

    void restoreTakesEffectAtNextStart()
    {
        TTestDatabase db;
        AddLookup(db.Manager(), QStringLiteral("Saved just before the backup"));
        const QString backup = db.Folder() + QStringLiteral("/saved.bak");
        QCOMPARE(BackupDatabaseFile(db.Settings().DatabaseFile, backup), EBackupResult::Done);
        const QString config = db.Folder() + QStringLiteral("/Config.ini");

        QString why;
        const QString restored = RestoreDatabaseFile(backup, db.Folder(), config, kFirstRestore, &why);
        QVERIFY2(!restored.isEmpty(), qPrintable(why));
        QCOMPARE(restored, QStringLiteral("BDB20240501143000.mdb"));
        QCOMPARE(ReadDatabaseFileName(config), restored);

        // A second restore in the same second names the same file: refused,
        // and the settings still point at the first.
        QVERIFY(RestoreDatabaseFile(backup, db.Folder(), config, kFirstRestore).isEmpty());
        QCOMPARE(ReadDatabaseFileName(config), restored);

        // The next start opens the restored copy, with the late change in it.
        TMainDataModule next(TConnectionSettings::ForSqliteFile(db.Folder() + '/' + restored));
        TFrameManager manager(next);
        TLookupList lookups;
        manager.GetLookups(lookups, 1);
        bool found = false;
        for (int i = 0; i < lookups.Count(); ++i)
            found = found || lookups.Items(i)->Name() == QLatin1String("Saved just before the backup");
        QVERIFY(found);
    }
};

QTEST_GUILESS_MAIN(TBackupTest)
#include "tst_backup.moc"
