// The chart and the reservations of a period read the same records whether
// their rows come straight from the engine (the dialect's fast reader) or
// through Qt SQL, on stored values the program writes and on the odd ones it
// may meet.

#include "core/DatabaseError.h"
#include "core/tmStr.h"
#include "data/RowReader.h"
#include "HotelFixture.h"
#include "TestDatabase.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QtTest>
#include <functional>
#include <libpq-fe.h>
#include <poll.h>

namespace {

const QDate kFirst(2024, 5, 1); // the chart's first day: night k is 1 May + k
const QDate kLast(2024, 5, 31);

QString Shown(const QString& text)
{
    return text.isNull() ? QStringLiteral("<null>") : text;
}

// Every field of every reservation, null text told from empty text, in the
// order read.
QStringList ReservationLines(TFrameManager& m)
{
    TReservationList list;
    m.GetReservations(list, QDate(2024, 4, 1), kLast);
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i) {
        const TReservation& r = *list.Items(i);
        QStringList fields;
        for (const TField<TReservation>& field : TReservation::Fields()) {
            QString value;
            if (auto text = std::get_if<QString TReservation::*>(&field.Member))
                value = Shown(r.*(*text));
            else if (auto whole = std::get_if<int TReservation::*>(&field.Member))
                value = QString::number(r.*(*whole));
            else
                value = QString::number(r.*(std::get<double TReservation::*>(field.Member)), 'g', 17);
            fields << QLatin1String(field.Name) + QLatin1Char('=') + value;
        }
        lines << fields.join(QLatin1Char(';'));
    }
    return lines;
}

// Each chart row, then each night it shows: "room|day|guest|reservation|status".
QStringList ChartLines(TFrameManager& m)
{
    TRoomSearchList chart;
    m.GetRoomSearch(chart, kFirst, kLast);
    QStringList lines;
    for (int i = 0; i < chart.Count(); ++i) {
        const TRoomSearch& row = *chart.Items(i);
        lines << QStringLiteral("room %1|%2|%3|%4|%5|%6")
                     .arg(row.Name(), row.ID(), row.RoomTypeID(), row.RoomType())
                     .arg(row.Rate(), 0, 'g', 17)
                     .arg(row.GuestNames().size());
        for (int k = 0; k < row.GuestNames().size(); ++k) {
            if (row.GuestNames().at(k).isNull() && row.ReservationIDs().at(k).isNull() &&
                row.Statuses().at(k) == NoReservationStatus)
                continue;
            lines << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(row.Name())
                         .arg(k)
                         .arg(Shown(row.GuestNames().at(k)), Shown(row.ReservationIDs().at(k)))
                         .arg(row.Statuses().at(k));
        }
    }
    return lines;
}

bool AnyLineMatches(const QStringList& lines, const QString& pattern)
{
    const QRegularExpression expression(pattern);
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&](const QString& line) { return expression.match(line).hasMatch(); });
}

// The hotel every case starts from, and the case's own rows written the way
// another program (or an older version of this one) might have left them.
struct TFixture
{
    TFixture() : m(db.Manager()), hotel(m)
    {
        const TRoomType type = hotel.RoomType(QStringLiteral("Standard"), 80.5);
        r101 = hotel.Room(QStringLiteral("101"), type);
        r102 = hotel.Room(QStringLiteral("102"), type);
        rUnicode = hotel.Room(QStringLiteral("Ünal 😀"), type);
        hotel.Book({r101, r102}, QDate(2024, 5, 1), QDate(2024, 5, 3), StatusConfirmed, QStringLiteral("Ann"),
                   QDate(2024, 4, 20));
    }

    QVariant Moment(int y, int mo, int d, int h = 0, int mi = 0)
    {
        return db.DataModule().Dialect().DateTimeValue(QDateTime(QDate(y, mo, d), QTime(h, mi)));
    }

    void Night(const TRoom& room, const QVariant& moment, const QString& reservationId, const QVariant& guest,
               int isDelete = 0)
    {
        m.ExecuteCommand(QStringLiteral("Insert Into RoomOccupation(RoomID, BookTime, ReservationID, GuestName, "
                                        "Rate, IsDelete) Values(?, ?, ?, ?, ?, ?)"),
                         {room.ID(), moment, reservationId, guest, 80.5, isDelete});
    }

