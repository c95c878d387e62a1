// The data manager on a fresh database per test case: what it stores, what it
// finds, and what it refuses.

#include "core/Clock.h"
#include "core/DatabaseError.h"
#include "core/Md5Utils.h"
#include "core/PasswordHash.h"
#include "core/tmStr.h"
#include "data/TransactionGuard.h"
#include "HotelFixture.h"
#include "ListenerLog.h"
#include "TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Collects the names of any list that offers Count() and Items(i), then sorts them so that a
// comparison does not depend on the order the data manager returned. The sort is case-sensitive,
// so {"anna", "Admin", "Bjørn"} becomes {"Admin", "Bjørn", "anna"}, because capitals sort before
// small letters.
template <class List>
QStringList NamesOf(const List& list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Items(i)->Name();
    names.sort();
    return names;
}

// Sets one property of a record by its column name.
template <class R> void SetField(R& record, const QString& column, const QVariant& value)
{
    // Finds the member by its column name in R::Fields(). The QVariant is converted to the
    // member's own type, so a NaN or infinite QVariant reaches a double field unchanged and
    // QVariant(QString()) leaves a text field null.
    for (const TField<R>& field : R::Fields()) {
        if (column != QLatin1String(field.Name))
            continue;
        if (auto text = std::get_if<QString R::*>(&field.Member))
            record.*(*text) = value.toString();
        else if (auto number = std::get_if<double R::*>(&field.Member))
            record.*(*number) = value.toDouble();
        else
            record.*(std::get<int R::*>(field.Member)) = value.toInt();
        // Only the first field whose name matches is set.
        return;
    }
    // A misspelt column in a data row stops the case with std::invalid_argument, so a row can
    // never pass just because its value was never set.
    throw std::invalid_argument("no such column: " + column.toStdString());
}

// Rows per table: what a refused save must leave as it was.
QStringList RowCounts(TTestDatabase& db)
{
    // Each entry reads "Table N" in a fixed table order, so two snapshots compare equal only if no
    // listed table gained or lost a row. The table names come from this fixed list and are the
    // only text spliced into the SQL.
    QStringList counts;
    for (const char* table : {"SysUser", "Lookup", "RoomType", "Room", "Service", "Reservation",
                              "ReservationRoomGuest", "ReservationService", "RoomOccupation"})
        counts << QStringLiteral("%1 %2").arg(
            QLatin1String(table),
            db.Scalar(QStringLiteral("Select Count(*) From %1").arg(QLatin1String(table))).toString());
    return counts;
}

QString WithNul(const char* before, const char* after)
{
    // The NUL is appended as a QChar because a C string ends at its first NUL. For example,
    // WithNul("Ann", "") is "Ann" plus U+0000, four characters, and WithNul("", "x") starts with
    // the NUL.
    return QLatin1String(before) + QChar(0) + QLatin1String(after);
}

} // namespace

// Every slot builds its own TTestDatabase, so no case sees rows that another case wrote.
class TFrameManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }
    // QtTest runs the private slots in the order they are declared. A slot with a matching _data
    // slot runs once per row that _data adds, and reads that row with QFETCH.
    void creationMakesTenTablesAndTheSystemUser();
    void creationRefusesAnExistingFile();
    void startRefusesDatabasesWithoutUsers_data();
    void startRefusesDatabasesWithoutUsers();
    void loginAndChangePassword();

    void filters_data();
    void filters();
    void existsChecksFoldEveryLetter();
    void unicodeAndQuotesRoundTrip();
    void staleSavesAreRefused_data();
    void staleSavesAreRefused();
    void freshCopySavesAfterARefusal();

    void roomTypeRateReachesItsLiveRooms();
    void deleteRefusals();

    void occupationFollowsLinesDatesAndStatus_data();
    void occupationFollowsLinesDatesAndStatus();
    void editsRewriteTheNightsThatChange_data();
    void editsRewriteTheNightsThatChange();
    void savesRefuseWhatCannotBeStored_data();
    void savesRefuseWhatCannotBeStored();
    void cancelThenConfirmWritesOccupationAgain();
    void doubleBookingIsRefusedAndWritesNothing();
    void failedSaveLeavesTheStoredReservationIntact();
    void failedNewReservationStaysNew();
    void nestedGuardsCommitOrRollBackAsOne_data();
    void nestedGuardsCommitOrRollBackAsOne();
    void deletedReservationFreesRoomsButKeepsLines();

    void reservationsByBookingDay_data();
    void reservationsByBookingDay();

    void freeRoomsForAStay();
    void chartAroundAStay();
    void chartEdges();
    void dayCountsAcrossMonthAndYearEnds_data();
    void dayCountsAcrossMonthAndYearEnds();

    void serviceReport();
    void leadTimeReport();
    void runningNumbers();
    void runningNumbersFromTwoDesks();
    void lostConnectionOpensAnewOutsideATransactionOnly();
    void saveWhileAnotherProgramWritesSaysSo();
    void otherDesksHearOfCommittedReservationChanges();
};

void TFrameManagerTest::creationMakesTenTablesAndTheSystemUser()
{
    TTestDatabase db;
    // Names are checked without case because the engine may list table names in a different case
    // from the one written here.
    const QStringList tables = db.DataModule().Database().tables();
    for (const char* table : {"SysUser", "Lookup", "RoomType", "Room", "Service", "Reservation",
                              "ReservationRoomGuest", "ReservationService", "RoomOccupation", "NameCount"})
        QVERIFY2(tables.contains(QLatin1String(table), Qt::CaseInsensitive), table);
    // The 44 stored fields and the search key the data manager keeps.
    QCOMPARE(db.OpenQueryRecord(QStringLiteral("Select * From Reservation")).count(), 45);

    TSysUserList& users = db.Manager().Users();
    QCOMPARE(users.Count(), 1);
    // The system user is created with a fixed ID and, as CheckPassword shows, with an empty
    // password that is stored only as a salted pbkdf2 digest.
    QCOMPARE(users.Items(0)->ID(), QStringLiteral("{0CB966CE-97FC-4E06-8E42-BC7946880687}"));
    QCOMPARE(users.Items(0)->Name(), QStringLiteral("Admin"));
    QCOMPARE(users.Items(0)->RoleID(), int(RoleMaintainer));
    QCOMPARE(CheckPassword(QString(), users.Items(0)->Password()), EPasswordCheck::Right);
    QVERIFY2(users.Items(0)->Password().startsWith(QLatin1String("pbkdf2-sha256$")), "a salted digest");

    TLookupList payMethods;
    db.Manager().GetLookups(payMethods, LookupPayMethod);
    // Creation also seeds the pay methods, at least two of them, and "Cash" is one.
    QVERIFY(payMethods.Count() >= 2);
    QVERIFY(!payMethods.IDOfName(QStringLiteral("Cash")).isEmpty());
}

void TFrameManagerTest::creationRefusesAnExistingFile()
{
    TTestDatabase db;
    // The first IncNameCount hands out 1 and leaves the stored Count at 2, as runningNumbers
    // shows. Reading 2 back after the refused creation proves that the existing table was neither
    // dropped nor reset.
    db.Manager().IncNameCount(QStringLiteral("Reservation"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, CreateDatabase(db.Settings()));
    // The database that was there is untouched.
    QCOMPARE(db.Scalar(QStringLiteral("Select Count From NameCount")).toInt(), 2);
}

void TFrameManagerTest::startRefusesDatabasesWithoutUsers_data()
{
    QTest::addColumn<QString>("kind");
    // Three ways a start can fail: no file at all, a file of 4096 'x' bytes that is no database,
    // and a valid database whose only user was deleted.
    QTest::newRow("missing file") << "missing";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("every user deleted") << "nousers";
}

void TFrameManagerTest::startRefusesDatabasesWithoutUsers()
{
    QFETCH(QString, kind);
    // These cases build an embedded SQLite file under a temporary folder, which has no meaning
    // against the server.
    if (TestOnPostgres())
        QSKIP("a database file of the embedded engine");
    QTemporaryDir folder;
    // The folder, and any file written into it, is removed when the QTemporaryDir leaves scope at
    // the end of the case.
    const QString file = folder.filePath(QStringLiteral("BDB.mdb"));
    const TConnectionSettings settings = TConnectionSettings::ForSqliteFile(file);
    if (kind == QLatin1String("garbage")) {
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    } else if (kind == QLatin1String("nousers")) {
        // This module and manager are destroyed when the block ends, before the module that is
        // tested below opens the same file.
        CreateDatabase(settings);
        TMainDataModule dataModule(settings);
        TFrameManager manager(dataModule);
        // Items(0) is the seeded system user, the only one, so the database is left with no user
        // at all.
        manager.DeleteUser(manager.Users().Items(0)->ID());
    }
    TMainDataModule dataModule(settings);
    try {
        // The TFrameManager constructor is what refuses. It reports the same "database error" text
        // for all three kinds, so the test does not tell them apart.
        TFrameManager manager(dataModule);
        QFAIL("the data manager started without a user");
    } catch (const EDatabaseError& error) {
        QCOMPARE(error.Message(), QStringLiteral("database error"));
    }
    // A missing database is never created as a side effect.
    if (kind == QLatin1String("missing"))
        QVERIFY(!QFile::exists(file));
}

void TFrameManagerTest::loginAndChangePassword()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const QString admin = m.Users().Items(0)->ID();

    // A wrong password returns empty text and leaves CurrentUser without an ID, so a failed login
    // leaves no session behind.
    QCOMPARE(m.Login(admin, QStringLiteral("x")), QString());
    QVERIFY(m.CurrentUser().ID().isEmpty());
    // Text shaped like an SQL condition, given as the user ID, matches no user.
    QCOMPARE(m.Login(QStringLiteral("' Or '1'='1"), QString()), QString());
    QCOMPARE(m.Login(admin, QString()), admin);
    QCOMPARE(m.CurrentUser().Name(), QStringLiteral("Admin"));

    // ChangePassword checks the old password first: the admin's is still empty, so "wrong" is
    // refused with an exception.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m.ChangePassword(QStringLiteral("wrong"), QStringLiteral("n")));
    const QString quoted = QStringLiteral("it's \"mine\" ünï");
    // The new password holds a single quote, double quotes and non-ASCII letters, to show that
    // they survive storage and comparison.
    m.ChangePassword(QString(), quoted);

    // The next start needs the new password; the running session is unaffected.
    auto desk = db.NewConnection();
    // A second connection and a fresh manager see the stored password as it is now. The first
    // manager stays logged in.
    TFrameManager next(*desk);
    QCOMPARE(next.Login(admin, QString()), QString());
    QCOMPARE(next.Login(admin, quoted), admin);

    // A user who is not available (Status 0) still logs in.
    TSysUser clerk;
    clerk.SetName(QStringLiteral("Clerk"));
    // The clerk's password is handed over as the MD5 hex digest of empty text, and the login below
    // with empty text still succeeds for that form.
    clerk.SetPassword(MD5Hex(QString()));
    clerk.SetStatus(UserUnavailable);
    // SaveUser gives the new clerk its ID, which the login below relies on.
    m.SaveUser(clerk);
    QCOMPARE(next.Login(clerk.ID(), QString()), clerk.ID());
}

