#include "core/PathUtils.h"
#include "core/tmStr.h"
#include "data/DatabaseBackup.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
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

const QStringList kTables = {QStringLiteral("SysUser"),     QStringLiteral("Lookup"),
                             QStringLiteral("RoomType"),    QStringLiteral("Room"),
                             QStringLiteral("Service"),     QStringLiteral("Reservation"),
                             QStringLiteral("ReservationRoomGuest"), QStringLiteral("ReservationService"),
                             QStringLiteral("RoomOccupation"),       QStringLiteral("NameCount")};

// One value as comparable text: both engines' date-times in the stored form,
// floating values to the last digit.
QString Canonical(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return tmStr::DateTimeToStampText(value.toDateTime());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

// Every row of a table, each as one line of its columns, sorted.
QStringList RowsOf(QSqlQuery&& query)
{
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << Canonical(query.value(i));
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

// Runs work on a connection of its own to an embedded database file, opened
// for that alone and closed again; a file that does not open gets no call.
template <class Work>
void OnFile(const QString& fileName, Work work)
{
    const QString name = QStringLiteral("file under test");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        if (db.open())
            work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList ColumnsOf(const QString& fileName, const QString& table)
{
    QStringList columns;
    OnFile(fileName, [&](QSqlDatabase& db) {
        const QSqlRecord record = db.record(table);
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i);
    });
    return columns;
}

QStringList FileRows(const QString& fileName, const QString& statement)
{
    QStringList rows;
    OnFile(fileName, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (query.exec(statement))
            rows = RowsOf(std::move(query));
    });
    return rows;
}

// What the sqlite3 shell prints for a statement on a file.
QString ShellOutput(const QString& fileName, const QString& statement)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return QStringLiteral("(no sqlite3 shell)");
    QProcess process;
    process.start(shell, {QStringLiteral("-readonly"), fileName, statement});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A hotel on the server with a row in every table, soft-deleted rows beside
// live ones, text in several scripts, times of day and uneven amounts.
void FillEveryTable(TTestDatabase& db)
{
    TFrameManager& m = db.Manager();
    TSysUser user;
    user.SetName(QStringLiteral("Zoë Ångström 山田"));
    user.SetPassword(QStringLiteral("secret"));
    m.SaveUser(user);
    TSysUser gone;
    gone.SetName(QStringLiteral("Gone"));
    m.SaveUser(gone);
    m.DeleteUser(gone.ID());

    TLookup lookup;
    lookup.SetLookupID(1);
    lookup.SetName(QStringLiteral("Früh­stück"));
    m.SaveLookup(lookup);
    m.DeleteLookup(lookup.ID());
    m.SaveLookup(lookup); // a live row beside its soft-deleted one, same ID

    TRoomType type;
    type.SetName(QStringLiteral("Suite «Δ»"));
    type.SetRate(123.456789);
    m.SaveRoomType(type);
    TRoom rooms[2];
    for (int i = 0; i < 2; ++i) {
        rooms[i].SetName(QStringLiteral("Room %1").arg(101 + i));
        rooms[i].SetRoomTypeID(type.ID());
        rooms[i].SetRoomType(type.Name());
        rooms[i].SetRate(0.1 + 0.2 * i);
        m.SaveRoom(rooms[i]);
    }
    TRoom closed;
    closed.SetName(QStringLiteral("Closed"));
    m.SaveRoom(closed);
    QVERIFY(m.DeleteRoom(closed.ID()));

    TService service;
    service.SetName(QStringLiteral("Dîner"));
    service.SetRate(19.99);
    m.SaveService(service);

    for (const QString& guest : {QStringLiteral("Ørsted"), QStringLiteral("Cancelled guest")}) {
        TReservation reservation;
        reservation.SetStatus(StatusConfirmed);
        reservation.SetCode(QStringLiteral("R-%1").arg(m.IncNameCount(QStringLiteral("Reservation"))));
        reservation.SetLastName(guest);
        reservation.SetCheckInDate(QStringLiteral("2024-02-28"));
        reservation.SetCheckOutDate(QStringLiteral("2024-03-01"));
        reservation.SetBookTime(QStringLiteral("2024-01-15 09:41:07"));
        TReservationRoomGuestList lines;
        lines.Add(NewRoomGuestLine(rooms[guest.startsWith(QLatin1Char('C')) ? 1 : 0], guest));
        TReservationServiceList services;
        auto line = std::make_unique<TReservationService>();
        line->SetService(service.Name());
        line->SetQuantity(3);
        line->SetTotal(59.97);
        line->SetServiceTime(QStringLiteral("2024-02-29 18:30:00"));
        services.Add(std::move(line));
        m.SaveReservationWithLines(reservation, lines, services);
        if (guest.startsWith(QLatin1Char('C')))
            m.DeleteReservation(reservation.ID());
    }
    m.ExecuteCommand(QStringLiteral("Insert Into RoomOccupation(RoomID, BookTime, ReservationID, GuestName, Rate, "
                                    "IsDelete) Values(?, ?, ?, ?, ?, 1)"),
                     {rooms[1].ID(), db.DataModule().Dialect().DateTimeValue(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QString(), QStringLiteral("Old"),
                      1.0 / 3});
}

} // namespace

class TBackupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }

    // The server cases run on the server engine, the file cases on files.
    void init()
    {
        const bool serverCase = QByteArray(QTest::currentTestFunction()).startsWith("server");
        if (serverCase && !TestOnPostgres())
            QSKIP("Server backups need the server engine");
        if (!serverCase && TestOnPostgres())
            QSKIP("File backups are made of embedded databases only");
    }

    void serverBackupHoldsEveryRowOfEveryTable()
    {
        TTestDatabase db;
        FillEveryTable(db);
        if (QTest::currentTestFailed())
            return;
        const QString target = db.Folder() + QStringLiteral("/server.bak");

        QString why;
        QVERIFY2(BackupServerDatabase(db.Settings(), target, &why) == EBackupResult::Done, qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY2(IsKavrelDatabaseFile(target, &why), qPrintable(why));
        QCOMPARE(QDir(db.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("server.bak")});

        // Every column of every row, live or soft-deleted, as the server holds it.
        for (const QString& table : kTables) {
            const QStringList columns = ColumnsOf(target, table);
            QVERIFY2(!columns.isEmpty(), qPrintable(table));
            const QString select = QStringLiteral("Select %1 From %2").arg(columns.join(QStringLiteral(", ")), table);
            const QStringList onServer = RowsOf(db.Manager().OpenQuery(select));
            QVERIFY2(!onServer.isEmpty(), qPrintable(table));
            QCOMPARE(FileRows(target, select), onServer);
        }
        for (const char* table : {"SysUser", "Lookup", "Room", "Reservation", "RoomOccupation"})
            QVERIFY2(ScalarOf(target, QStringLiteral("Select Count(*) From %1 Where IsDelete = 1")
                                          .arg(QLatin1String(table))).toInt() > 0, table);
        // The embedded engine's own forms: date-times as text, amounts as reals.
        QCOMPARE(ScalarOf(target, QStringLiteral("Select BookTime From Reservation Where IsDelete = 0")).toString(),
                 QStringLiteral("2024-01-15 09:41:07"));
        QCOMPARE(ScalarOf(target, QStringLiteral("Select typeof(Rate) From RoomType")).toString(),
                 QStringLiteral("real"));

        // The sqlite3 shell reads it as it stands.
        QCOMPARE(ShellOutput(target, QStringLiteral("Pragma integrity_check")), QStringLiteral("ok"));
        QCOMPARE(ShellOutput(target, QStringLiteral("Select Name From SysUser Where Name Like 'Zo%'")),
                 QStringLiteral("Zoë Ångström 山田"));

        // A single desk restores it and works on it.
        QTemporaryDir desk;
        const QString config = desk.filePath(QStringLiteral("Config.ini"));
        const QString restored =
            RestoreDatabaseFile(target, desk.path(), config, kFirstRestore, &why);
        QVERIFY2(!restored.isEmpty(), qPrintable(why));
        TMainDataModule next(TConnectionSettings::ForSqliteFile(desk.filePath(restored)));
        TFrameManager manager(next);
        QCOMPARE(manager.Users().Count(), 2); // the system user and the one saved live
        TReservationList reservations;
        manager.GetReservations(reservations, QDate(2024, 1, 15), QDate(2024, 1, 15));
        QCOMPARE(reservations.Count(), 1);
        QCOMPARE(reservations.Items(0)->LastName(), QStringLiteral("Ørsted"));
        QCOMPARE(reservations.Items(0)->BookTime(), QStringLiteral("2024-01-15 09:41:07"));
        QCOMPARE(manager.IncNameCount(QStringLiteral("Reservation")), 3);
    }

    void serverBackupRefusesAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("existing file kept") << QStringLiteral("existing");
        QTest::newRow("no such database on the server") << QStringLiteral("nodatabase");
        QTest::newRow("missing target folder") << QStringLiteral("nofolder");
    }

    void serverBackupRefusesAndLeavesNothing()
    {
        QFETCH(QString, kind);
        TTestDatabase db;
        TConnectionSettings server = db.Settings();
        QString target = db.Folder() + QStringLiteral("/old.bak");
        const QByteArray before("not to be replaced");
        EBackupResult expected = EBackupResult::Failed;
        if (kind == QLatin1String("existing")) {
            WriteAll(target, before);
            expected = EBackupResult::TargetExists;
        } else if (kind == QLatin1String("nodatabase")) {
            server.Database += QStringLiteral("_missing");
        } else {
            target = db.Folder() + QStringLiteral("/no/such/folder/new.bak");
        }
        const QStringList filesBefore = QDir(db.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        QString why;
        QCOMPARE(BackupServerDatabase(server, target, &why), expected);
        QVERIFY(!why.isEmpty());

        QCOMPARE(QDir(db.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
        if (kind == QLatin1String("existing"))
            QCOMPARE(ReadAll(target), before);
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