    void Set(const QString& column, const QVariant& value, const QString& reservationId)
    {
        m.ExecuteCommand(QStringLiteral("Update Reservation Set %1 = ? Where ID = ?").arg(column),
                         {value, reservationId});
    }

    TTestDatabase db;
    TFrameManager& m;
    THotel hotel;
    TRoom r101, r102, rUnicode;
};

const QVariant kNull = QVariant(QMetaType::fromType<QString>());

} // namespace

using TCase = std::function<void(TFixture&)>;
Q_DECLARE_METATYPE(TCase)

class TFastReadsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }
    void theEngineReadsItsOwnRows();
    void bothWaysReadTheSameRecords_data();
    void bothWaysReadTheSameRecords();
    void datesReadInTheirRecordForm_data();
    void datesReadInTheirRecordForm();
    void aNoticeThatCameWithTheRowsIsStillHeard();
};

// Otherwise the comparison below would hold Qt SQL's way against itself.
void TFastReadsTest::theEngineReadsItsOwnRows()
{
    TTestDatabase db;
    const TSqlDialect& dialect = db.DataModule().Dialect();
    QSqlError error;
    const std::unique_ptr<TRowReader> rows = dialect.OpenFastRows(
        db.DataModule().Database(), QStringLiteral("Select Name, RoleID From SysUser Where ID <> ?"),
        {QStringLiteral("x")}, &error);
    QVERIFY(rows);
    QVERIFY(!error.isValid());
    QVERIFY(rows->Next());
    QCOMPARE(rows->Text(0), QStringLiteral("Admin"));
    QCOMPARE(rows->Int(1, "RoleID"), 1);
    QVERIFY(!rows->Next());
    // A statement the engine refuses says why, as Qt SQL's way would.
    QVERIFY(!dialect.OpenFastRows(db.DataModule().Database(), QStringLiteral("Select Nobody From Nowhere"), {},
                                  &error));
    QVERIFY2(error.databaseText().contains(QLatin1String("nowhere"), Qt::CaseInsensitive), qPrintable(error.text()));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, db.DataModule().OpenRows(QStringLiteral("Select Nobody From Nowhere")));
}