void TFrameManagerTest::filters_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");

    // Users: names that begin with the filter, which is not trimmed.
    QTest::newRow("users prefix") << "users" << "a" << QStringList{"Admin", "anna"};
    // The users' filter is not trimmed, so a single blank is a prefix that no name starts with.
    QTest::newRow("users blank prefix matches none") << "users" << " " << QStringList{};
    // The filter's own % works as a wildcard before the added one, so "%n" finds every name that
    // contains an n, whatever its case.
    QTest::newRow("users wildcard") << "users" << "%n" << QStringList{"Admin", "anna", "Bjørn"};
    QTest::newRow("users empty lists all") << "users" << "" << QStringList{"Admin", "Bjørn", "anna"};
    // Room types: names that contain the trimmed filter.
    QTest::newRow("types contain") << "types" << " ou " << QStringList{"Double"};
    // Blanks trim to nothing and list every live type. Attic is left out of the comparison in
    // filters(), so these lists need not name it.
    QTest::newRow("types blanks list all") << "types" << "   " << QStringList{"100% Comfort", "Double", "Family Suite", "Élite"};
    // Case folding covers accented capitals too: "éLI" finds "Élite".
    QTest::newRow("types accent folds") << "types" << "éLI" << QStringList{"Élite"};
    // % is not escaped, so it matches every type and not only "100% Comfort".
    QTest::newRow("types percent is a wildcard") << "types" << "%" << QStringList{"100% Comfort", "Double", "Family Suite", "Élite"};
    // _ stands for any single character, so "D_uble" finds "Double".
    QTest::newRow("types underscore is a wildcard") << "types" << "D_uble" << QStringList{"Double"};
    // A lone quote in the filter finds nothing and does not break the statement.
    QTest::newRow("types quote") << "types" << "o'" << QStringList{};
    // Services: name or type contains the trimmed filter.
    QTest::newRow("services by name") << "services" << "break" << QStringList{"Breakfast"};
    // Ironing's service type is set to Laundry in filters(), so it is found by its type alone.
    QTest::newRow("services by type") << "services" << "laund" << QStringList{"Ironing"};
    QTest::newRow("services quote") << "services" << "chef's" << QStringList{"Chef's table"};
    // Rooms: the whole text, no wildcard added.
    QTest::newRow("rooms exact name") << "rooms" << "101" << QStringList{"101"};
    QTest::newRow("rooms blanks list all") << "rooms" << "   " << QStringList{"101", "1010", "Dachzimmer"};
    // A room is also found by its type's name, here without regard to case.
    QTest::newRow("rooms by type name") << "rooms" << "double" << QStringList{"101", "1010"};
    // The room filter gets no wildcard of its own, so the % written in the filter is what finds
    // 1010.
    QTest::newRow("rooms with wildcard") << "rooms" << "101%" << QStringList{"101", "1010"};
}

void TFrameManagerTest::filters()
{
    QFETCH(QString, what);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);

    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    // Together with the seeded Admin, these give three users, two of them with small or non-ASCII
    // letters.
    for (const char* name : {"anna", "Bjørn"}) {
        TSysUser user;
        user.SetName(QString::fromUtf8(name));
        m.SaveUser(user);
    }
    const TRoomType dbl = hotel.RoomType(QStringLiteral("Double"), 90);
    hotel.RoomType(QStringLiteral("Family Suite"), 150);
    hotel.RoomType(QStringLiteral("Élite"), 300);
    hotel.RoomType(QStringLiteral("100% Comfort"), 70);
    // A deleted type whose name contains "Double" and "ou" shows that the filters skip deleted
    // rows.
    const TRoomType deleted = hotel.RoomType(QStringLiteral("Doublet"), 50);
    QVERIFY(m.DeleteRoomType(deleted.ID()));
    hotel.Room(QStringLiteral("101"), dbl);
    hotel.Room(QStringLiteral("1010"), dbl);
    // Attic exists only to give Dachzimmer a type, and the types' results drop it at the next
    // step.
    hotel.Room(QStringLiteral("Dachzimmer"), hotel.RoomType(QStringLiteral("Attic"), 40));
    hotel.Service(QStringLiteral("Breakfast"), 12);
    TService ironing = hotel.Service(QStringLiteral("Ironing"), 5);
    // The service is saved a second time with its type changed, so the filter finds it through the
    // stored type.
    ironing.SetServiceType(QStringLiteral("Laundry"));
    m.SaveService(ironing);
    hotel.Service(QStringLiteral("Chef's table"), 80);

    QStringList found;
    if (what == QLatin1String("users")) {
        TSysUserList list;
        m.GetUsers(list, filter);
        found = NamesOf(list);
    } else if (what == QLatin1String("types")) {
        TRoomTypeList list;
        m.GetRoomTypes(list, filter);
        found = NamesOf(list);
        found.removeAll(QStringLiteral("Attic"));
    } else if (what == QLatin1String("services")) {
        TServiceList list;
        m.GetServices(list, filter);
        found = NamesOf(list);
    } else {
        TRoomList list;
        m.GetRooms(list, filter);
        found = NamesOf(list);
    }
    // The expected names are sorted the same way as in NamesOf, so each data row may list them in
    // any order.
    expected.sort();
    QCOMPARE(found, expected);
}

void TFrameManagerTest::existsChecksFoldEveryLetter()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType ecole = hotel.RoomType(QStringLiteral("École"), 80);

    QVERIFY(m.RoomTypeExists(QString(), QStringLiteral("école")));
    QVERIFY(m.RoomTypeExists(QString(), QStringLiteral("ÉCOLE")));
    QVERIFY(!m.RoomTypeExists(ecole.ID(), QStringLiteral("école"))); // its own row does not count
    QVERIFY(!m.RoomTypeExists(QString(), QStringLiteral("Ecole")));  // an accent is a different letter
    QVERIFY(!m.RoomTypeExists(QString(), QStringLiteral("Éc%")));    // names are compared whole

    TLookup pay;
    pay.SetLookupID(LookupPayMethod);
    pay.SetName(QStringLiteral("Gift Voucher"));
    m.SaveLookup(pay);
    // Lookups are checked within their own LookupID: the same name under LookupServiceType is
    // free.
    QVERIFY(m.LookupExists(QString(), LookupPayMethod, QStringLiteral("gift voucher")));
    QVERIFY(!m.LookupExists(QString(), LookupServiceType, QStringLiteral("gift voucher")));

    const TRoom room = hotel.Room(QStringLiteral("O'Hara"), ecole);
    // A quote in a name passes through the check, which also folds case.
    QVERIFY(m.RoomExists(QString(), QStringLiteral("o'hara")));
    QVERIFY(m.UserExists(QString(), QStringLiteral("ADMIN")));
    hotel.Service(QStringLiteral("Spa"), 30);
    QVERIFY(m.ServiceExists(QString(), QStringLiteral("SPA")));

    // Deleted rows do not count: the name is free again.
    QVERIFY(m.DeleteRoom(room.ID()));
    QVERIFY(!m.RoomExists(QString(), QStringLiteral("O'Hara")));
}

void TFrameManagerTest::unicodeAndQuotesRoundTrip()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const QString name = QStringLiteral("Chambre d'hôte «Été» 100% _日本_");
    const TRoomType type = hotel.RoomType(name, 99.5);
    TRoom room = hotel.Room(QStringLiteral("Zimmer Ä"), type);
    // The description holds a newline, CR LF, single and double quotes, and must come back byte
    // for byte.
    room.SetDescription(QStringLiteral("Line one\nLine 'two'\r\n\"three\""));
    m.SaveRoom(room);

    TRoomTypeList types;
    m.GetRoomTypes(types, QString());
    QCOMPARE(types.Count(), 1);
    QCOMPARE(types.Items(0)->Name(), name);
    QCOMPARE(types.Items(0)->Rate(), 99.5);
    // The stamp the save writes reads back as text in the form yyyy-MM-dd HH:mm:ss.
    QVERIFY(QDateTime::fromString(types.Items(0)->UpdateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());

    TRoomList rooms;
    // The room filter compares the whole name, but without case, so "zimmer ä" finds "Zimmer Ä".
    m.GetRooms(rooms, QStringLiteral("zimmer ä"));
    QCOMPARE(rooms.Count(), 1);
    QCOMPARE(rooms.Items(0)->Description(), room.Description());
    // A room read back carries its type's name as stored on the room.
    QCOMPARE(rooms.Items(0)->RoomType(), name);
}

void TFrameManagerTest::staleSavesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("deleteFirst");
    const QStringList kinds{QStringLiteral("reservation"), QStringLiteral("room type"), QStringLiteral("room"),
                            QStringLiteral("service"), QStringLiteral("user")};
    for (const QString& kind : kinds) {
        if (kind != QLatin1String("user")) // users carry no stamp to compare
            QTest::newRow(qPrintable(kind + QStringLiteral(" changed elsewhere"))) << kind << false;
        // Every kind gets a "deleted elsewhere" row, and all but users a "changed elsewhere" row:
        // 5 × 2 − 1 = 9 rows.
        QTest::newRow(qPrintable(kind + QStringLiteral(" deleted elsewhere"))) << kind << true;
    }
}

