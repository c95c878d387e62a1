/*
 * Tests the backup and restore functions end to end: a server database copied into an embedded
 * file, an embedded file copied along with its write-ahead log, refusals that must leave every
 * file as it was, file modes under a zero umask, and restores that check, name and upgrade the
 * copy and point the settings at it. Each case builds its own TTestDatabase, and init skips each
 * case on the engine it does not belong to. The helpers open files over short-lived QSQLITE
 * connections of their own and turn rows into sorted lines of canonical text, so two databases
 * compare with one QCOMPARE. Folder fingerprints make "nothing changed" a single comparison as
 * well.
 */
#include "core/PathUtils.h"
#include "core/tmStr.h"
#include "data/DatabaseBackup.h"
#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>
#include <sys/stat.h>

namespace {

// The restore moment passed to every RestoreDatabaseFile call. The restored file's name is built
// from it, so a second restore with the same moment names the same file and is refused.
const QDateTime kFirstRestore(QDate(2024, 5, 1), QTime(14, 30, 0));

// A file that cannot be opened reads as empty, the same as an empty file; callers that must tell
// the two apart check existence separately.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // A failed check returns from WriteAll alone; the calling test goes on and is reported failed
    // when it ends.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The value of a one-row query on a file of its own connection.
QVariant ScalarOf(const QString& fileName, const QString& statement)
{
    // The inner block ends the QSqlDatabase handle before removeDatabase, which would otherwise
    // warn that the connection is still in use. The fixed name means two calls must not overlap.
    const QString name = QStringLiteral("probe");
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        if (db.open()) {
            QSqlQuery query(db);
            // A file that does not open, a failing statement and an empty result all give a null
            // QVariant, which toInt turns into 0.
            if (query.exec(statement) && query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// Goes through the data manager as the program does. On an embedded file the commit lands in the
// write-ahead log first, which backupHoldsCommitStillInWriteAheadLog checks before it copies.
void AddLookup(TFrameManager& manager, const QString& name)
{
    TLookup lookup;
    lookup.SetLookupID(LookupServiceType);
    lookup.SetName(name);
    manager.SaveLookup(lookup);
}

// Each of these tables must exist in the backup. On the server each must also hold at least one
// row, which FillEveryTable provides.
const QStringList kTables = {QStringLiteral("SysUser"),     QStringLiteral("Lookup"),
                             QStringLiteral("RoomType"),    QStringLiteral("Room"),
                             QStringLiteral("Service"),     QStringLiteral("Reservation"),
                             QStringLiteral("ReservationRoomGuest"), QStringLiteral("ReservationService"),
                             QStringLiteral("RoomOccupation"),       QStringLiteral("NameCount"),
                             QStringLiteral("ReservationChange")};

// One value as comparable text: both engines' date-times in the stored form,
// floating values to the last digit.
QString Canonical(const QVariant& value)
{
    // Null comes first so that a null date-time or number reads "NULL" and not empty text, which
    // keeps it apart from an empty string.
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        // A driver that yields QDateTime and one that yields the stored text end up as the same
        // text here, so a row from each side compares equal.
        return tmStr::DateTimeToStampText(value.toDateTime());
    case QMetaType::Double:
        // Seventeen significant digits tell any two doubles apart. For example, 0.1 + 0.2 gives
        // 0.30000000000000004 and must match to the last digit on both sides.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

// Every row of a table, each as one line of its columns, sorted.
QStringList RowsOf(QSqlQuery&& query)
{
    // Rows are sorted because a Select without Order By has no fixed order, and the two engines
    // may return rows in different orders.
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
    // This connection name differs from the ones ScalarOf and the foreign-file case use, so those
    // connections do not collide with this one.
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
    // Gives an empty list when the file does not open or the table is missing; the server backup
    // test counts either as a failure for that table.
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
    // A failing statement leaves the list empty, the same as a table without rows; callers guard
    // against comparing two empty lists by mistake.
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
    // Without the shell, the marker text can never equal an expected value, so the comparisons
    // fail rather than pass unchecked.
    if (shell.isEmpty())
        return QStringLiteral("(no sqlite3 shell)");
    QProcess process;
    // Read-only, so the shell cannot change the file under test; on failure the error output is
    // returned so that QCOMPARE shows it.
    process.start(shell, {QStringLiteral("-readonly"), fileName, statement});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A hotel on the server with a row in every table, soft-deleted rows beside
// live ones, text in several scripts, times of day and uneven amounts.
void FillEveryTable(TTestDatabase& db)
{
    // The data covers soft deletes in SysUser, Lookup, Room, Reservation and RoomOccupation, which
    // the server backup test counts with IsDelete = 1.
    TFrameManager& m = db.Manager();
    TSysUser user;
    // Mixed scripts, read back through the sqlite3 shell. The deleted user Gone makes
    // Users().Count() come to two: the system user and this one.
    user.SetName(QStringLiteral("Zoë Ångström 山田"));
    user.SetPassword(QStringLiteral("secret"));
    m.SaveUser(user);
    TSysUser gone;
    gone.SetName(QStringLiteral("Gone"));
    m.SaveUser(gone);
    m.DeleteUser(gone.ID());

    TLookup lookup;
    lookup.SetLookupID(LookupServiceType);
    lookup.SetName(QStringLiteral("Früh­stück"));
    m.SaveLookup(lookup);
    // Saving the same object again after its delete leaves two Lookup rows with one ID, only one
    // of them live; the unique key on the ID of live rows, which restore checks for, covers just
    // the live one.
    m.DeleteLookup(lookup.ID());
    m.SaveLookup(lookup); // a live row beside its soft-deleted one, same ID

    TRoomType type;
    type.SetName(QStringLiteral("Suite «Δ»"));
    // Neither rate is exact in binary: this one, and the room rates 0.1 and 0.1 + 0.2, test that
    // amounts survive the copy to the last digit.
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
    // A failed check here returns from FillEveryTable only; callers test
    // QTest::currentTestFailed() before going on.
    QVERIFY(m.DeleteRoom(closed.ID()));

    TService service;
    service.SetName(QStringLiteral("Dîner"));
    service.SetRate(19.99);
    m.SaveService(service);

    // Counters 1 and 2 are taken as codes R-1 and R-2, so a restored copy's next number is 3. The
    // guest starting with C goes into the second room and is then deleted; the stay runs over a
    // leap day.
    for (const QString& guest : {QStringLiteral("Ørsted"), QStringLiteral("Cancelled guest")}) {
        TReservation reservation;
        reservation.SetStatus(StatusConfirmed);
        reservation.SetCode(QStringLiteral("R-%1").arg(m.IncNameCount(QStringLiteral("Reservation"))));
        reservation.SetLastName(guest);
        reservation.SetCheckInDate(QStringLiteral("2024-02-28"));
        reservation.SetCheckOutDate(QStringLiteral("2024-03-01"));
        // Kept with seconds; the backup must hold it as this exact text, and GetReservations finds
        // the live reservation by this day.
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
    // A deleted occupation inserted directly, with an empty reservation ID and a rate of 1.0/3.
    // The dialect puts the date-time into the current engine's own form.
    m.ExecuteCommand(QStringLiteral("Insert Into RoomOccupation(RoomID, BookTime, ReservationID, GuestName, Rate, "
                                    "IsDelete) Values(?, ?, ?, ?, ?, 1)"),
                     {rooms[1].ID(), db.DataModule().Dialect().DateTimeValue(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QString(), QStringLiteral("Old"),
                      1.0 / 3});
}

// Runs statements on a file, each of which must succeed.
void AlterFile(const QString& fileName, const QStringList& statements)
{
    // Set only when the file opens, so a file that never opened fails the check below. A failed
    // statement returns from the lambda and skips the statements after it.
    bool opened = false;
    OnFile(fileName, [&](QSqlDatabase& db) {
        opened = true;
        QSqlQuery query(db);
        for (const QString& statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement + QStringLiteral(": ") + query.lastError().text()));
    });
    QVERIFY(opened);
}

// Every file of a folder with a digest of its bytes: equal before and after
// means nothing in the folder was made, removed or written.
QStringList FolderFingerprint(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    // Hidden files count too. Names are in name order and each digest covers the file's whole
    // content, so a rewritten file changes its line even when its size stays the same.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        files << name + QLatin1Char(' ') +
                     QString::fromLatin1(QCryptographicHash::hash(ReadAll(dir.filePath(name)), QCryptographicHash::Sha1).toHex());
    return files;
}

// The permission bits of a file, as ls shows them in octal.
int ModeOf(const QString& fileName)
{
    // Zero-filled. A failed stat gives -1, which never equals an expected mode.
    struct stat info
    {
    };
    // The 07777 mask drops the file-type bits and keeps the permission, set-ID and sticky bits; a
    // regular file whose st_mode is 0100600 gives 0600.
    return ::stat(QFile::encodeName(fileName).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The process's umask for the life of the object.
class TUmask
{
public:
    // umask returns the previous mask, which the destructor puts back. With a mask of 0, any mode
    // narrower than the open default must come from the code under test.
    explicit TUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~TUmask() { ::umask(m_previous); }
    TUmask(const TUmask&) = delete;
    TUmask& operator=(const TUmask&) = delete;

private:
    mode_t m_previous;
};

// A folder for a database, shared by its group when asked (set-group-ID).
QString MakeDatabaseFolder(const QTemporaryDir& root, bool sharedByGroup)
{
    const QString folder = root.filePath(QStringLiteral("desk"));
    // 02770 lets the group in and sets set-group-ID, so files made inside take the folder's group;
    // 0700 lets only the owner in. Any failure returns empty text, which the tests reject.
    if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), sharedByGroup ? 02770 : 0700) != 0)
        return QString();
    return folder;
}

} // namespace

// Qt Test runs each private slot as a case, calls init before each one, and feeds every case from
// its _data slot row by row.
class TBackupTest : public QObject
{
    Q_OBJECT

private slots:
    // A skip in initTestCase skips every case of the executable.
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }

    // The server cases run on the server engine, the file cases on files.
    void init()
    {
        // The engine is chosen by name alone, so a new server case must start with "server" to run
        // on the server.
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
        // FillEveryTable cannot stop this function itself; without this check the comparisons
        // would run on half-filled tables.
        if (QTest::currentTestFailed())
            return;
        const QString target = db.Folder() + QStringLiteral("/server.bak");

        QString why;
        QVERIFY2(BackupServerDatabase(db.Settings(), target, &why) == EBackupResult::Done, qPrintable(why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY2(IsKavrelDatabaseFile(target, &why), qPrintable(why));
        // On the server the test database's folder holds no database file, so the backup must be
        // its only file: nothing temporary may be left beside it.
        QCOMPARE(QDir(db.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("server.bak")});

        // Every column of every row, live or soft-deleted, as the server holds it.
        for (const QString& table : kTables) {
            const QStringList columns = ColumnsOf(target, table);
            QVERIFY2(!columns.isEmpty(), qPrintable(table));
            // The file's own column names make the server return the same columns in the same
            // order, and Canonical smooths over the engines' value types.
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
        // The two reservations took 1 and 2, so this proves the counter row came across with the
        // backup.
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
        // Only an existing target gives TargetExists; a missing database and a missing folder both
        // give Failed, with a reason given in every case.
        if (kind == QLatin1String("existing")) {
            WriteAll(target, before);
            expected = EBackupResult::TargetExists;
        } else if (kind == QLatin1String("nodatabase")) {
            // A database name that TTestDatabase never created on the server.
            server.Database += QStringLiteral("_missing");
        } else {
            target = db.Folder() + QStringLiteral("/no/such/folder/new.bak");
        }
        // Directories are listed too, so a backup that created the missing folder path would
        // change this list.
        const QStringList filesBefore = QDir(db.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        QString why;
        QCOMPARE(BackupServerDatabase(server, target, &why), expected);
        QVERIFY(!why.isEmpty());

        QCOMPARE(QDir(db.Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
        if (kind == QLatin1String("existing"))
            QCOMPARE(ReadAll(target), before);
    }

    // The snapshot holds the server's card numbers and password hashes too.
    void serverSnapshotIsReadableByItsUsersOnly_data()
    {
        QTest::addColumn<bool>("sharedByGroup");
        QTest::addColumn<int>("mode");
        QTest::newRow("folder of one account") << false << 0600;
        QTest::newRow("folder shared by a group") << true << 0660;
    }

    void serverSnapshotIsReadableByItsUsersOnly()
    {
        QFETCH(bool, sharedByGroup);
        QFETCH(int, mode);
        // A zero umask, so the 0600 or 0660 seen afterwards is set by the backup itself and not
        // narrowed by the process.
        const TUmask permissive(0);
        TTestDatabase db;
        QTemporaryDir root;
        const QString folder = MakeDatabaseFolder(root, sharedByGroup);
        QVERIFY(!folder.isEmpty());
        const QString target = folder + QStringLiteral("/server.bak");

        QString why;
        QVERIFY2(BackupServerDatabase(db.Settings(), target, &why) == EBackupResult::Done, qPrintable(why));
        QCOMPARE(ModeOf(target), mode);
        QVERIFY2(IsKavrelDatabaseFile(target, &why), qPrintable(why));
    }

    void backupHoldsCommitStillInWriteAheadLog()
    {
        TTestDatabase db;
        AddLookup(db.Manager(), QStringLiteral("Late booking"));
        // Given: the commit is not yet folded into the main file.
        QVERIFY(QFileInfo(db.Settings().DatabaseFile + QStringLiteral("-wal")).size() > 0);

        const QString target = db.Folder() + QStringLiteral("/copy.bak");
        QString why;
        // Only the main file's path is given, so a count of 1 below shows that the copy took in
        // the commit still in the log.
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
        QTest::addColumn<QString>("reason"); // with the files' names for {source} and {target}
        QTest::newRow("existing file kept") << true << QString() << QStringLiteral("old.bak")
                                            << int(EBackupResult::TargetExists)
                                            << QStringLiteral("A file of that name exists: {target}");
        QTest::newRow("missing database") << false << QStringLiteral("nothing.mdb") << QStringLiteral("new.bak")
                                          << int(EBackupResult::Failed)
                                          << QStringLiteral("The database file {source} does not exist.");
        QTest::newRow("missing target folder") << false << QString() << QStringLiteral("no/such/folder/new.bak")
                                               << int(EBackupResult::Failed)
                                               << QStringLiteral("{target} cannot be created: No such file or directory");
    }

    void backupRefusesAndLeavesNothing()
    {
        QFETCH(bool, existingTarget);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, expected);
        QFETCH(QString, reason);
        TTestDatabase db;
        // An empty source means the test database's own file; the missing-database row names a
        // file that is never made.
        const QString sourceFile = source.isEmpty() ? db.Settings().DatabaseFile : db.Folder() + '/' + source;
        const QString targetFile = db.Folder() + '/' + target;
        const QByteArray before("not to be replaced");
        if (existingTarget)
            WriteAll(targetFile, before);

        QString why;
        QCOMPARE(int(BackupDatabaseFile(sourceFile, targetFile, &why)), expected);
        // The source appears as passed, the target as an absolute path, matching the reason text:
        // for example "A file of that name exists: " followed by the absolute path of old.bak.
        reason.replace(QStringLiteral("{source}"), sourceFile)
            .replace(QStringLiteral("{target}"), QFileInfo(targetFile).absoluteFilePath());
        QCOMPARE(why, reason);

        if (existingTarget)
            QCOMPARE(ReadAll(targetFile), before);
        else
            QVERIFY(!QFile::exists(targetFile));
    }

    void restoreRefusesWhatIsNoDatabaseOfOurs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // how the reason begins
        const QString notOurs = QStringLiteral("Not a backup of this program: ");
        QTest::newRow("text file") << QStringLiteral("text") << notOurs + QStringLiteral("file is not a database");
        QTest::newRow("empty file") << QStringLiteral("empty") << notOurs + QStringLiteral("the file is empty");
        QTest::newRow("another program's database")
            << QStringLiteral("foreign") << notOurs + QStringLiteral("table SysUser is missing");
        QTest::newRow("corrupt database") << QStringLiteral("corrupt") << notOurs;
        QTest::newRow("database without live users")
            << QStringLiteral("nousers") << QStringLiteral("The backup has no user who could log in.");
    }

    void restoreRefusesWhatIsNoDatabaseOfOurs()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TTestDatabase db;
        QTemporaryDir pick;
        // The chosen file sits in a folder of its own, so the database folder's listing reflects
        // only what restore does.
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
                // The file must reach well past offset 4096 for the overwriting to touch pages
                // beyond the first.
                QVERIFY(bytes.size() > 8192);
                // Every seventh byte from offset 4096 onward is overwritten. The reason is checked
                // only up to the common prefix, since the rest depends on what the damage hits.
                for (qsizetype i = 4096; i < bytes.size(); i += 7)
                    bytes[i] = char(0x5A);
                WriteAll(backup, bytes);
            }
        }
        const QString config = db.Folder() + QStringLiteral("/Config.ini");
        // The settings already name a database, so a refusal must leave this entry and every byte
        // of the file as they were.
        QSettings(config, QSettings::IniFormat).setValue(QStringLiteral("Config/DBName"), QStringLiteral("BDB.mdb"));
        const QStringList filesBefore = QDir(db.Folder()).entryList(QDir::Files);
        const QByteArray configBefore = ReadAll(config);

        QString why;
        // An empty name is how restore reports a refusal; the reason comes through why.
        QVERIFY(RestoreDatabaseFile(backup, db.Folder(), config, kFirstRestore, &why).isEmpty());
        QVERIFY2(why.startsWith(reason), qPrintable(why));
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
        // The restored file's name is BDB followed by kFirstRestore's date and time as digits,
        // with .mdb appended.
        QCOMPARE(restored, QStringLiteral("BDB20240501143000.mdb"));
        QCOMPARE(ReadDatabaseFileName(config), restored);

        // A second restore in the same second names the same file: refused,
        // and the settings still point at the first.
        QVERIFY(RestoreDatabaseFile(backup, db.Folder(), config, kFirstRestore).isEmpty());
        // The first restored file's name stays in the settings after the refused second one.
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

    // A backup that is not exactly what this version creates is refused with
    // the difference named, and nothing changes: not the database folder, not
    // the settings, not the chosen file.
    void restoreRefusesSchemaOtherThanThisVersions_data()
    {
        QTest::addColumn<QStringList>("alter");
        QTest::addColumn<QString>("reason");
        // Marks the file as version 0. The unmarked rows show that an earlier version's file
        // missing a key or a column is still refused, while restoreBringsEarlierVersionUpToDate
        // accepts one that differs only in what the upgrade supplies.
        const QString unmarked = QStringLiteral("PRAGMA user_version = 0");
        QTest::newRow("room-night key missing")
            << QStringList{QStringLiteral("Drop Index UX_RoomOccupation_RoomNight")}
            << QStringLiteral("Not a backup of this program: table RoomOccupation lacks the unique key on room and night");
        QTest::newRow("unmarked earlier file without the room-night key")
            << QStringList{QStringLiteral("Drop Index UX_RoomOccupation_RoomNight"), unmarked}
            << QStringLiteral("Not a backup of this program: table RoomOccupation lacks the unique key on room and night");
        QTest::newRow("column missing")
            << QStringList{QStringLiteral("Alter Table Reservation Drop Column SecurityCode")}
            << QStringLiteral("Not a backup of this program: table Reservation lacks column SecurityCode");
        QTest::newRow("unmarked earlier file without a column")
            << QStringList{QStringLiteral("Alter Table Reservation Drop Column SecurityCode"), unmarked}
            << QStringLiteral("Not a backup of this program: table Reservation lacks column SecurityCode");
        QTest::newRow("table missing") << QStringList{QStringLiteral("Drop Table NameCount")}
                                       << QStringLiteral("Not a backup of this program: table NameCount is missing");
        QTest::newRow("plain index missing")
            << QStringList{QStringLiteral("Drop Index IX_Room_RoomTypeID")}
            << QStringLiteral("Not a backup of this program: table Room lacks the index IX_Room_RoomTypeID");
        QTest::newRow("live-ID key over deleted rows too")
            << QStringList{QStringLiteral("Drop Index UX_Room_LiveID"),
                           QStringLiteral("Create Unique Index UX_Room_LiveID On Room(ID)")}
            << QStringLiteral("Not a backup of this program: the unique key on the ID of live rows of table Room is "
                              "defined otherwise");
        QTest::newRow("column of its own")
            << QStringList{QStringLiteral("Alter Table Room Add Column Floor Integer")}
            << QStringLiteral("Not a backup of this program: table Room has a column Floor that this program does not know");
        QTest::newRow("column declared otherwise")
            << QStringList{QStringLiteral("Alter Table NameCount Rename To Old"),
                           QStringLiteral("Create Table NameCount (Name Text Not Null Primary Key, Count Text)"),
                           QStringLiteral("Drop Table Old")}
            << QStringLiteral("Not a backup of this program: column Count of table NameCount is \"TEXT\" where this "
                              "program has \"INTEGER Not Null Default 0\"");
        QTest::newRow("unmarked earlier file with an index of its own")
            << QStringList{QStringLiteral("Create Index IX_Mine On Room(Name)"), unmarked}
            << QStringLiteral("Not a backup of this program: table Room has the index IX_Mine, which this program does "
                              "not make");
        QTest::newRow("trigger")
            << QStringList{QStringLiteral("Create Trigger Wipe After Insert On Lookup Begin Delete From Room; End")}
            << QStringLiteral("Not a backup of this program: it has a trigger Wipe that this program does not make");
        QTest::newRow("table of its own") << QStringList{QStringLiteral("Create Table Invoice (ID Text)")}
                                          << QStringLiteral("Not a backup of this program: it has a table Invoice that "
                                                            "this program does not make");
        // One above this program's version; the reason names both versions.
        QTest::newRow("newer version")
            << QStringList{QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion + 1)}
            << QStringLiteral("The backup is of database version %1, made by a newer version of this program; this "
                              "version works on database version %2.")
                   .arg(kSchemaVersion + 1)
                   .arg(kSchemaVersion);
    }

    void restoreRefusesSchemaOtherThanThisVersions()
    {
        QFETCH(QStringList, alter);
        QFETCH(QString, reason);
        TTestDatabase db;
        AddLookup(db.Manager(), QStringLiteral("Saved before the backup"));
        QTemporaryDir pick;
        const QString backup = pick.filePath(QStringLiteral("pick.bak"));
        QCOMPARE(BackupDatabaseFile(db.Settings().DatabaseFile, backup), EBackupResult::Done);
        // Alters only the copy in the pick folder. The fingerprints are taken afterwards, so they
        // measure restore's effect alone.
        AlterFile(backup, alter);
        if (QTest::currentTestFailed())
            return;
        const QString config = db.Folder() + QStringLiteral("/Config.ini");
        QSettings(config, QSettings::IniFormat).setValue(QStringLiteral("Config/DBName"), QStringLiteral("BDB.mdb"));
        const QStringList folderBefore = FolderFingerprint(db.Folder());
        const QStringList pickBefore = FolderFingerprint(pick.path());

        QString why;
        QCOMPARE(RestoreDatabaseFile(backup, db.Folder(), config, kFirstRestore, &why), QString());
        QCOMPARE(why, reason);

        QCOMPARE(FolderFingerprint(db.Folder()), folderBefore);
        QCOMPARE(FolderFingerprint(pick.path()), pickBefore);
        // The live database still holds the row it had before the backup, so the refusal did not
        // touch it.
        QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From Lookup Where Name = 'Saved before the backup'")).toInt(), 1);
    }

    // A backup of an earlier version is brought up to date in the restored
    // copy, with every row as it was; the chosen file stays as it is.
    void restoreBringsEarlierVersionUpToDate_data()
    {
        QTest::addColumn<QStringList>("alter");
        QTest::addColumn<int>("version");
        // Three earlier forms: only the version mark reset; the older index set, also at version
        // 0; and a version 1 file without ReservationChange.
        QTest::newRow("made before the schema carried its version")
            << QStringList{QStringLiteral("PRAGMA user_version = 0")} << 0;
        QTest::newRow("made before the covering indexes")
            << QStringList{QStringLiteral("Drop Index IX_RoomOccupation_Night"),
                           QStringLiteral("Drop Index IX_Reservation_Stay"),
                           QStringLiteral("Drop Index IX_Reservation_BookTime_CheckInDate"),
                           QStringLiteral("Create Index IX_Reservation_CheckOutDate On Reservation(CheckOutDate)"),
                           QStringLiteral("Create Index IX_RoomOccupation_BookTime On RoomOccupation(BookTime)"),
                           QStringLiteral("PRAGMA user_version = 0")}
            << 0;
        QTest::newRow("made before the change log")
            << QStringList{QStringLiteral("Drop Table ReservationChange"), QStringLiteral("PRAGMA user_version = 1")}
            << 1;
    }

    void restoreBringsEarlierVersionUpToDate()
    {
        QFETCH(QStringList, alter);
        QFETCH(int, version);
        TTestDatabase db;
        FillEveryTable(db);
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir pick;
        const QString backup = pick.filePath(QStringLiteral("old.bak"));
        QCOMPARE(BackupDatabaseFile(db.Settings().DatabaseFile, backup), EBackupResult::Done);
        AlterFile(backup, alter);
        if (QTest::currentTestFailed())
            return;
        QString why;
        // As it stands, the backup is refused with the version message; only the restored copy is
        // brought up to date.
        QVERIFY(!IsKavrelDatabaseFile(backup, &why)); // as it stands it is not this version's
        QCOMPARE(why, QStringLiteral("The file is of database version %1; this version of the program works on "
                                     "database version %2.")
                          .arg(version)
                          .arg(kSchemaVersion));
        const QStringList pickBefore = FolderFingerprint(pick.path());

        const QString config = db.Folder() + QStringLiteral("/Config.ini");
        const QString restored = RestoreDatabaseFile(backup, db.Folder(), config, kFirstRestore, &why);
        QVERIFY2(!restored.isEmpty(), qPrintable(why));
        const QString restoredFile = db.Folder() + QLatin1Char('/') + restored;

        QVERIFY2(IsKavrelDatabaseFile(restoredFile, &why), qPrintable(why));
        QCOMPARE(ScalarOf(restoredFile, QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);
        for (const QString& table : kTables) {
            const QString select = QStringLiteral("Select * From %1").arg(table);
            // For the dropped table, the statement fails on the backup and gives an empty list, so
            // this passes only if the upgraded copy's recreated table has no rows.
            QCOMPARE(FileRows(restoredFile, select), FileRows(backup, select));
        }
        // Guards against both sides being empty for a reason that has nothing to do with the data.
        QVERIFY(!FileRows(restoredFile, QStringLiteral("Select * From RoomOccupation")).isEmpty());
        QCOMPARE(FolderFingerprint(pick.path()), pickBefore);
        QCOMPARE(ReadDatabaseFileName(config), restored);
    }

    // The statistics indexes came within version 1: a file of that version
    // without them is still one of this program, and its restored copy gets
    // them, made as the creation function makes them.
    void restoreAddsStatisticsIndexes()
    {
        TTestDatabase db;
        FillEveryTable(db);
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir pick;
        const QString backup = pick.filePath(QStringLiteral("before.bak"));
        QCOMPARE(BackupDatabaseFile(db.Settings().DatabaseFile, backup), EBackupResult::Done);
        QStringList drops;
        // Dropping every statistics index while keeping the version, so the file stays one of this
        // program's and IsKavrelDatabaseFile below accepts it.
        for (const TIndexStatement& index : StatisticsIndexStatements())
            drops << QStringLiteral("Drop Index %1").arg(index.Name);
        AlterFile(backup, drops);
        if (QTest::currentTestFailed())
            return;
        const QString indexes = QStringLiteral("Select name, sql From sqlite_master Where type = 'index' Order By name");
        QString why;
        QVERIFY2(IsKavrelDatabaseFile(backup, &why), qPrintable(why));

        const QString config = db.Folder() + QStringLiteral("/Config.ini");
        const QString restored = RestoreDatabaseFile(backup, db.Folder(), config, kFirstRestore, &why);
        QVERIFY2(!restored.isEmpty(), qPrintable(why));
        const QString restoredFile = db.Folder() + QLatin1Char('/') + restored;
        // Each index's name and SQL text must equal what the creation function made in the test
        // database.
        QCOMPARE(FileRows(restoredFile, indexes), FileRows(db.Settings().DatabaseFile, indexes));
        QCOMPARE(ScalarOf(restoredFile, QStringLiteral("PRAGMA user_version")).toInt(), kSchemaVersion);
        QVERIFY2(IsKavrelDatabaseFile(restoredFile, &why), qPrintable(why));
    }

    // Database, write-ahead log, backup and restored copy are readable by the
    // database's users only, whatever the umask: the owner, or the group of a
    // folder shared through its group.
    void filesAreReadableByTheirUsersOnly_data()
    {
        QTest::addColumn<bool>("sharedByGroup");
        QTest::addColumn<int>("mode");
        QTest::newRow("folder of one account") << false << 0600;
        QTest::newRow("folder shared by a group") << true << 0660;
    }

    void filesAreReadableByTheirUsersOnly()
    {
        QFETCH(bool, sharedByGroup);
        QFETCH(int, mode);
        // No TTestDatabase here, because the database must live inside the folder whose mode is
        // under test.
        const TUmask permissive(0);
        QTemporaryDir root;
        const QString folder = MakeDatabaseFolder(root, sharedByGroup);
        QVERIFY(!folder.isEmpty());
        const QString database = folder + QStringLiteral("/BDB.mdb");
        CreateDatabase(TConnectionSettings::ForSqliteFile(database));
        {
            TMainDataModule dataModule(TConnectionSettings::ForSqliteFile(database));
            TFrameManager manager(dataModule);
            AddLookup(manager, QStringLiteral("Written through the log"));
            QVERIFY(QFileInfo::exists(database + QStringLiteral("-wal")));
            QCOMPARE(ModeOf(database), mode);
            QCOMPARE(ModeOf(database + QStringLiteral("-wal")), mode);
            QCOMPARE(ModeOf(database + QStringLiteral("-shm")), mode);

            QString why;
            const QString backup = folder + QStringLiteral("/copy.bak");
            QVERIFY2(BackupDatabaseFile(database, backup, &why) == EBackupResult::Done, qPrintable(why));
            QCOMPARE(ModeOf(backup), mode);
            // A backup follows the folder it is written to.
            const QString elsewhere = root.filePath(QStringLiteral("elsewhere.bak"));
            QVERIFY2(BackupDatabaseFile(database, elsewhere, &why) == EBackupResult::Done, qPrintable(why));
            // The temporary root is the owner's alone, so the backup there gets 0600 whatever the
            // database folder is.
            QCOMPARE(ModeOf(elsewhere), 0600);

            // Restored from that 0600 copy into the database folder, the new file still takes the
            // folder's mode.
            const QString restored =
                RestoreDatabaseFile(elsewhere, folder, folder + QStringLiteral("/Config.ini"), kFirstRestore, &why);
            QVERIFY2(!restored.isEmpty(), qPrintable(why));
            QCOMPARE(ModeOf(folder + QLatin1Char('/') + restored), mode);
        }
    }
};

// Runs the cases with a QCoreApplication and no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TBackupTest)
#include "tst_backup.moc"
