// The statistics report on a small hotel whose figures are worked out by hand
// below: the data manager's rows by day, week and month on either engine, and
// the section with its footer, a room-type group and its charts.
//
// Four live rooms: Double D1 and D2 (70 a night), Single S1 (50), Suite U1
// (90); a deleted Single and a type without rooms count nowhere.
//   A  S1       1 - 3 May   confirmed      nights 1, 2 May at 50
//   B  D1 + U1  2 - 5 May   checked in     nights 2, 3, 4 May at 70 and 90
//   C  D2      30 Apr - 2 May              nights 30 Apr, 1 May at 60 (a rate of its own)
//   X  D2       3 - 5 May   cancelled after its nights were written: they stay, and count nowhere
//   Y  S1       5 - 6 May   deleted, its night left behind: counts nowhere
//   Z  -        5 - 5 May   no room, no night (a stay of no night takes none); arrives and departs on 5 May
//   N  S1       4 - 5 May   no-show: its night is sold, it neither arrives nor departs
// Service lines: A 20 on 2 May, A 15 at 18:30 on 4 May (after A left), X 30 on
// 3 May (a line counts by its time, as in the service report), B 25 on 7 May.

#include "core/DatabaseError.h"
#include "core/PeriodGrain.h"
#include "data/DatabaseCreator.h"
#include "data/FrameManager.h"
#include "HotelFixture.h"
#include "ProgramSession.h"
#include "reports/StatisticsReportSectionFrm.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridRowModel.h"

#include <QAbstractBarSeries>
#include <QAbstractItemModelTester>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLineSeries>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>

namespace {

// One row of the report as "period|room type|available|sold|room revenue|
// service revenue|arrivals|departures", the figures as the data manager
// gives them (a figure a row does not carry is empty).
QStringList RowsOf(const TReportList& list)
{
    QStringList rows;
    for (int i = 0; i < list.Count(); ++i)
        rows << list.Items(i)->Values().join(QLatin1Char('|'));
    return rows;
}

class TStatisticsSession : public TProgramSession
{
public:
    TStatisticsSession()
    {
        THotel hotel(*FrameManager);
        const TRoomType doubleType = hotel.RoomType(QStringLiteral("Double"), 70);
        const TRoomType single = hotel.RoomType(QStringLiteral("Single"), 50);
        const TRoomType suite = hotel.RoomType(QStringLiteral("Suite"), 90);
        hotel.RoomType(QStringLiteral("Family"), 120); // no rooms: no rows
        const TRoom d1 = hotel.Room(QStringLiteral("D1"), doubleType);
        const TRoom d2 = hotel.Room(QStringLiteral("D2"), doubleType);
        const TRoom s1 = hotel.Room(QStringLiteral("S1"), single);
        const TRoom u1 = hotel.Room(QStringLiteral("U1"), suite);
        const TRoom gone = hotel.Room(QStringLiteral("S2"), single);
        QVERIFY(FrameManager->DeleteRoom(gone.ID()));

        TReservation a = hotel.Book({s1}, QDate(2024, 5, 1), QDate(2024, 5, 3));
        TReservation b = hotel.Book({d1, u1}, QDate(2024, 5, 2), QDate(2024, 5, 5), StatusCheckIn);
        BookAtRate(d2, QDate(2024, 4, 30), QDate(2024, 5, 2), 60);
        TReservation x = hotel.Book({d2}, QDate(2024, 5, 3), QDate(2024, 5, 5));
        x.SetStatus(StatusCancel);
        FrameManager->SaveReservation(x); // the header alone: the nights stay
        const TReservation y = hotel.Book({s1}, QDate(2024, 5, 5), QDate(2024, 5, 6));
        FrameManager->ExecuteCommand(QStringLiteral("Update Reservation Set IsDelete = 1 Where ID = ?"), {y.ID()});
        hotel.Book({}, QDate(2024, 5, 5), QDate(2024, 5, 5));
        hotel.Book({s1}, QDate(2024, 5, 4), QDate(2024, 5, 5), StatusNoShow);
        // The void reservations really left nights behind.
        QCOMPARE(Db.Scalar(QStringLiteral("Select Count(*) From RoomOccupation Where ReservationID In (?, ?)"),
                           {x.ID(), y.ID()})
                     .toInt(),
                 3);

        const TService extra = hotel.Service(QStringLiteral("Extra"), 5);
        Services(a, {{extra, 4, "2024-05-02"}, {extra, 3, "2024-05-04 18:30:00"}});
        Services(x, {{extra, 6, "2024-05-03"}});
        Services(b, {{extra, 5, "2024-05-07"}});
    }

private:
    struct TLine
    {
        const TService& Service;
        int Quantity;
        const char* Time;
    };