// Two desks open one record; the other desk saves (or deletes) it first. This
// desk's save must not overwrite that change or bring the record back: it is
// refused, names what happened, writes nothing, and leaves this desk's copy
// as it was so that it can be read anew.
void TFrameManagerTest::staleSavesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(bool, deleteFirst);
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    TRoomType type = hotel.RoomType(QStringLiteral("Double"), 90);
    TRoom room = hotel.Room(QStringLiteral("101"), type);
    TService service = hotel.Service(QStringLiteral("Minibar"), 7);
    // The stay lies in 2030, so that no other date in the case collides with its nights.
    TReservation reservation = hotel.Book({room}, QDate(2030, 1, 1), QDate(2030, 1, 3), StatusConfirmed, QStringLiteral("Ann"));
    TSysUser user;
    user.SetName(QStringLiteral("Joan"));
    user.SetPassword(HashPassword(QString()));
    m.SaveUser(user);

    // This desk's copy, read before the other desk's change.
    TReservation mine = reservation;
    TRoomType myType = type;
    TRoom myRoom = room;
    TService myService = service;
    TSysUser myUser;
    myUser.CopyFrom(user);

    // The other desk saves or deletes (in the same second as this desk's
    // save, so the stamps alone could not tell them apart).
    QString table;
    QString id;
    if (kind == QLatin1String("reservation")) {
        // The comma operator sets both the table and the ID in one statement.
        table = QStringLiteral("Reservation"), id = reservation.ID();
        if (deleteFirst)
            m.DeleteReservation(id);
        else {
            reservation.SetFirstName(QStringLiteral("Anna"));
            hotel.Save(reservation, {room}, QStringLiteral("Anna"));
        }
    } else if (kind == QLatin1String("room type")) {
        table = QStringLiteral("RoomType"), id = type.ID();
        // A room type can be deleted only once no live room uses it, and a room only once nothing
        // occupies it (see deleteRefusals), so the reservation, the room and then the type are
        // deleted in that order.
        if (deleteFirst) {
            m.DeleteReservation(reservation.ID());
            QVERIFY(m.DeleteRoom(room.ID()));
            QVERIFY(m.DeleteRoomType(id));
        } else {
            type.SetRate(95);
            m.SaveRoomType(type);
        }
    } else if (kind == QLatin1String("room")) {
        table = QStringLiteral("Room"), id = room.ID();
        if (deleteFirst) {
            m.DeleteReservation(reservation.ID());
            QVERIFY(m.DeleteRoom(id));
        } else {
            room.SetRate(80);
            m.SaveRoom(room);
        }
    } else if (kind == QLatin1String("service")) {
        table = QStringLiteral("Service"), id = service.ID();
        if (deleteFirst)
            m.DeleteService(id);
        else {
            service.SetRate(8);
            m.SaveService(service);
        }
    } else {
        table = QStringLiteral("SysUser"), id = user.ID();
        // Users are only ever deleted elsewhere, as their rows have no stamp to compare.
        m.DeleteUser(id);
    }
    // The table's rows as the other desk left them: the refused save must leave them exactly so.
    const QString rowsBefore = db.RowsOf(table);

    // When this desk saves its copy
    QString openedAt;
    try {
        if (kind == QLatin1String("reservation")) {
            openedAt = mine.UpdateTime();
            mine.SetFirstName(QStringLiteral("Annie"));
            TReservationRoomGuestList lines;
            // The reservation is saved with a new line list of room 101 for Annie and no services,
            // the way the editor saves.
            lines.Add(THotel::Line(room, QStringLiteral("Annie")));
            TReservationServiceList services;
            m.SaveReservationWithLines(mine, lines, services);
        } else if (kind == QLatin1String("room type")) {
            openedAt = myType.UpdateTime();
            myType.SetRate(99);
            m.SaveRoomType(myType);
        } else if (kind == QLatin1String("room")) {
            openedAt = myRoom.UpdateTime();
            myRoom.SetRate(99);
            m.SaveRoom(myRoom);
        } else if (kind == QLatin1String("service")) {
            openedAt = myService.UpdateTime();
            myService.SetRate(99);
            m.SaveService(myService);
        } else {
            myUser.SetName(QStringLiteral("Joan Smith"));
            m.SaveUser(myUser);
        }
        // Reached only if the save above returned without a refusal.
        QFAIL("a stale save was accepted");
    } catch (const EChangedElsewhere& refusal) {
        // Then it is refused with what happened
        QCOMPARE(refusal.Deleted(), deleteFirst);
        // The changed-elsewhere message goes on with "(at " and a time stamp, so only its opening
        // is compared.
        const QString expected = deleteFirst ? QStringLiteral("This %1 was deleted at another desk").arg(kind)
                                             : QStringLiteral("This %1 was changed at another desk (at ").arg(kind);
        QVERIFY2(refusal.Message().startsWith(expected), qPrintable(refusal.Message()));
    }
    // and nothing of it is written
    QCOMPARE(db.RowsOf(table), rowsBefore);
    // The record is live (IsDelete = 0) only in the changed case, which proves that the refused
    // save did not bring a deleted one back.
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From %1 Where ID = ? And IsDelete = 0").arg(table), {id})
                 .toInt(),
             deleteFirst ? 0 : 1);
    // and this desk's copy keeps the stamp it was read with
    if (kind == QLatin1String("reservation"))
        QCOMPARE(mine.UpdateTime(), openedAt);
    else if (kind == QLatin1String("service"))
        QCOMPARE(myService.UpdateTime(), openedAt);
}

void TFrameManagerTest::freshCopySavesAfterARefusal()
{
    // A desk refused for a stale copy reads the record anew and saves: that
    // works, and a second save of the same copy in the same second works too.
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    TService service = hotel.Service(QStringLiteral("Minibar"), 7);
    TService mine = service;
    service.SetRate(8);
    m.SaveService(service);
    // mine still holds the stamp from before the rate of 8 was saved, so it is refused.
    QVERIFY_THROWS_EXCEPTION(EChangedElsewhere, m.SaveService(mine));

    TServiceList fresh;
    m.GetServices(fresh, QString());
    // CopyFrom the freshly read row gives mine the current stamp and values.
    mine.CopyFrom(*fresh.Items(0));
    mine.SetRate(9);
    m.SaveService(mine);
    mine.SetRate(10);
    // The second save in the same second passes, so each save must leave the copy holding the
    // stamp it wrote.
    m.SaveService(mine);
    QCOMPARE(db.Scalar(QStringLiteral("Select Rate From Service Where ID = ?"), {service.ID()}).toDouble(), 10.0);
    // the first desk's copy is stale now
    service.SetRate(11);
    // service still holds the stamp from before mine's two saves.
    QVERIFY_THROWS_EXCEPTION(EChangedElsewhere, m.SaveService(service));
}

void TFrameManagerTest::roomTypeRateReachesItsLiveRooms()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom a = hotel.Room(QStringLiteral("A"), type);
    const TRoom b = hotel.Room(QStringLiteral("B"), type);
    const TRoom other = hotel.Room(QStringLiteral("C"), hotel.RoomType(QStringLiteral("Other"), 50));
    // b is deleted before the type changes, to show that deleted rooms are left out of the update.
    QVERIFY(m.DeleteRoom(b.ID()));

    type.SetName(QStringLiteral("Standard Plus"));
    // With three decimals the stored type keeps 85.556, while its live rooms read 85.56.
    type.SetRate(85.556);
    m.SaveRoomType(type);

    auto rate = [&](const QString& id) {
        return db.Scalar(QStringLiteral("Select Rate From Room Where ID = ?"), {id}).toDouble();
    };
    QCOMPARE(db.Scalar(QStringLiteral("Select Rate From RoomType Where ID = ?"), {type.ID()}).toDouble(), 85.556);
    QCOMPARE(rate(a.ID()), 85.56);
    QCOMPARE(rate(b.ID()), 80.0);   // deleted rooms keep theirs
    QCOMPARE(rate(other.ID()), 50.0);
    // The room keeps the type name it was saved with.
    QCOMPARE(db.Scalar(QStringLiteral("Select RoomType From Room Where ID = ?"), {a.ID()}).toString(),
             QStringLiteral("Standard"));
}

void TFrameManagerTest::deleteRefusals()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom booked = hotel.Room(QStringLiteral("101"), type);
    const TRoom cancelledOnly = hotel.Room(QStringLiteral("102"), type);
    hotel.Book({booked}, QDate(2024, 5, 1), QDate(2024, 5, 3));
    hotel.Book({cancelledOnly}, QDate(2024, 5, 1), QDate(2024, 5, 3), StatusCancel);

    // The deleted room type still lists as one type: a refused delete leaves it in place.
    QVERIFY(!m.DeleteRoomType(type.ID())); // live rooms use it
    QVERIFY(!m.DeleteRoom(booked.ID()));   // booked, even in the past
    // A room held only by a cancelled reservation has no nights, so it can be deleted.
    QVERIFY(m.DeleteRoom(cancelledOnly.ID()));
    // Room 101 is still live, so HasRooms stays true.
    QVERIFY(m.HasRooms());

    TRoomTypeList types;
    m.GetRoomTypes(types, QString());
    QCOMPARE(types.Count(), 1);

    // Once its rooms are gone the type can go too.
    const TRoomType spare = hotel.RoomType(QStringLiteral("Spare"), 10);
    const TRoom spareRoom = hotel.Room(QStringLiteral("S1"), spare);
    QVERIFY(m.DeleteRoom(spareRoom.ID()));
    QVERIFY(m.DeleteRoomType(spare.ID()));
}

void TFrameManagerTest::occupationFollowsLinesDatesAndStatus_data()
{
    QTest::addColumn<QDate>("checkIn");
    QTest::addColumn<QDate>("checkOut");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("nights"); // per room

    // Nights run from check-in up to, but not including, check-out: 1 to 4 May holds 1, 2 and 3
    // May in each room.
    QTest::newRow("three nights") << QDate(2024, 5, 1) << QDate(2024, 5, 4) << int(StatusConfirmed)
                                  << QStringList{"2024-05-01", "2024-05-02", "2024-05-03"};
    // 31 December to 2 January holds the two nights on either side of the year end.
    QTest::newRow("across a year end") << QDate(2024, 12, 31) << QDate(2025, 1, 2) << int(StatusCheckIn)
                                       << QStringList{"2024-12-31", "2025-01-01"};
    // A stay that holds nights needs a check-out after its check-in (see
    // savesRefuseWhatCannotBeStored); a cancelled one holds none.
    QTest::newRow("cancelled, check-out before check-in")
        << QDate(2024, 5, 4) << QDate(2024, 5, 1) << int(StatusCancel) << QStringList{};
    QTest::newRow("cancelled") << QDate(2024, 5, 1) << QDate(2024, 5, 4) << int(StatusCancel) << QStringList{};
    // A no-show keeps its nights: 1 to 2 May holds one night.
    QTest::newRow("no show still holds") << QDate(2024, 5, 1) << QDate(2024, 5, 2) << int(StatusNoShow)
                                         << QStringList{"2024-05-01"};
}

void TFrameManagerTest::occupationFollowsLinesDatesAndStatus()
{
    QFETCH(QDate, checkIn);
    QFETCH(QDate, checkOut);
    QFETCH(int, status);
    QFETCH(QStringList, nights);

    TTestDatabase db;
    THotel hotel(db.Manager());
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom a = hotel.Room(QStringLiteral("101"), type);
    const TRoom b = hotel.Room(QStringLiteral("102"), type);
    // The guest name holds a quote, so the nights' GuestName checks quoting as well.
    const TReservation r = hotel.Book({a, b}, checkIn, checkOut, status, QStringLiteral("O'Neil"));

    for (const TRoom& room : {a, b}) {
        // One query per room, ordered by BookTime, so that the nights compare in date order with
        // the data row.
        QSqlQuery query = db.Manager().OpenQuery(
            QStringLiteral("Select BookTime, GuestName, Rate From RoomOccupation Where RoomID = ? And ReservationID = ? "
                           "Order By BookTime"),
            {room.ID(), r.ID()});
        QStringList stored;
        while (query.next()) {
            // left(10) keeps only the date, whether BookTime reads as a plain date or with a time.
            stored << query.value(0).toString().left(10);
            QCOMPARE(query.value(1).toString(), QStringLiteral("O'Neil"));
            // Each night carries the room's rate, which comes from its type (80).
            QCOMPARE(query.value(2).toDouble(), 80.0);
        }
        QCOMPARE(stored, nights);
    }
    // The lines are stored whatever the dates.
    TReservationRoomGuestList lines;
    db.Manager().GetReservationRoomGuests(lines, r.ID());
    // Both lines are stored even when the status or the dates give no nights at all.
    QCOMPARE(lines.Count(), 2);
    QCOMPARE(lines.Items(0)->ReservationID(), r.ID());
}