void TFastReadsTest::bothWaysReadTheSameRecords_data()
{
    QTest::addColumn<TCase>("setUp");
    QTest::addColumn<QString>("chartLine");       // a chart line that must be there
    QTest::addColumn<QString>("reservationLine"); // a reservation line that must be there
    QTest::addColumn<QString>("absent");          // what no line may show

    QTest::newRow("dates at midnight and with times")
        << TCase([](TFixture& f) {
               const TReservation r = f.hotel.Book({f.r101}, QDate(2024, 5, 10), QDate(2024, 5, 12),
                                                   StatusCheckIn, QStringLiteral("Tess"), QDate(2024, 5, 2));
               f.Set(QStringLiteral("CheckInDate"), f.Moment(2024, 5, 10, 14, 30), r.ID());
               f.Set(QStringLiteral("UpdateTime"), f.Moment(2024, 5, 2, 9, 5), r.ID());
               f.Night(f.r102, f.Moment(2024, 5, 20, 18, 45), r.ID(), QStringLiteral("Tess"));
           })
        << "^102\\|19\\|Tess\\|[^|]+\\|2$"
        << "CheckInDate=2024-05-10 14:30:00;CheckOutDate=2024-05-12;.*BookTime=2024-05-02;UpdateTime=2024-05-02 "
           "09:05:00;"
        << "";
    QTest::newRow("NULL texts")
        << TCase([](TFixture& f) {
               const TReservation r = f.hotel.Book({f.r101}, QDate(2024, 5, 3), QDate(2024, 5, 4), StatusPending,
                                                   QStringLiteral("Nil"), QDate(2024, 4, 2));
               for (const char* column : {"Code", "Email", "CheckOutDate", "SpecialDetails"})
                   f.Set(QLatin1String(column), kNull, r.ID());
               f.m.ExecuteCommand(QStringLiteral("Update RoomOccupation Set GuestName = ? Where ReservationID = ?"),
                                  {kNull, r.ID()});
               f.Night(f.r102, f.Moment(2024, 5, 4), kNull.toString(), kNull);
           })
        << "^101\\|2\\|\\|[^|]+\\|-1$"
        << "Code=<null>;.*CheckOutDate=<null>;.*Email=<null>;"
        << "^102\\|3\\|<null>";
    QTest::newRow("Unicode names and IDs")
        << TCase([](TFixture& f) {
               TReservation r;
               r.SetID(QStringLiteral("{Zoë-日本-😀}"));
               r.SetCode(QStringLiteral("Ü-1"));
               r.SetStatus(StatusConfirmed);
               r.SetCheckInDate(THotel::Day(QDate(2024, 5, 6)));
               r.SetCheckOutDate(THotel::Day(QDate(2024, 5, 8)));
               r.SetBookTime(THotel::Day(QDate(2024, 4, 6)));
               r.SetLastName(QStringLiteral("Ünal — 日本語"));
               f.hotel.Save(r, {f.rUnicode}, QStringLiteral("Zoë Ünal 日本 😀"));
           })
        << "^Ünal 😀\\|6\\|Zoë Ünal 日本 😀\\|\\{Zoë-日本-😀\\}\\|1$"
        << "^ID=\\{Zoë-日本-😀\\};Code=Ü-1;.*LastName=Ünal — 日本語;"
        << "";
    QTest::newRow("deleted rows")
        << TCase([](TFixture& f) {
               const TReservation gone = f.hotel.Book({f.r101}, QDate(2024, 5, 5), QDate(2024, 5, 7),
                                                      StatusConfirmed, QStringLiteral("Gone"), QDate(2024, 4, 5));
               f.m.DeleteReservation(gone.ID());
               f.Night(f.r102, f.Moment(2024, 5, 6), gone.ID(), QStringLiteral("Hidden"), 1);
               // A night left behind by a deleted reservation: its guest, no status.
               f.Night(f.r102, f.Moment(2024, 5, 8), gone.ID(), QStringLiteral("Orphan"));
           })
        << "^102\\|7\\|Orphan\\|[^|]+\\|-1$"
        << "Code=R1;Status=1;CheckInDate=2024-05-01;"
        << "Gone|Hidden";
    QTest::newRow("cancelled stays")
        << TCase([](TFixture& f) {
               const TReservation r = f.hotel.Book({f.r101}, QDate(2024, 5, 12), QDate(2024, 5, 14), StatusCancel,
                                                   QStringLiteral("Cancelled"), QDate(2024, 4, 12));
               // A cancelled stay holds no nights; one written by other means shows its status.
               f.Night(f.r101, f.Moment(2024, 5, 12), r.ID(), QStringLiteral("Cancelled"));
           })
        << "^101\\|11\\|Cancelled\\|[^|]+\\|5$"
        << "Status=5;CheckInDate=2024-05-12;CheckOutDate=2024-05-14;"
        << "^101\\|12\\|";
    QTest::newRow("two rows for one night")
        << TCase([](TFixture& f) {
               const TReservation r = f.hotel.Book({f.r102}, QDate(2024, 5, 16), QDate(2024, 5, 17),
                                                   StatusConfirmed, QStringLiteral("Third"), QDate(2024, 4, 16));
               f.Night(f.r102, f.Moment(2024, 5, 15), r.ID(), QStringLiteral("First"));
               f.Night(f.r102, f.Moment(2024, 5, 15, 12), r.ID(), QStringLiteral("Second"));
           })
        << "^102\\|14\\|(First|Second)\\|[^|]+\\|1$"
        << "Status=1;CheckInDate=2024-05-16;"
        << "";
    QTest::newRow("numbers the engine stores in another form")
        << TCase([](TFixture& f) {
               const TReservation r = f.hotel.Book({f.r102}, QDate(2024, 5, 25), QDate(2024, 5, 26),
                                                   StatusNoShow, QStringLiteral("Odd"), QDate(2024, 4, 25));
               f.Set(QStringLiteral("AdultNum"), 2.5, r.ID()); // a fraction where a whole number belongs
               f.Set(QStringLiteral("Total"), 7, r.ID());      // a whole number where a fraction belongs
               f.Set(QStringLiteral("Tax"), 0.1 + 0.2, r.ID());
           })
        << "^102\\|24\\|Odd\\|[^|]+\\|4$"
        << "AdultNum=3;.*Total=7;Discount=0;Tax=0\\.3(0000000000000004)?;"
        << "";
}