    void Services(const TReservation& reservation, std::initializer_list<TLine> lines)
    {
        TReservationServiceList list;
        for (const TLine& line : lines)
            list.Add(NewServiceLine(line.Service, line.Quantity, QString::fromLatin1(line.Time)));
        FrameManager->SaveReservationServices(list, reservation.ID());
    }

    static void BookAtRate(const TRoom& room, const QDate& checkIn, const QDate& checkOut, double rate)
    {
        TReservation reservation;
        reservation.SetStatus(StatusConfirmed);
        reservation.SetCheckInDate(THotel::Day(checkIn));
        reservation.SetCheckOutDate(THotel::Day(checkOut));
        reservation.SetBookTime(THotel::Day(QDate(2024, 4, 1)));
        TReservationRoomGuestList lines;
        auto line = NewRoomGuestLine(room, QStringLiteral("Guest"));
        line->SetRate(rate);
        lines.Add(std::move(line));
        TReservationServiceList services;
        FrameManager->SaveReservationWithLines(reservation, lines, services);
    }
};

const QString kHotel = StatisticsHotelRow();

} // namespace

class TStatisticsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { KAVREL_SKIP_WITHOUT_SERVER(); }

    void rows_data()
    {
        QTest::addColumn<int>("grain");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("rows");
        const int day = int(EPeriodGrain::Day);
        const int week = int(EPeriodGrain::Week);
        const int month = int(EPeriodGrain::Month);
        const auto hotel = [](const char* period, const char* services, int arrivals, int departures) {
            return QStringLiteral("%1|%2||||%3|%4|%5")
                .arg(QLatin1String(period), kHotel, QLatin1String(services))
                .arg(arrivals)
                .arg(departures);
        };
        QTest::newRow("1 to 5 May by day: every day shows, void nights and the no-show's arrival out")
            << day << QDate(2024, 5, 1) << QDate(2024, 5, 5)
            << QStringList{
                   "2024-05-01|Double|2|1|60.00|||",  "2024-05-01|Single|1|1|50.00|||",
                   "2024-05-01|Suite|1|0|0.00|||",    hotel("2024-05-01", "0.00", 1, 0),
                   "2024-05-02|Double|2|1|70.00|||",  "2024-05-02|Single|1|1|50.00|||",
                   "2024-05-02|Suite|1|1|90.00|||",   hotel("2024-05-02", "20.00", 1, 1),
                   "2024-05-03|Double|2|1|70.00|||",  "2024-05-03|Single|1|0|0.00|||",
                   "2024-05-03|Suite|1|1|90.00|||",   hotel("2024-05-03", "30.00", 0, 1),
                   "2024-05-04|Double|2|1|70.00|||",  "2024-05-04|Single|1|1|50.00|||",
                   "2024-05-04|Suite|1|1|90.00|||",   hotel("2024-05-04", "15.00", 0, 0),
                   "2024-05-05|Double|2|0|0.00|||",   "2024-05-05|Single|1|0|0.00|||",
                   "2024-05-05|Suite|1|0|0.00|||",    hotel("2024-05-05", "0.00", 1, 2),
               };
        QTest::newRow("29 Apr to 5 May by month: each month cut to the range")
            << month << QDate(2024, 4, 29) << QDate(2024, 5, 5)
            << QStringList{
                   "2024-04|Double|4|1|60.00|||",   "2024-04|Single|2|0|0.00|||",
                   "2024-04|Suite|2|0|0.00|||",     hotel("2024-04", "0.00", 1, 0),
                   "2024-05|Double|10|4|270.00|||", "2024-05|Single|5|3|150.00|||",
                   "2024-05|Suite|5|3|270.00|||",   hotel("2024-05", "65.00", 3, 4),
               };
        QTest::newRow("all of May by month: the line of 7 May counts")
            << month << QDate(2024, 5, 1) << QDate(2024, 5, 31)
            << QStringList{"2024-05|Double|62|4|270.00|||", "2024-05|Single|31|3|150.00|||",
                           "2024-05|Suite|31|3|270.00|||", hotel("2024-05", "90.00", 3, 4)};
        QTest::newRow("Monday 29 Apr to Sunday 5 May by week: one week")
            << week << QDate(2024, 4, 29) << QDate(2024, 5, 5)
            << QStringList{"2024-04-29|Double|14|5|330.00|||", "2024-04-29|Single|7|3|150.00|||",
                           "2024-04-29|Suite|7|3|270.00|||", hotel("2024-04-29", "65.00", 4, 4)};
        QTest::newRow("Thursday 2 to Tuesday 7 May by week: weeks cut at both ends, named by their first day")
            << week << QDate(2024, 5, 2) << QDate(2024, 5, 7)
            << QStringList{"2024-05-02|Double|8|3|210.00|||", "2024-05-02|Single|4|2|100.00|||",
                           "2024-05-02|Suite|4|3|270.00|||",  hotel("2024-05-02", "65.00", 2, 4),
                           "2024-05-06|Double|4|0|0.00|||",   "2024-05-06|Single|2|0|0.00|||",
                           "2024-05-06|Suite|2|0|0.00|||",    hotel("2024-05-06", "25.00", 0, 0)};
        QTest::newRow("a range that ends before it starts") << day << QDate(2024, 5, 5) << QDate(2024, 5, 1)
                                                            << QStringList();
    }

    // The same rows on both engines (the suite runs once on each).
    void rows()
    {
        QFETCH(int, grain);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, rows);
        TStatisticsSession session;
        if (QTest::currentTestFailed())
            return;
        TReportList list;
        FrameManager->GetStatisticsReport(list, static_cast<EPeriodGrain>(grain), first, last);
        QCOMPARE(RowsOf(list), rows);
        for (int i = 0; i < list.Count(); ++i)
            QCOMPARE(list.Items(i)->RowNo(), i + 1);
    }

    // A range split into more periods than a statement can take is refused
    // with a clear message, and the last result stays.
    void tooManyPeriodsRefused()
    {
        TStatisticsSession session;
        TReportList list;
        FrameManager->GetStatisticsReport(list, EPeriodGrain::Month, QDate(2024, 5, 1), QDate(2024, 5, 31));
        QCOMPARE(list.Count(), 4);
        try {
            FrameManager->GetStatisticsReport(list, EPeriodGrain::Day, QDate(2000, 1, 1), QDate(2024, 12, 31));
            QFAIL("no error");
        } catch (const EDatabaseError& error) {
            QVERIFY2(error.Message().contains(QStringLiteral("Choose a shorter period or weeks or months")),
                     qPrintable(error.Message()));
        }
        QCOMPARE(list.Count(), 4);
        FrameManager->GetStatisticsReport(list, EPeriodGrain::Month, QDate(2000, 1, 1), QDate(2024, 12, 31));
        QCOMPARE(list.Count(), 300 * 4);
    }

    // A database made before the statistics indexes gets them when the
    // program opens it.
    void missingIndexesAddedAtOpen()
    {
        TTestDatabase db;
        const QString exists = db.DataModule().Dialect().IndexExistsStatement();
        const QList<TIndexStatement> indexes = StatisticsIndexStatements();
        QCOMPARE(indexes.size(), 3);
        for (const TIndexStatement& index : indexes) {
            QVERIFY2(db.Manager().OpenQuery(exists, {index.Name}).next(), qPrintable(index.Name));
            db.Manager().ExecuteCommand(QStringLiteral("Drop Index %1").arg(index.Name));
            QVERIFY(!db.Manager().OpenQuery(exists, {index.Name}).next());
        }
        auto connection = db.NewConnection();
        TFrameManager manager(*connection);
        for (const TIndexStatement& index : indexes)
            QVERIFY2(manager.OpenQuery(exists, {index.Name}).next(), qPrintable(index.Name));
    }

    // The section: footer totals and the ratios of the totals (an average of
    // the rows' ratios would give 53.3 % occupancy and $37.00 RevPAR), a room
    // type's group, and the two charts.
    void section()
    {
        TStatisticsSession session;
        if (QTest::currentTestFailed())
            return;
        auto form = TSectionBaseForm::Create<TStatisticsReportSectionForm>();
        QAbstractItemModelTester tester(form->Grid()->DataSource(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        form->resize(1000, 700);
        form->show();
        TDataGrid& grid = *form->Grid();
        QCOMPARE(grid.RecordCount(), 0); // nothing until searched
        QCOMPARE(form->cbbGrain->currentText(), QStringLiteral("Day"));
        auto* period = form->findChild<QComboBox*>(QStringLiteral("cbbPeriod"));
        QCOMPARE(period->currentText(), QStringLiteral("This month"));

        form->findChild<TDateEdit*>(QStringLiteral("edtFrom"))->setDate(QDate(2024, 5, 1));
        form->findChild<TDateEdit*>(QStringLiteral("edtTo"))->setDate(QDate(2024, 5, 5));
        QTest::keyClick(form->cbbGrain, Qt::Key_Return); // Enter in the grain choice searches
        QCOMPARE(grid.RecordCount(), 20);

        using C = EStatisticsReportColumn;
        const std::pair<C, QString> footer[] = {
            {C::Available, "20"},           {C::Sold, "10"},       {C::Occupancy, "50.0 %"},
            {C::RoomRevenue, "Total $690.00"}, {C::ADR, "$69.00"},  {C::RevPAR, "$34.50"},
            {C::ServiceRevenue, "Total $65.00"}, {C::Arrivals, "3"}, {C::Departures, "4"},
        };
        for (const auto& [column, text] : footer)
            QCOMPARE(grid.FooterText(ColumnId(column)), text);
        // A row's own ratios; a row without sold nights has no ADR.
        const QAbstractItemModel* rows = grid.RowModel();
        QCOMPARE(rows->index(0, ColumnId(C::ADR)).data().toString(), QStringLiteral("$60.00"));
        QCOMPARE(rows->index(2, ColumnId(C::ADR)).data().toString(), QString());
        QCOMPARE(rows->index(2, ColumnId(C::Occupancy)).data().toString(), QStringLiteral("0.0 %"));

        grid.GroupByColumn(ColumnId(C::RoomType));
        QStringList groups;
        for (const QModelIndex& group : grid.RowModel()->GroupIndexes())
            groups << group.data().toString();
        QCOMPARE(groups.first(), QStringLiteral("Room Type: (Hotel) (5, 0 sold, room revenue $0.00, services $65.00, "
                                                "3 arrivals, 4 departures)"));
        QCOMPARE(groups.at(1), QStringLiteral("Room Type: Double (5, 4 sold, 40.0 % occupancy, room revenue $270.00, "
                                              "ADR $67.50, RevPAR $27.00, services $0.00, 0 arrivals, 0 departures)"));

        // The Chart tab: occupancy and ADR of each day (5 May sold no night,
        // so it has no rate), room revenue of each type.
        auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("pgcData"));
        tabs->setCurrentIndex(1);
        QTRY_VERIFY(form->findChild<QWidget*>(QStringLiteral("ChartView"))->isVisible());
        QVERIFY(form->findChild<QWidget*>(QStringLiteral("RevenueChartView"))->isVisible());
        QStringList lines;
        for (QAbstractSeries* series : form->Chart()->series()) {
            auto* line = qobject_cast<QLineSeries*>(series);
            QVERIFY(line);
            QStringList points;
            for (const QPointF& point : line->points())
                points << QString::number(point.y(), 'f', 1);
            lines << line->name() + QStringLiteral(": ") + points.join(QLatin1Char(' '));
        }
        QCOMPARE(lines, QStringList({QStringLiteral("Occupancy %: 50.0 75.0 50.0 75.0 0.0"),
                                     QStringLiteral("ADR: 55.0 70.0 80.0 70.0")}));
        QStringList axisFormats;
        for (QAbstractAxis* axis : form->Chart()->axes(Qt::Vertical))
            axisFormats << axis->objectName() + QLatin1Char(' ') + qobject_cast<QValueAxis*>(axis)->labelFormat();
        QCOMPARE(axisFormats, QStringList({"OccupancyAxis %.0f %%", "AdrAxis $%.0f"}));

        QChart& revenue = *form->RevenueChart();
        QCOMPARE(revenue.series().size(), 1);
        auto* bars = qobject_cast<QAbstractBarSeries*>(revenue.series().constFirst());
        QVERIFY(bars && bars->barSets().size() == 1);
        auto* types = qobject_cast<QBarCategoryAxis*>(revenue.axes(Qt::Horizontal).value(0));
        QVERIFY(types);
        QStringList byType;
        for (int i = 0; i < types->count(); ++i)
            byType << types->at(i) + QLatin1Char('=') + QString::number(bars->barSets().constFirst()->at(i));
        QCOMPARE(byType, QStringList({"Double=270", "Single=150", "Suite=270"}));

        // A new search replaces the charts' items, and frees those it took down.
        QPointer<QAbstractSeries> oldLine = form->Chart()->series().constFirst();
        QPointer<QAbstractAxis> oldAxis = revenue.axes().constFirst();
        form->cbbGrain->setCurrentIndex(2); // months
        form->SearchAction()->trigger();
        QCOMPARE(grid.RecordCount(), 4);
        QVERIFY(oldLine.isNull());
        QVERIFY(oldAxis.isNull());
        QCOMPARE(form->Chart()->series().size(), 2);
        QCOMPARE(qobject_cast<QLineSeries*>(form->Chart()->series().constFirst())->count(), 1);
    }
};

QTEST_MAIN(TStatisticsTest)
#include "tst_statistics.moc"