void TFrameManagerTest::editsRewriteTheNightsThatChange_data()
{
    QTest::addColumn<QDate>("checkIn");
    QTest::addColumn<QDate>("checkOut");
    QTest::addColumn<QStringList>("rooms");
    QTest::addColumn<QString>("guest");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QStringList>("nights"); // "room night guest rate"

    // Booked first: rooms 101 and 102 from 1 to 4 May, guest Old at 80.
    const auto nights = [](const QStringList& rooms, const QDate& from, const QDate& to,
                           const QString& what) {
        QStringList all;
        for (const QString& room : rooms) {
            for (QDate night = from; night < to; night = night.addDays(1))
                all << QStringLiteral("%1 %2 %3").arg(room, THotel::Day(night), what);
        }
        return all;
    };
    const QStringList both{"101", "102"};
    // Saving with nothing changed must leave the six nights exactly as booked.
    QTest::newRow("saved unchanged") << QDate(2024, 5, 1) << QDate(2024, 5, 4) << both << "Old" << 80.0
                                     << nights(both, QDate(2024, 5, 1), QDate(2024, 5, 4), "Old 80");
    QTest::newRow("a day later, another guest")
        << QDate(2024, 5, 2) << QDate(2024, 5, 5) << both << "New" << 80.0
        << nights(both, QDate(2024, 5, 2), QDate(2024, 5, 5), "New 80");
    QTest::newRow("a night shorter") << QDate(2024, 5, 1) << QDate(2024, 5, 3) << both << "Old" << 80.0
                                     << nights(both, QDate(2024, 5, 1), QDate(2024, 5, 3), "Old 80");
    QTest::newRow("a new rate only") << QDate(2024, 5, 1) << QDate(2024, 5, 4) << both << "Old" << 95.5
                                     << nights(both, QDate(2024, 5, 1), QDate(2024, 5, 4), "Old 95.5");
    // The lines list 103 before 101, while the expected nights list 101 first. Sorting the stored
    // entries makes the order irrelevant.
    QTest::newRow("room 102 swapped for 103")
        << QDate(2024, 5, 1) << QDate(2024, 5, 4) << QStringList{"103", "101"} << "Old" << 80.0
        << nights({"101", "103"}, QDate(2024, 5, 1), QDate(2024, 5, 4), "Old 80");
}

// The editor's OK on a booked stay: whatever changed, the stored nights are
// the stay's, each with its line's guest and rate.
void TFrameManagerTest::editsRewriteTheNightsThatChange()
{
    QFETCH(QDate, checkIn);
    QFETCH(QDate, checkOut);
    QFETCH(QStringList, rooms);
    QFETCH(QString, guest);
    QFETCH(double, rate);
    QFETCH(QStringList, nights);

    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    // Maps each room name to its room, so a data row can name rooms and the stored RoomID can be
    // turned back into a name.
    QHash<QString, TRoom> byName;
    for (const char* name : {"101", "102", "103"})
        byName.insert(QLatin1String(name), hotel.Room(QLatin1String(name), type));
    // The starting state every row edits: 101 and 102 from 1 to 4 May for Old at the type's rate
    // of 80.
    TReservation r = hotel.Book({byName["101"], byName["102"]}, QDate(2024, 5, 1), QDate(2024, 5, 4),
                                StatusConfirmed, QStringLiteral("Old"));

    r.SetCheckInDate(THotel::Day(checkIn));
    r.SetCheckOutDate(THotel::Day(checkOut));
    TReservationRoomGuestList lines;
    for (const QString& room : rooms) {
        lines.Add(THotel::Line(byName[room], guest));
        // The rate is set on the line that was just added, the last one in the list.
        lines.Items(lines.Count() - 1)->SetRate(rate);
    }
    TReservationServiceList noServices;
    m.SaveReservationWithLines(r, lines, noServices);

    // DateTimeText wraps BookTime in the dialect's expression so that both engines hand it back as
    // text, of which only the date is kept.
    QSqlQuery query =
        m.OpenQuery(QStringLiteral("Select RoomID, %1, GuestName, Rate From RoomOccupation "
                                   "Where ReservationID = ?")
                        .arg(db.DataModule().Dialect().DateTimeText(QStringLiteral("BookTime"))),
                    {r.ID()});
    QStringList stored;
    while (query.next()) {
        QString room;
        for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
            if (it.value().ID() == query.value(0).toString())
                room = it.key();
        }
        stored << QStringLiteral("%1 %2 %3 %4")
                      .arg(room, query.value(1).toString().left(10), query.value(2).toString())
                      .arg(query.value(3).toDouble());
    }
    stored.sort();
    QCOMPARE(stored, nights);
}

void TFrameManagerTest::savesRefuseWhatCannotBeStored_data()
{
    QTest::addColumn<QString>("kind"); // what is saved
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");

    const QVariant nan(qQNaN());
    const QVariant inf(qInf());
    // The common ending of every message that refuses a NUL character.
    const QString nul = QStringLiteral(" holds a NUL character, which cannot be stored.");
    // The editor's save of reservation R0001: room 101 from 1 to 3 January
    // 2030, breakfast on the 2nd; one value made wrong.
    QTest::newRow("empty check-in") << "reservation"
                                    << "CheckInDate" << QVariant(QString())
                                    << "Check-in of reservation R0001 is not a date.";
    QTest::newRow("check-in on 30 February")
        << "reservation"
        << "CheckInDate" << QVariant("2030-02-30") << "Check-in of reservation R0001 is not a date.";
    QTest::newRow("check-in at the 25th hour")
        << "reservation"
        << "CheckInDate" << QVariant("2030-01-01 25:00:00") << "Check-in of reservation R0001 is not a date.";
    // The data manager refuses tmStr's zero-date text the same way as text that is no date at all.
    QTest::newRow("check-in on the date 0")
        << "reservation"
        << "CheckInDate" << QVariant(tmStr::ZeroDateText) << "Check-in of reservation R0001 is not a date.";
    QTest::newRow("check-out in words")
        << "reservation"
        << "CheckOutDate" << QVariant("next week") << "Check-out of reservation R0001 is not a date.";
    // A check-out on the check-in day gives zero nights, so it is refused, like one before
    // check-in.
    QTest::newRow("check-out equals check-in") << "reservation"
                                               << "CheckOutDate" << QVariant("2030-01-01")
                                               << "Check-out of reservation R0001 is not after its check-in.";
    QTest::newRow("check-out before check-in") << "reservation"
                                               << "CheckOutDate" << QVariant("2029-12-30")
                                               << "Check-out of reservation R0001 is not after its check-in.";
    QTest::newRow("final total NaN") << "reservation"
                                     << "FinalTotal" << nan
                                     << "Final total of reservation R0001 is not a number.";
    QTest::newRow("paid minus infinity")
        << "reservation"
        << "Paid" << QVariant(-qInf()) << "Paid of reservation R0001 is not a number.";
    QTest::newRow("NUL in a last name")
        << "reservation"
        << "LastName" << QVariant(WithNul("O", "Neil")) << "Last name of reservation R0001" + nul;
    QTest::newRow("room line rate infinite")
        << "room line"
        << "Rate" << inf << "Rate of room 101 of reservation R0001 is not a number.";
    QTest::newRow("NUL in a line's guest")
        << "room line"
        << "GuestName" << QVariant(WithNul("Ann", "")) << "Guest name of room 101 of reservation R0001" + nul;
    // A service line is named by its service, not by the reservation's code.
    QTest::newRow("service line total NaN")
        << "service line"
        << "Total" << nan << "Total of service Breakfast of the reservation is not a number.";
    // Master data.
    QTest::newRow("room rate NaN") << "room"
                                   << "Rate" << nan << "Rate of room 102 is not a number.";
    QTest::newRow("NUL in a room's name")
        << "room"
        << "Name" << QVariant(WithNul("10", "2")) << "Name of room 102" + nul;
    QTest::newRow("room type rate infinite") << "room type"
                                             << "Rate" << inf << "Rate of room type Suite is not a number.";
    QTest::newRow("service rate NaN") << "service"
                                      << "Rate" << nan << "Rate of service Laundry is not a number.";
    QTest::newRow("NUL in a service type")
        << "service"
        << "ServiceType" << QVariant(WithNul("Clean", "ing")) << "Service type of service Laundry" + nul;
    QTest::newRow("NUL in a user's phone")
        << "user"
        << "Phone" << QVariant(WithNul("555", "1234")) << "Phone of user Clerk" + nul;
    QTest::newRow("NUL in a service type entry")
        << "service type"
        << "Description" << QVariant(WithNul("", "x")) << "Description of service type Spa" + nul;
    // Nights of room 101 added on their own, from 1 to 3 January 2030.
    QTest::newRow("nights without a check-in")
        << "nights"
        << "CheckIn" << QVariant(QDate()) << "Check-in of the stay in room 101 is not a date.";
    QTest::newRow("nights ending where they start")
        << "nights"
        << "CheckOut" << QVariant(QDate(2030, 1, 1))
        << "Check-out of the stay in room 101 is not after its check-in.";
    QTest::newRow("nights at a NaN rate") << "nights"
                                          << "Rate" << nan << "Rate of the stay in room 101 is not a number.";
    QTest::newRow("NUL in the nights' guest")
        << "nights"
        << "GuestName" << QVariant(WithNul("Bo", "")) << "Guest name of the stay in room 101" + nul;
}