void TFastReadsTest::bothWaysReadTheSameRecords()
{
    QFETCH(TCase, setUp);
    QFETCH(QString, chartLine);
    QFETCH(QString, reservationLine);
    QFETCH(QString, absent);

    TFixture f;
    setUp(f);

    f.db.DataModule().SetFastReads(false);
    const QStringList generalChart = ChartLines(f.m);
    const QStringList generalReservations = ReservationLines(f.m);
    f.db.DataModule().SetFastReads(true);
    const QStringList chart = ChartLines(f.m);
    const QStringList reservations = ReservationLines(f.m);

    QCOMPARE(chart, generalChart);
    QCOMPARE(reservations, generalReservations);
    QVERIFY2(AnyLineMatches(chart, chartLine), qPrintable(chart.join(QLatin1Char('\n'))));
    QVERIFY2(AnyLineMatches(reservations, reservationLine), qPrintable(reservations.join(QLatin1Char('\n'))));
    if (!absent.isEmpty()) {
        QVERIFY2(!AnyLineMatches(chart, absent), qPrintable(chart.join(QLatin1Char('\n'))));
        QVERIFY2(!AnyLineMatches(reservations, absent), qPrintable(reservations.join(QLatin1Char('\n'))));
    }
}

// A stored moment as the records hold it, both ways: the date alone at
// midnight, to the second otherwise; what the program never writes (a
// fraction of a second, a year before Christ) as each engine has always
// handed it over.
void TFastReadsTest::datesReadInTheirRecordForm_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("onSqlite");
    QTest::addColumn<QString>("onServer");
    QTest::newRow("midnight") << QVariant("2024-05-10 00:00:00") << "2024-05-10" << "2024-05-10";
    QTest::newRow("a time") << QVariant("2024-05-10 14:30:05") << "2024-05-10 14:30:05" << "2024-05-10 14:30:05";
    QTest::newRow("a year before 1000") << QVariant("0999-01-02 03:04:05") << "0999-01-02 03:04:05"
                                        << "0999-01-02 03:04:05";
    QTest::newRow("a fraction of a second") << QVariant("2024-05-10 14:30:05.7") << "2024-05-10 14:30:05.7"
                                            << "2024-05-10 14:30:05";
    QTest::newRow("before Christ") << QVariant("0044-03-15 12:00:00 BC") << "0044-03-15 12:00:00 BC"
                                   << "0044-03-15 12:00:00";
    QTest::newRow("NULL") << kNull << "" << "";
}

void TFastReadsTest::datesReadInTheirRecordForm()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, onSqlite);
    QFETCH(QString, onServer);
    TFixture f;
    TReservationList list;
    f.m.GetReservations(list, QDate(2024, 4, 20), QDate(2024, 4, 20));
    QCOMPARE(list.Count(), 1);
    f.Set(QStringLiteral("UpdateTime"), stored, list.Items(0)->ID());
    for (const bool fast : {true, false}) {
        f.db.DataModule().SetFastReads(fast);
        f.m.GetReservations(list, QDate(2024, 4, 20), QDate(2024, 4, 20));
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.Items(0)->UpdateTime(), TestOnPostgres() ? onServer : onSqlite);
    }
}

// Another desk's notice that reaches the socket just before a read is taken
// in by libpq with the rows, where Qt's driver, watching the socket, does not
// look for it: the read hands it on.
void TFastReadsTest::aNoticeThatCameWithTheRowsIsStillHeard()
{
    if (!TestOnPostgres())
        QSKIP("an embedded database has no other desks' notices");
    TFixture f;
    auto listeningDesk = f.db.NewConnection();
    TFrameManager listener(*listeningDesk);
    QStringList heard;
    QVERIFY(listener.ListenForReservationChanges([&](const QString& id) { heard << id; }));
    // Whatever the driver set out to look at after its own statements is looked at now.
    QCoreApplication::processEvents();

    const TReservation booked = f.hotel.Book({f.r101}, QDate(2024, 5, 20), QDate(2024, 5, 21));
    // The notice on the listener's socket, and no event loop run since.
    const QVariant handle = listeningDesk->Database().driver()->handle();
    pollfd socket{PQsocket(*static_cast<PGconn* const*>(handle.constData())), POLLIN, 0};
    QCOMPARE(poll(&socket, 1, 5000), 1);

    TReservationList list;
    listener.GetReservations(list, QDate(2024, 4, 1), kLast);
    QCOMPARE(list.Count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(heard, QStringList{booked.ID()}, 2000);
}

QTEST_GUILESS_MAIN(TFastReadsTest)
#include "tst_fastreads.moc"