// Refused by the data manager itself, on both engines, with the field named
// and nothing written: whatever an editor or an import hands it.
void TFrameManagerTest::savesRefuseWhatCannotBeStored()
{
    QFETCH(QString, kind);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, message);

    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom room = hotel.Room(QStringLiteral("101"), type);
    const TService breakfast = hotel.Service(QStringLiteral("Breakfast"), 12);
    // Row counts taken after the master data are set up, and compared once the refusal has
    // happened.
    const QStringList before = RowCounts(db);

    try {
        // The three reservation kinds share one valid save: R0001, room 101 from 1 to 3 January
        // 2030, two breakfasts on the 2nd. Only the named field of the header, the room line or
        // the service line is then made wrong.
        if (kind == QLatin1String("reservation") || kind == QLatin1String("room line") ||
            kind == QLatin1String("service line")) {
            TReservation r;
            r.SetCode(QStringLiteral("R0001"));
            r.SetStatus(StatusConfirmed);
            r.SetCheckInDate(QStringLiteral("2030-01-01"));
            r.SetCheckOutDate(QStringLiteral("2030-01-03"));
            TReservationRoomGuestList lines;
            lines.Add(THotel::Line(room, QStringLiteral("Guest")));
            TReservationServiceList services;
            services.Add(NewServiceLine(breakfast, 2, QStringLiteral("2030-01-02")));
            if (kind == QLatin1String("reservation"))
                SetField(r, field, value);
            else if (kind == QLatin1String("room line"))
                SetField(*lines.Items(0), field, value);
            else
                SetField(*services.Items(0), field, value);
            m.SaveReservationWithLines(r, lines, services);
        } else if (kind == QLatin1String("room")) {
            TRoom added;
            added.SetName(QStringLiteral("102"));
            added.SetRoomTypeID(type.ID());
            added.SetRate(80);
            SetField(added, field, value);
            m.SaveRoom(added);
        } else if (kind == QLatin1String("room type")) {
            TRoomType added;
            added.SetName(QStringLiteral("Suite"));
            SetField(added, field, value);
            m.SaveRoomType(added);
        } else if (kind == QLatin1String("service")) {
            TService added;
            added.SetName(QStringLiteral("Laundry"));
            added.SetServiceType(QStringLiteral("Cleaning"));
            SetField(added, field, value);
            m.SaveService(added);
        } else if (kind == QLatin1String("user")) {
            TSysUser added;
            added.SetName(QStringLiteral("Clerk"));
            SetField(added, field, value);
            m.SaveUser(added);
        } else if (kind == QLatin1String("service type")) {
            TLookup added;
            added.SetName(QStringLiteral("Spa"));
            added.SetLookupID(LookupServiceType);
            SetField(added, field, value);
            m.SaveLookup(added);
        } else {
            // Returns the data row's value for the parameter it names, and the valid default
            // otherwise. For field "Rate" with NaN, the call gets 1 and 3 January, guest "Guest"
            // and a NaN rate.
            const auto pick = [&](const char* name, const QVariant& otherwise) {
                return field == QLatin1String(name) ? value : otherwise;
            };
            // The nights are written for a reservation ID that is not stored, so the refusal must
            // come from the check of the values themselves.
            m.AddRoomOccupation(
                room.ID(), QStringLiteral("{RES}"), pick("CheckIn", QDate(2030, 1, 1)).toDate().startOfDay(),
                pick("CheckOut", QDate(2030, 1, 3)).toDate().startOfDay(),
                pick("GuestName", QStringLiteral("Guest")).toString(), pick("Rate", 80.0).toDouble());
        }
        QFAIL("the save was not refused");
    } catch (const EDatabaseError& error) {
        // The whole message is compared, so both the field's label and the record's name must be
        // right.
        QCOMPARE(error.Message(), message);
    }
    // No table gained or lost a row, including on the paths that write more than one table.
    QCOMPARE(RowCounts(db), before);
    QVERIFY(m.HasRooms()); // the connection goes on
}

void TFrameManagerTest::cancelThenConfirmWritesOccupationAgain()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoom room = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Standard"), 80));
    const TRoom second = hotel.Room(QStringLiteral("102"), hotel.RoomType(QStringLiteral("Twin"), 60));
    // Two rooms for the nights of 1 and 2 May give 4 occupation rows.
    TReservation r = hotel.Book({room, second}, QDate(2024, 5, 1), QDate(2024, 5, 3));
    auto occupation = [&] {
        return db.Scalar(QStringLiteral("Select Count(*) From RoomOccupation Where ReservationID = ?"), {r.ID()}).toInt();
    };
    QCOMPARE(occupation(), 4);

    // The stored lines are read first, so that the same line IDs can be saved again after the
    // status changes.
    TReservationRoomGuestList lines;
    m.GetReservationRoomGuests(lines, r.ID());
    r.SetStatus(StatusCancel);
    // The header is saved before the lines. The lines' save then finds the cancelled status and
    // writes no nights.
    m.SaveReservation(r);
    m.SaveReservationRoomGuests(lines, r);
    QCOMPARE(occupation(), 0);

    // Confirmed again with one line removed: only that room's nights come back.
    r.SetStatus(StatusConfirmed);
    // Removes the second line, room 102, from the list that is saved next.
    lines.Delete(1);
    m.SaveReservation(r);
    m.SaveReservationRoomGuests(lines, r);
    QCOMPARE(occupation(), 2);
    TReservationRoomGuestList stored;
    m.GetReservationRoomGuests(stored, r.ID());
    // Saving the list also removes the stored row of the line that is no longer in it.
    QCOMPARE(stored.Count(), 1);
    QCOMPARE(stored.Items(0)->ID(), lines.Items(0)->ID());
}

void TFrameManagerTest::doubleBookingIsRefusedAndWritesNothing()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom room = hotel.Room(QStringLiteral("101"), type);
    const TRoom free = hotel.Room(QStringLiteral("102"), type);
    // Room 101 holds the nights of 2 and 3 May.
    hotel.Book({room}, QDate(2024, 5, 2), QDate(2024, 5, 4));

    const int reservations = db.Scalar(QStringLiteral("Select Count(*) From Reservation")).toInt();
    const int nights = db.Scalar(QStringLiteral("Select Count(*) From RoomOccupation")).toInt();
    try {
        // The new stay holds the nights of 1 and 2 May in both rooms. The free room 102 comes
        // first in the list, but the message names 101 and the first night that clashes, 2 May.
        hotel.Book({free, room}, QDate(2024, 5, 1), QDate(2024, 5, 3));
        QFAIL("a room was booked twice for one night");
    } catch (const EDatabaseError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Room 101 is already booked for the night of 2024-05-02."));
    }
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From Reservation")).toInt(), reservations);
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From RoomOccupation")).toInt(), nights);
    // Only the first booking's one line is stored: the refused booking's lines went with it.
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From ReservationRoomGuest")).toInt(), 1);

    // The check-out day is free for the next guest.
    hotel.Book({room}, QDate(2024, 5, 4), QDate(2024, 5, 5));
}

void TFrameManagerTest::failedSaveLeavesTheStoredReservationIntact()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom a = hotel.Room(QStringLiteral("101"), type);
    const TRoom b = hotel.Room(QStringLiteral("102"), type);
    hotel.Book({a}, QDate(2024, 6, 1), QDate(2024, 6, 5));
    // r holds room 102 on 1 and 2 June, while room 101 is taken from 1 to 5 June.
    TReservation r = hotel.Book({b}, QDate(2024, 6, 1), QDate(2024, 6, 3), StatusConfirmed, QStringLiteral("Kept"));
    TReservationServiceList services;
    auto line = std::make_unique<TReservationService>();
    line->SetService(QStringLiteral("Breakfast"));
    line->SetQuantity(2);
    line->SetTotal(24);
    line->SetServiceTime(QStringLiteral("2024-06-01"));
    services.Add(std::move(line));
    m.SaveReservationServices(services, r.ID());
    // A known stamp is written into the row and into the copy, so any rewrite of the header would
    // show as a changed stamp.
    const QString storedStamp = QStringLiteral("2001-02-03 04:05:06");
    m.ExecuteCommand(QStringLiteral("Update Reservation Set UpdateTime = ? Where ID = ?"),
                     {db.DataModule().Dialect().DateTimeValue(tmStr::SqlTextToDateTime(storedStamp)), r.ID()});
    r.SetUpdateTime(storedStamp);

    // The editor's OK: new guest data and room 101 instead of 102 (taken).
    // The header is written before the lines fail: its change goes too.
    TReservation edited;
    edited.CopyFrom(r);
    edited.SetFirstName(QStringLiteral("Changed"));
    TReservationRoomGuestList lines;
    lines.Add(THotel::Line(a, QStringLiteral("Changed")));
    TReservationServiceList noServices;
    // Room 101 is taken, so the lines fail after the header was written, and the whole save is
    // rolled back.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m.SaveReservationWithLines(edited, lines, noServices));
    // The edited copy keeps its ID, its stored stamp and its new inputs, so the editor can save it
    // again as it is.
    QCOMPARE(edited.ID(), r.ID());
    QCOMPARE(edited.UpdateTime(), storedStamp);
    QCOMPARE(edited.FirstName(), QStringLiteral("Changed")); // the inputs stay for a second try

    TReservationList stored;
    // Both reservations are read back, and neither carries the changed first name.
    m.GetReservations(stored, QDate(2024, 4, 1), QDate(2024, 4, 1));
    QCOMPARE(stored.Count(), 2);
    for (int i = 0; i < stored.Count(); ++i)
        QVERIFY(stored.Items(i)->FirstName() != QStringLiteral("Changed"));
    TReservation reread;
    QVERIFY(m.GetReservation(reread, r.ID()));
    QCOMPARE(reread.UpdateTime(), storedStamp);
    TReservationRoomGuestList storedLines;
    m.GetReservationRoomGuests(storedLines, r.ID());
    QCOMPARE(storedLines.Count(), 1);
    QCOMPARE(storedLines.Items(0)->RoomID(), b.ID());
    TReservationServiceList storedServices;
    m.GetReservationServices(storedServices, r.ID());
    QCOMPARE(storedServices.Count(), 1);
    // Room 102's two nights, 1 and 2 June, are still stored.
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From RoomOccupation Where ReservationID = ?"), {r.ID()}).toInt(), 2);

    // The connection is usable afterwards, outside any transaction.
    QCOMPARE(db.DataModule().TransactionDepth(), 0);
    QVERIFY(m.HasRooms());
}

// A refused new reservation stays new: saved again once its room is free, it
// is stored once, under the ID of the save that worked.
void TFrameManagerTest::failedNewReservationStaysNew()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoom room = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Standard"), 80));
    // The holder takes room 101 for 1 and 2 June. The new stay from 2 to 4 June clashes on 2 June.
    const TReservation holder = hotel.Book({room}, QDate(2024, 6, 1), QDate(2024, 6, 3));

    TReservation fresh;
    fresh.SetCode(QStringLiteral("NEW"));
    fresh.SetStatus(StatusConfirmed);
    fresh.SetCheckInDate(QStringLiteral("2024-06-02"));
    fresh.SetCheckOutDate(QStringLiteral("2024-06-04"));
    fresh.SetBookTime(QStringLiteral("2024-04-01"));
    TReservationRoomGuestList lines;
    lines.Add(THotel::Line(room, QStringLiteral("Second")));
    TReservationServiceList services;
    services.Add(NewServiceLine(hotel.Service(QStringLiteral("Breakfast"), 12), 1, QStringLiteral("2024-06-02")));
    try {
        m.SaveReservationWithLines(fresh, lines, services);
        QFAIL("a room was booked twice for one night");
    } catch (const EDatabaseError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Room 101 is already booked for the night of 2024-06-02."));
    }
    // The refused save leaves the ID and the stamp empty, so the next save inserts a new row
    // instead of updating one that was never stored.
    QVERIFY(fresh.ID().isEmpty());
    QVERIFY(fresh.UpdateTime().isEmpty());
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From Reservation Where Code = 'NEW'")).toInt(), 0);
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From ReservationService")).toInt(), 0);

    m.DeleteReservation(holder.ID());
    // The same copy, lines and services, saved once the room is free: one reservation, one line,
    // one service line and the two nights of 2 and 3 June.
    m.SaveReservationWithLines(fresh, lines, services);
    QVERIFY(!fresh.ID().isEmpty());
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From Reservation Where Code = 'NEW'")).toInt(), 1);
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From ReservationRoomGuest Where ReservationID = ?"), {fresh.ID()})
                 .toInt(),
             1);
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From ReservationService Where ReservationID = ?"), {fresh.ID()})
                 .toInt(),
             1);
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From RoomOccupation Where ReservationID = ?"), {fresh.ID()}).toInt(),
             2);
}

// Guards nest on one connection: only the outermost commits, and a part that
// failed inside rolls back everything, even when its error was caught.
void TFrameManagerTest::nestedGuardsCommitOrRollBackAsOne_data()
{
    // Three rows: no failure, a failure whose error leaves the inner block, and one caught inside
    // it.
    QTest::addColumn<bool>("innerFails");
    QTest::addColumn<bool>("caughtInside");
    QTest::newRow("all parts succeed") << false << false;
    QTest::newRow("inner part fails, error passes") << true << false;
    QTest::newRow("inner part fails, error caught inside") << true << true;
}

void TFrameManagerTest::nestedGuardsCommitOrRollBackAsOne()
{
    QFETCH(bool, innerFails);
    QFETCH(bool, caughtInside);
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    TMainDataModule& module = db.DataModule();
    // Every save of a lookup runs inside whatever guard is open on this connection.
    const auto addLookup = [&](const QString& name) {
        TLookup lookup;
        lookup.SetLookupID(LookupServiceType);
        lookup.SetName(name);
        m.SaveLookup(lookup);
    };

    QString thrown;
    try {
        TTransactionGuard outer(module);
        addLookup(QStringLiteral("Outer part"));
        try {
            TTransactionGuard inner(module);
            // The inner guard raises the depth to 2 on the same connection, with no second
            // transaction of its own.
            QCOMPARE(module.TransactionDepth(), 2);
            addLookup(QStringLiteral("Inner part"));
            if (innerFails)
                m.ExecuteCommand(QStringLiteral("Insert Into NoSuchTable(ID) Values(?)"), {1});
        } catch (const EDatabaseError&) {
            // When the error is not caught inside, it leaves both guards, and the check of the
            // other desk below is skipped.
            if (!caughtInside)
                throw;
        }
        // Another desk sees nothing before the outermost guard ends.
        std::unique_ptr<TMainDataModule> otherModule = db.NewConnection();
        TFrameManager other(*otherModule);
        QVERIFY(!other.LookupExists(QString(), LookupServiceType, QStringLiteral("Outer part")));
    } catch (const EDatabaseError& error) {
        // A failure that was caught inside still rolls everything back, and the end of the outer
        // guard reports it with a message of its own.
        thrown = error.Message();
    }

    // Every row leaves the connection with no transaction open.
    QCOMPARE(module.TransactionDepth(), 0);
    if (!innerFails)
        QVERIFY2(thrown.isEmpty(), qPrintable(thrown));
    else if (caughtInside)
        QCOMPARE(thrown, QStringLiteral("The changes were not saved because a part of them failed."));
    else
        QVERIFY(thrown.contains(QLatin1String("NoSuchTable")));
    // Both parts are stored only when nothing failed. One failure removes the outer part as well.
    for (const QString& part : {QStringLiteral("Outer part"), QStringLiteral("Inner part")})
        QCOMPARE(m.LookupExists(QString(), LookupServiceType, part), !innerFails);
    // The next save runs in a transaction of its own again.
    addLookup(QStringLiteral("Afterwards"));
    QVERIFY(m.LookupExists(QString(), LookupServiceType, QStringLiteral("Afterwards")));
}

void TFrameManagerTest::deletedReservationFreesRoomsButKeepsLines()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoom room = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Standard"), 80));
    const TService breakfast = hotel.Service(QStringLiteral("Breakfast"), 12);
    const TReservation r = hotel.Book({room}, QDate(2024, 5, 1), QDate(2024, 5, 3));
    TReservationServiceList services;
    services.Add(NewServiceLine(breakfast, 2, QStringLiteral("2024-05-02")));
    m.SaveReservationServices(services, r.ID());

    // The delete removes the reservation from the lists and frees its nights, but leaves its room
    // and service lines stored.
    m.DeleteReservation(r.ID());

    TReservationList list;
    m.GetReservations(list, QDate(2024, 1, 1), QDate(2024, 12, 31));
    QCOMPARE(list.Count(), 0);
    TReservationRoomGuestList lines;
    m.GetReservationRoomGuests(lines, r.ID());
    QCOMPARE(lines.Count(), 1);
    TReservationServiceList serviceLines;
    m.GetReservationServices(serviceLines, r.ID());
    QCOMPARE(serviceLines.Count(), 1);
    QCOMPARE(serviceLines.Items(0)->ServiceTime(), QStringLiteral("2024-05-02"));
    // The room can be deleted, which shows that the deleted reservation no longer occupies it.
    QVERIFY(m.DeleteRoom(room.ID())); // no occupation left
    TReportList report;
    m.GetServiceReservationReport(report, QDate(2024, 5, 1), QDate(2024, 5, 31));
    // The deleted reservation's breakfast still counts in the service report.
    QCOMPARE(report.Count(), 1);
}

void TFrameManagerTest::reservationsByBookingDay_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("expected");

    // Booked on 2024-05-01, 2024-05-10 (and one deleted on 2024-05-05).
    QTest::newRow("range starts on a booking day") << QDate(2024, 5, 1) << QDate(2024, 5, 9) << 1;
    QTest::newRow("range ends on a booking day") << QDate(2024, 5, 2) << QDate(2024, 5, 10) << 1;
    QTest::newRow("both ends") << QDate(2024, 5, 1) << QDate(2024, 5, 10) << 2;
    QTest::newRow("one day") << QDate(2024, 5, 10) << QDate(2024, 5, 10) << 1;
    QTest::newRow("between") << QDate(2024, 5, 2) << QDate(2024, 5, 9) << 0;
    // A range whose first day comes after its last finds nothing.
    QTest::newRow("reversed") << QDate(2024, 5, 10) << QDate(2024, 5, 1) << 0;
}

void TFrameManagerTest::reservationsByBookingDay()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, expected);

    TTestDatabase db;
    THotel hotel(db.Manager());
    const TRoom room = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Standard"), 80));
    // Booking days are 1 and 10 May, plus 5 May for the reservation that is deleted and must never
    // be listed.
    hotel.Book({room}, QDate(2024, 6, 1), QDate(2024, 6, 2), StatusPending, QStringLiteral("A"), QDate(2024, 5, 1));
    hotel.Book({room}, QDate(2024, 6, 2), QDate(2024, 6, 3), StatusPending, QStringLiteral("B"), QDate(2024, 5, 10));
    const TReservation gone =
        hotel.Book({room}, QDate(2024, 6, 3), QDate(2024, 6, 4), StatusPending, QStringLiteral("C"), QDate(2024, 5, 5));
    db.Manager().DeleteReservation(gone.ID());

    TReservationList list;
    db.Manager().GetReservations(list, first, last);
    QCOMPARE(list.Count(), expected);
    for (int i = 0; i < list.Count(); ++i) {
        // BookTime is compared as text, which orders like dates because both sides are written
        // yyyy-MM-dd.
        QVERIFY(list.Items(i)->BookTime() >= THotel::Day(first));
        QCOMPARE(list.Items(i)->CheckInDate().size(), 10); // midnight reads as a plain date
    }
}

void TFrameManagerTest::freeRoomsForAStay()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom r1 = hotel.Room(QStringLiteral("R1"), type);
    const TRoom r2 = hotel.Room(QStringLiteral("R2"), type);
    const TRoom r3 = hotel.Room(QStringLiteral("R3"), type);
    const TRoom r4 = hotel.Room(QStringLiteral("R4"), type);
    const QDate d = ClockToday().addDays(30); // "3 May" of a stay 3 to 5 May
    hotel.Book({r1}, d.addDays(1), d.addDays(2));       // night of "4 May": taken
    hotel.Book({r2}, d.addDays(2), d.addDays(3));       // night of "5 May", the check-out day: free
    hotel.Book({r3}, d, d.addDays(1), StatusCancel);    // cancelled: never taken
    const TReservation own = hotel.Book({r4}, d, d.addDays(2));

    TRoomList rooms;
    // The stay from d to d+2 holds the nights of d and d+1. R1 is taken on d+1, R2 only on the
    // check-out day, R3 only by a cancelled stay and R4 by the stay itself, so R2 and R3 are free.
    m.GetRooms(rooms, QString(), QString(), d, d.addDays(2));
    QCOMPARE(NamesOf(rooms), (QStringList{"R2", "R3"}));

    // Editing the reservation that holds R4: its own nights do not count,
    // but rooms already on its lines are left out.
    TReservationRoomGuestList lines;
    lines.Add(THotel::Line(r3, QStringLiteral("x")));
    // Passing the reservation's own ID makes R4's own nights not count, while R3, already on the
    // given lines, is left out: R2 and R4.
    m.GetRooms(rooms, QString(), own.ID(), d, d.addDays(2), &lines);
    QCOMPARE(NamesOf(rooms), (QStringList{"R2", "R4"}));

    // The night a room is taken on, for the editor's change of dates.
    QCOMPARE(m.FirstTakenNight(r1.ID(), QString(), d, d.addDays(2)), d.addDays(1));
    QCOMPARE(m.FirstTakenNight(r2.ID(), QString(), d, d.addDays(2)), QDate());
    QCOMPARE(m.FirstTakenNight(r3.ID(), QString(), d, d.addDays(2)), QDate());
    // Starting a day earlier, R4 is first taken on d by its own reservation, because no ID is
    // excluded.
    QCOMPARE(m.FirstTakenNight(r4.ID(), QString(), d.addDays(-1), d.addDays(2)), d);
    QCOMPARE(m.FirstTakenNight(r4.ID(), own.ID(), d, d.addDays(2)), QDate());

    // A stay that began in the past lists every room, taken or not.
    m.GetRooms(rooms, QString(), QString(), ClockToday().addDays(-1), d.addDays(3));
    QCOMPARE(rooms.Count(), 4);
    // No dates: the plain list.
    m.GetRooms(rooms, QStringLiteral("r1"));
    QCOMPARE(NamesOf(rooms), QStringList{"R1"});
}

void TFrameManagerTest::chartAroundAStay()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom r101 = hotel.Room(QStringLiteral("101"), type);
    // Names in small and capital letters show that the chart sorts them without regard to case.
    hotel.Room(QStringLiteral("b-room"), type);
    hotel.Room(QStringLiteral("A-room"), type);
    const TReservation stay = hotel.Book({r101}, QDate(2024, 5, 1), QDate(2024, 5, 3), StatusConfirmed, QStringLiteral("Ann"));
    // The cancelled stay on 3 May holds no night, so the chart shows nothing there.
    hotel.Book({r101}, QDate(2024, 5, 3), QDate(2024, 5, 4), StatusCancel, QStringLiteral("Gone"));

    TRoomSearchList chart;
    TRoomSearchDataSource source(chart);
    // The tester checks the model's consistency while the chart list fills and changes below.
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    source.SetColumnCount(6);
    // 30 April to 4 May inclusive gives five days: index 0 is 30 April, and 1 and 2 are Ann's
    // nights.
    m.GetRoomSearch(chart, QDate(2024, 4, 30), QDate(2024, 5, 4));

    QCOMPARE(chart.Count(), 3);
    QCOMPARE(chart.Items(0)->Name(), QStringLiteral("101"));
    QCOMPARE(chart.Items(1)->Name(), QStringLiteral("A-room")); // by name, case aside
    QCOMPARE(chart.Items(2)->Name(), QStringLiteral("b-room"));
    QCOMPARE(chart.Items(0)->GuestNames(), (QStringList{"", "Ann", "Ann", "", ""}));
    QCOMPARE(chart.Items(0)->ReservationIDs().at(1), stay.ID());
    // -1 marks a day with no reservation: 30 April, 3 May (cancelled) and 4 May.
    QCOMPARE(chart.Items(0)->Statuses(), (QList<int>{-1, StatusConfirmed, StatusConfirmed, -1, -1}));

    // The chart's reservation can be read back by its ID; a deleted one cannot.
    TReservation read;
    QVERIFY(m.GetReservation(read, stay.ID()));
    QCOMPARE(read.CheckInDate(), QStringLiteral("2024-05-01"));
    m.DeleteReservation(stay.ID());
    TReservation gone;
    gone.SetCode(QStringLiteral("kept"));
    // A deleted reservation is not found, and the target keeps what it held before the call.
    QVERIFY(!m.GetReservation(gone, stay.ID()));
    QCOMPARE(gone.Code(), QStringLiteral("kept"));
    // The chart was read before the deletion and is not refreshed by it.
    QCOMPARE(chart.Items(0)->Rate(), 80.0);
    QCOMPARE(chart.Items(1)->GuestNames(), (QStringList{"", "", "", "", ""}));
    QCOMPARE(source.rowCount(), 3);
    QCOMPARE(source.data(source.index(0, 2)).toString(), QStringLiteral("Ann"));
}

void TFrameManagerTest::chartEdges()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    TRoomSearchList chart;
    // With no rooms at all, the chart has no rows.
    m.GetRoomSearch(chart, QDate(2024, 5, 1), QDate(2024, 5, 31));
    QCOMPARE(chart.Count(), 0); // no rooms

    THotel hotel(m);
    const TRoom room = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Standard"), 80));
    hotel.Book({room}, QDate(2024, 5, 1), QDate(2024, 5, 2), StatusConfirmed, QStringLiteral("One"));
    // A chart whose first and last days are the same shows that one day.
    m.GetRoomSearch(chart, QDate(2024, 5, 1), QDate(2024, 5, 1));
    QCOMPARE(chart.Count(), 1);
    QCOMPARE(chart.Items(0)->GuestNames(), QStringList{"One"});

    // A reversed range gives no rows, even though a room exists.
    m.GetRoomSearch(chart, QDate(2024, 5, 2), QDate(2024, 5, 1));
    QCOMPARE(chart.Count(), 0);

    m.GetRoomSearch(chart, QDate(2024, 1, 1), QDate(2024, 12, 31));
    QCOMPARE(chart.Items(0)->GuestNames().size(), 366);
    // 1 May 2024 is day 31 + 29 + 31 + 30 = 121 of the leap year, counting from 0.
    QCOMPARE(chart.Items(0)->GuestNames().at(121), QStringLiteral("One")); // 1 May 2024
}

// The engine's day counts behind the chart and the lead time report: whole
// calendar days between two stored moments, whatever their time of day.
void TFrameManagerTest::dayCountsAcrossMonthAndYearEnds_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<int>("days");
    const auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s));
    };
    // The same calendar day counts as 0, even at one second before midnight.
    QTest::newRow("same day, evening") << at(2024, 5, 1) << at(2024, 5, 1, 23, 59, 59) << 0;
    // One second apart, yet 2 days: 28 February to 1 March passes 29 February in 2024.
    QTest::newRow("leap day month end") << at(2024, 2, 28, 23, 59, 59) << at(2024, 3, 1) << 2;
    // In 2023 February has 28 days, so 28 February to 1 March is 1 day, whatever the hours.
    QTest::newRow("short month end") << at(2023, 2, 28, 12) << at(2023, 3, 1, 11) << 1;
    QTest::newRow("year end, late to early") << at(2025, 12, 31, 23, 30) << at(2026, 1, 1, 0, 0, 1) << 1;
    // A later `from` gives a negative count.
    QTest::newRow("backwards") << at(2026, 1, 1) << at(2025, 12, 31, 23, 59, 59) << -1;
    QTest::newRow("a leap year") << at(2024, 1, 1) << at(2025, 1, 1) << 366;
}

void TFrameManagerTest::dayCountsAcrossMonthAndYearEnds()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(int, days);
    TTestDatabase db;
    const TSqlDialect& dialect = db.DataModule().Dialect();
    // Named columns, so that the binding order does not hang on where the
    // dialect puts each side.
    const QVariant counted = db.Scalar(QStringLiteral("Select ") +
                                           dialect.DayDifference(QStringLiteral("T.A"), QStringLiteral("T.B")) +
                                           QStringLiteral(" From (Select ? As A, ? As B) T"),
                                       {dialect.DateTimeValue(from), dialect.DateTimeValue(to)});
    QCOMPARE(counted.toInt(), days);
    // The chart's day number of a moment: QDate's own count, whatever the time of day.
    for (const QDateTime& moment : {from, to}) {
        const QVariant number = db.Scalar(QStringLiteral("Select ") + dialect.DayNumber(QStringLiteral("T.A")) +
                                              QStringLiteral(" From (Select ? As A) T"),
                                          {dialect.DateTimeValue(moment)});
        // The engine's day number of a moment equals QDate's Julian day of its date, for example
        // 2024-01-01 gives QDate(2024, 1, 1).toJulianDay().
        QCOMPARE(number.toLongLong(), moment.date().toJulianDay());
    }
}

void TFrameManagerTest::serviceReport()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoom room = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Standard"), 80));
    const TService breakfast = hotel.Service(QStringLiteral("Breakfast"), 12);
    TService dinner = hotel.Service(QStringLiteral("Dinner"), 30);
    const TReservation r = hotel.Book({room}, QDate(2024, 5, 1), QDate(2024, 5, 3));
    TReservationServiceList lines;
    auto add = [&](const TService& s, int quantity, const QString& when) {
        lines.Add(NewServiceLine(s, quantity, when));
    };
    // The period is 1 to 31 May: the 1st and the evening of the 31st count, and the line of 1 June
    // does not.
    add(breakfast, 2, QStringLiteral("2024-05-01"));           // first day of the period
    add(breakfast, 1, QStringLiteral("2024-05-31 20:15:00"));  // last day, in the evening
    add(dinner, 1, QStringLiteral("2024-05-15"));
    add(dinner, 5, QStringLiteral("2024-06-01"));              // outside
    m.SaveReservationServices(lines, r.ID());
    // Dinner is deleted after its lines are saved, yet the report still lists it.
    m.DeleteService(dinner.ID()); // a deleted service keeps its row in the report

    TReportList report;
    TRoomReservationReportDataSource source(report);
    QAbstractItemModelTester tester(&source, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.GetServiceReservationReport(report, QDate(2024, 5, 1), QDate(2024, 5, 31));
    QCOMPARE(report.Count(), 2);
    QCOMPARE(report.Items(0)->RowNo(), 1);
    // Breakfast adds 2 + 1 = 3 in May and reads type Food & Beverage.
    QCOMPARE(report.Items(0)->Values().mid(0, 3), (QStringList{"Breakfast", "Food & Beverage", "3"}));
    // 3 breakfasts at 12 give 36.
    QCOMPARE(source.CellValue(0, 4).toDouble(), 36.0);
    QCOMPARE(report.Items(1)->Values().at(0), QStringLiteral("Dinner"));
    // Dinner counts only the one in May, not the five on 1 June.
    QCOMPARE(source.CellValue(1, 3).toInt(), 1);

    m.GetServiceReservationReport(report, QDate(2024, 7, 1), QDate(2024, 7, 31));
    QCOMPARE(report.Count(), 0);
}

void TFrameManagerTest::leadTimeReport()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    QList<TRoom> rooms;
    for (int i = 0; i < 6; ++i)
        rooms << hotel.Room(QStringLiteral("R%1").arg(i), type);
    // Booked on 1 May: a and b arrive on the 11th (10 days), c on the 1st (0 days), d is cancelled
    // and e deleted. f is booked on 31 May to arrive on 5 June (5 days).
    hotel.Book({rooms[0]}, QDate(2024, 5, 11), QDate(2024, 5, 12), StatusConfirmed, "a", QDate(2024, 5, 1));
    hotel.Book({rooms[1]}, QDate(2024, 5, 11), QDate(2024, 5, 13), StatusCheckOut, "b", QDate(2024, 5, 1));
    hotel.Book({rooms[2]}, QDate(2024, 5, 1), QDate(2024, 5, 2), StatusCheckIn, "c", QDate(2024, 5, 1));
    hotel.Book({rooms[3]}, QDate(2024, 5, 20), QDate(2024, 5, 21), StatusCancel, "d", QDate(2024, 5, 1));
    const TReservation gone = hotel.Book({rooms[4]}, QDate(2024, 5, 20), QDate(2024, 5, 21), StatusPending, "e",
                                         QDate(2024, 5, 1));
    m.DeleteReservation(gone.ID());
    hotel.Book({rooms[5]}, QDate(2024, 6, 5), QDate(2024, 6, 9), StatusPending, "f", QDate(2024, 5, 31));

    TReportList report;
    m.GetLeadTimeReport(report, QStringLiteral("Reservation.BookTime"), QDate(2024, 5, 1), QDate(2024, 5, 31));
    QCOMPARE(report.Count(), 3);
    // Lead time 10 comes first with two reservations, a and b. The cancelled and the deleted ones
    // are not counted.
    QCOMPARE(report.Items(0)->Values(), (QStringList{"10", "2"})); // most reservations first
    QStringList rest{report.Items(1)->Values().join(QLatin1Char('/')), report.Items(2)->Values().join(QLatin1Char('/'))};
    rest.sort();
    QCOMPARE(rest, (QStringList{"0/1", "5/1"}));

    // By departure day: only stays that end in the window; lead time still booking to arrival.
    m.GetLeadTimeReport(report, QStringLiteral("Reservation.CheckOutDate"), QDate(2024, 6, 9), QDate(2024, 6, 9));
    QCOMPARE(report.Count(), 1);
    QCOMPARE(report.Items(0)->Values(), (QStringList{"5", "1"}));

    // Text that is not a known column is refused before anything runs.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, m.GetLeadTimeReport(report, QStringLiteral("1=1; Drop Table Room"),
                                                                 QDate(2024, 5, 1), QDate(2024, 5, 31)));
    QCOMPARE(report.Count(), 1); // a failed report leaves the list as it was
}

void TFrameManagerTest::runningNumbers()
{
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    // The first number handed out is 1, while the stored Count becomes 2, the next one to hand
    // out.
    QCOMPARE(m.IncNameCount(QStringLiteral("Reservation")), 1);
    QCOMPARE(db.Scalar(QStringLiteral("Select Count From NameCount Where Name = 'Reservation'")).toInt(), 2);
    QCOMPARE(m.IncNameCount(QStringLiteral("Reservation")), 2);
    // Each name has its own counter: Invoice starts at 1 and gets its own row, two rows in all.
    QCOMPARE(m.IncNameCount(QStringLiteral("Invoice")), 1);
    QCOMPARE(m.IncNameCount(QStringLiteral("Reservation")), 3);
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From NameCount")).toInt(), 2);

    // HasRoomTypes and HasRooms follow what is stored: a type alone is not a room.
    QVERIFY(!m.HasRoomTypes());
    QVERIFY(!m.HasRooms());
    THotel hotel(m);
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    QVERIFY(m.HasRoomTypes());
    QVERIFY(!m.HasRooms());
    hotel.Room(QStringLiteral("101"), type);
    QVERIFY(m.HasRooms());
}

void TFrameManagerTest::runningNumbersFromTwoDesks()
{
    TTestDatabase db;
    auto otherDesk = db.NewConnection();
    TFrameManager other(*otherDesk);
    QSet<int> handedOut;
    // The two connections take turns, 40 calls in all.
    for (int i = 0; i < 20; ++i) {
        handedOut.insert(db.Manager().IncNameCount(QStringLiteral("Reservation")));
        handedOut.insert(other.IncNameCount(QStringLiteral("Reservation")));
    }
    // 40 different numbers, including 1 and 40: no number was handed out twice.
    QCOMPARE(handedOut.size(), 40);
    QVERIFY(handedOut.contains(1) && handedOut.contains(40));
}

// One desk listens while another books, fails to book, edits and deletes:
// only committed changes arrive, each under its reservation's ID, and a
// desk never hears its own saves. The embedded engine has no notices.
void TFrameManagerTest::saveWhileAnotherProgramWritesSaysSo()
{
    if (TestOnPostgres())
        QSKIP("A server queues the second writer; only the embedded engine gives up");
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    THotel hotel(m);
    const TRoom room = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Double"), 80));
    const auto reservations = [&] {
        return db.Scalar(QStringLiteral("Select Count(*) From Reservation")).toInt();
    };
    // Given another program that holds the file's write lock, and a short wait for it
    m.ExecuteCommand(QStringLiteral("PRAGMA busy_timeout = 50"));
    const QString otherName = QStringLiteral("another-program");
    {
        // A separate Qt SQL connection on the same file, under its own name so that it can be
        // removed later.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otherName);
        other.setDatabaseName(db.Settings().DatabaseFile);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // Begin Immediate takes the file's write lock at once and holds it until the Rollback.
        QVERIFY(lock.exec(QStringLiteral("Begin Immediate")));

        // When a desk saves a reservation, then it reads why and nothing is written
        try {
            hotel.Book({room}, QDate(2024, 5, 1), QDate(2024, 5, 3));
            QFAIL("a save went past another program's write lock");
        } catch (const EDatabaseError& error) {
            QCOMPARE(error.Message(), QStringLiteral("Another program is writing to the database. Please try again."));
        }
        QVERIFY(lock.exec(QStringLiteral("Rollback")));
    }
    // The connection is removed only after its QSqlDatabase and QSqlQuery objects are out of
    // scope, as Qt SQL requires.
    QSqlDatabase::removeDatabase(otherName);
    QCOMPARE(reservations(), 0);

    // Trying again once the other program is done saves it.
    hotel.Book({room}, QDate(2024, 5, 1), QDate(2024, 5, 3));
    QCOMPARE(reservations(), 1);
}

void TFrameManagerTest::otherDesksHearOfCommittedReservationChanges()
{
    TTestDatabase db;
    THotel hotel(db.Manager());
    const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80);
    const TRoom room = hotel.Room(QStringLiteral("101"), type);

    auto listeningDesk = db.NewConnection();
    TFrameManager listener(*listeningDesk);
    TListenerLog heard;
    const bool listening = listener.ListenForReservationChanges(heard.ReservationChanges());
    // Only the server can deliver notices, so the listener starts only on Postgres.
    QCOMPARE(listening, TestOnPostgres());

    const TReservation booked = hotel.Book({room}, QDate(2024, 5, 2), QDate(2024, 5, 4));
    // Overlaps the night of 3 May, so it is refused.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, hotel.Book({room}, QDate(2024, 5, 3), QDate(2024, 5, 5)));
    // Booked through the listener's own connection, so it must not reach its own callback.
    const TReservation own = THotel(listener).Book({room}, QDate(2024, 6, 1), QDate(2024, 6, 2));
    db.Manager().DeleteReservation(booked.ID());

    if (!listening) {
        // Any pending events are delivered first, so an empty log really means that nothing
        // arrived.
        QCoreApplication::processEvents();
        QVERIFY(heard.Entries.isEmpty());
        return;
    }
    // One notice per committed save (its three parts in one transaction) and
    // one for the delete; the refused booking and the listener's own save
    // send nothing that reaches it. Notices come in commit order, so once a
    // last marker is heard nothing sent before it is still on its way.
    const QString marker = QStringLiteral("{marker}");
    // Deleting an unknown ID still sends a notice, which serves as the last marker.
    db.Manager().DeleteReservation(marker);
    QTRY_VERIFY_WITH_TIMEOUT(heard.Entries.contains(marker), 2000);
    // Two notices for booked (its save and its delete), then the marker.
    QCOMPARE(heard.Entries, QStringList({booked.ID(), booked.ID(), marker}));
    QVERIFY(!heard.Entries.contains(own.ID()));

    // Still listening after the connection was opened anew.
    listeningDesk->ConnectDatabase();
    heard.Entries.clear();
    hotel.Book({room}, QDate(2024, 7, 1), QDate(2024, 7, 2));
    QTRY_COMPARE_WITH_TIMEOUT(heard.Entries.size(), 1, 2000);
}

// The server ends the desk's session: the statement that meets it fails with
// a clear message, the next one opens a new session, but never halfway
// through a save, whose remaining statements would then stand on their own.
void TFrameManagerTest::lostConnectionOpensAnewOutsideATransactionOnly()
{
    if (!TestOnPostgres())
        QSKIP("An embedded database has no connection to lose");
    TTestDatabase db;
    TFrameManager& m = db.Manager();
    // A second connection, from which this desk's session is ended.
    std::unique_ptr<TMainDataModule> admin = db.NewConnection();
    QVERIFY(admin->ConnectDatabase());
    // Reads this session's server process ID, then ends that process from the admin connection,
    // and checks that the server did.
    const auto endSession = [&] {
        QSqlQuery pid = m.OpenQuery(QStringLiteral("Select pg_backend_pid()"));
        QVERIFY(pid.next());
        QSqlQuery end = admin->NewQuery();
        admin->RunSelect(end, QStringLiteral("Select pg_terminate_backend(?)"), {pid.value(0).toInt()});
        QVERIFY(end.next() && end.value(0).toBool());
    };
    const auto addLookup = [&](const QString& name) {
        TLookup lookup;
        lookup.SetLookupID(LookupServiceType);
        lookup.SetName(name);
        m.SaveLookup(lookup);
    };
    const QString lostText = QStringLiteral("The connection to the database was lost");
    TListenerLog heard;
    // Listening starts before the session ends, so the test can check that it is restored after
    // the new session opens.
    QVERIFY(m.ListenForReservationChanges(heard.ReservationChanges()));

    // Between saves.
    endSession();
    try {
        addLookup(QStringLiteral("Met the ended session"));
        QFAIL("a statement ran on an ended session");
    } catch (const EDatabaseError& error) {
        QVERIFY2(error.Message().startsWith(lostText), qPrintable(error.Message()));
    }
    // The statement after the failure opens a new session and succeeds.
    addLookup(QStringLiteral("On a new session"));
    QVERIFY(m.LookupExists(QString(), LookupServiceType, QStringLiteral("On a new session")));
    // The new session listens as the old one did.
    std::unique_ptr<TMainDataModule> otherDesk = db.NewConnection();
    TFrameManager other(*otherDesk);
    // Deleting an unknown ID from another desk sends a notice, which only arrives if listening was
    // restored.
    other.DeleteReservation(QStringLiteral("{heard-after-reconnect}"));
    QTRY_COMPARE_WITH_TIMEOUT(heard.Entries, QStringList{QStringLiteral("{heard-after-reconnect}")}, 5000);

    // Halfway through a save: its later parts fail too, and nothing of it is stored.
    QStringList failures;
    try {
        // Inside an open transaction, the lost session is not replaced.
        TTransactionGuard transaction(db.DataModule());
        addLookup(QStringLiteral("First part"));
        endSession();
        for (const QString& part : {QStringLiteral("Second part"), QStringLiteral("Third part")}) {
            try {
                addLookup(part);
            } catch (const EDatabaseError& error) {
                // Only the text before the first semicolon is kept, so the comparison ignores
                // whatever the message adds after it.
                failures << error.Message().section(QLatin1Char(';'), 0, 0);
            }
        }
    } catch (const EDatabaseError& error) {
        // The end of the guard, trying to commit, fails the same way: three failures with the
        // second and third parts.
        failures << error.Message().section(QLatin1Char(';'), 0, 0); // the commit
    }
    QCOMPARE(failures, QStringList({lostText, lostText, lostText}));
    for (const char* part : {"First part", "Second part", "Third part"})
        QVERIFY2(!m.LookupExists(QString(), LookupServiceType, QLatin1String(part)), part);
    // Like '% part' matches every name that ends in " part", so no part was stored under any name.
    QCOMPARE(db.Scalar(QStringLiteral("Select Count(*) From Lookup Where Name Like '% part'")).toInt(), 0);
}

// Creates a QCoreApplication, with no GUI, and runs the test object's slots.
QTEST_GUILESS_MAIN(TFrameManagerTest)
#include "tst_framemanager.moc"
