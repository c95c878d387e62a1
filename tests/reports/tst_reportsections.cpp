#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "reports/LeadTimeReportSectionFrm.h"
#include "reports/ServiceReservationReportSectionFrm.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAbstractBarSeries>
#include <QAbstractItemModelTester>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QtTest>
#include <algorithm>

namespace {

// Reservations with known lead times (days from booking to check-in).
struct TBooking
{
    const char* Name;
    const char* BookTime;
    const char* CheckIn;
    const char* CheckOut;
    int Status;
    bool Deleted;
};
const TBooking kBookings[] = {
    {"ten", "2024-05-01", "2024-05-11", "2024-05-13", 1, false},
    {"same day", "2024-05-11 09:30:00", "2024-05-11", "2024-05-12", 2, false},
    {"ten again", "2024-05-03", "2024-05-13", "2024-05-20", 0, false},
    {"late", "2024-05-14", "2024-05-12", "2024-05-15", 3, false}, // booked after arrival: -2
    {"cancelled", "2024-05-02", "2024-05-12", "2024-05-14", 5, false},
    {"deleted", "2024-05-02", "2024-05-05", "2024-05-06", 1, true},
};

// A logged-in session on a fresh database holding the bookings above and
// service lines on some of them.
class TReportSession
{
public:
    TReportSession()
    {
        m_dataModule = std::make_unique<TMainDataModule>(m_db.Settings());
        FrameManager = std::make_unique<TFrameManager>(*m_dataModule);
        ResourceManager = std::make_unique<TResourceManager>(m_db.Folder() + QStringLiteral("/Config.ini"));
        for (const TBooking& booking : kBookings) {
            TReservation reservation;
            reservation.SetFirstName(QString::fromLatin1(booking.Name));
            reservation.SetBookTime(QString::fromLatin1(booking.BookTime));
            reservation.SetCheckInDate(QString::fromLatin1(booking.CheckIn));
            reservation.SetCheckOutDate(QString::fromLatin1(booking.CheckOut));
            reservation.SetStatus(booking.Status);
            FrameManager->SaveReservation(reservation);
            m_ids[booking.Name] = reservation.ID();
        }
        const TService breakfast = Service("Breakfast", "Food", 10);
        const TService laundry = Service("Laundry", "Cleaning", 5);
        const TService parking = Service("Parking", "Car", 10);
        Lines("ten", {{&breakfast, 2, "2024-05-11"}, {&laundry, 1, "2024-05-12"}, {&laundry, 4, "2024-06-01"}});
        Lines("cancelled", {{&breakfast, 1, "2024-05-12"}});
        Lines("deleted", {{&parking, 4, "2024-05-05"}});
        FrameManager->DeleteReservation(m_ids["deleted"]);
        FrameManager->DeleteService(parking.ID());
    }
    ~TReportSession()
    {
        ResourceManager.reset();
        FrameManager.reset();
        m_dataModule.reset();
    }

private:
    struct TLine
    {
        const TService* Service;
        int Quantity;
        const char* Time;
    };

    static TService Service(const char* name, const char* type, double rate)
    {
        TService service;
        service.SetName(QString::fromLatin1(name));
        service.SetServiceType(QString::fromLatin1(type));
        service.SetRate(rate);
        FrameManager->SaveService(service);
        return service;
    }

    void Lines(const char* reservation, std::initializer_list<TLine> lines)
    {
        TReservationServiceList list;
        for (const TLine& line : lines)
            list.Add(NewServiceLine(*line.Service, line.Quantity, QString::fromLatin1(line.Time)));
        FrameManager->SaveReservationServices(list, m_ids[reservation]);
    }

    TTestDatabase m_db;
    std::unique_ptr<TMainDataModule> m_dataModule;
    std::map<std::string, QString> m_ids;
};

void SetPeriod(TReportSectionForm& section, const QDate& from, const QDate& to)
{
    section.findChild<TDateEdit*>(QStringLiteral("edtFrom"))->setDate(from);
    section.findChild<TDateEdit*>(QStringLiteral("edtTo"))->setDate(to);
}

// Rows as "a|b|..." texts of the given columns, top to bottom as shown.
QStringList GridRows(const TDataGrid& grid, std::initializer_list<int> columns)
{
    QStringList rows;
    const QAbstractItemModel* model = grid.DataSource();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column : columns)
            cells << model->index(row, column).data(Qt::DisplayRole).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The chart's bars as "category|value", in the order drawn.
QStringList ChartBars(QChart& chart)
{
    QStringList bars;
    const auto series = chart.series();
    if (series.isEmpty())
        return bars;
    auto* bar = qobject_cast<QAbstractBarSeries*>(series.constFirst());
    const auto axes = chart.axes();
    QBarCategoryAxis* categories = nullptr;
    for (QAbstractAxis* axis : axes)
        categories = categories ? categories : qobject_cast<QBarCategoryAxis*>(axis);
    if (!bar || !categories || bar->barSets().size() != 1)
        return {QStringLiteral("unexpected chart")};
    const QBarSet* set = bar->barSets().constFirst();
    for (int i = 0; i < set->count(); ++i)
        bars << categories->at(i) + QLatin1Char('|') + QString::number(set->at(i));
    return bars;
}

} // namespace

class TReportSectionsTest : public QObject
{
    Q_OBJECT

private slots:
    void leadTimeReport_data()
    {
        QTest::addColumn<int>("dateField");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows"); // lead time|count, most frequent first
        QTest::addColumn<QString>("footer");
        QTest::newRow("booked in May: negative and zero lead times, cancelled and deleted out")
            << 0 << QDate(2024, 5, 1) << QDate(2024, 5, 31)
            << QStringList{QStringLiteral("10|2"), QStringLiteral("-2|1"), QStringLiteral("0|1")}
            << QStringLiteral("4 Reservation(s)");
        QTest::newRow("booking days are whole days at both ends")
            << 0 << QDate(2024, 5, 3) << QDate(2024, 5, 11)
            << QStringList{QStringLiteral("0|1"), QStringLiteral("10|1")} << QStringLiteral("2 Reservation(s)");
        QTest::newRow("check-in dates") << 1 << QDate(2024, 5, 12) << QDate(2024, 5, 13)
                                        << QStringList{QStringLiteral("-2|1"), QStringLiteral("10|1")}
                                        << QStringLiteral("2 Reservation(s)");
        QTest::newRow("check-out dates still measure to check-in")
            << 2 << QDate(2024, 5, 13) << QDate(2024, 5, 15)
            << QStringList{QStringLiteral("-2|1"), QStringLiteral("10|1")} << QStringLiteral("2 Reservation(s)");
        QTest::newRow("empty period") << 0 << QDate(2023, 1, 1) << QDate(2023, 12, 31) << QStringList()
                                      << QStringLiteral("0 Reservation(s)");
    }

    void leadTimeReport()
    {
        QFETCH(int, dateField);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        QFETCH(QString, footer);
        TReportSession session;
        auto section = TSectionBaseForm::Create<TLeadTimeReportSectionForm>();
        QAbstractItemModelTester tester(section->Grid()->DataSource());
        QCOMPARE(section->Grid()->RecordCount(), 0); // nothing until searched

        section->cbbDateField->setCurrentIndex(dateField);
        SetPeriod(*section, from, to);
        section->SearchAction()->trigger();

        QStringList shown = GridRows(*section->Grid(), {1, 2});
        // Ties keep the engine's order: the counts never rise down the grid,
        // and the rows are those expected.
        for (qsizetype i = 1; i < shown.size(); ++i)
            QVERIFY(shown[i].section('|', 1).toInt() <= shown[i - 1].section('|', 1).toInt());
        std::sort(shown.begin(), shown.end());
        std::sort(rows.begin(), rows.end());
        QCOMPARE(shown, rows);
        QCOMPARE(GridRows(*section->Grid(), {0}).join(QLatin1Char(',')),
                 QStringList({"1", "2", "3", "4"}).mid(0, rows.size()).join(QLatin1Char(',')));
        QCOMPARE(section->Grid()->FooterText(2), footer);

        // The chart: one bar per row, in lead-time order.
        QStringList bars = rows;
        std::sort(bars.begin(), bars.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char('|'), 0, 0).toInt() < b.section(QLatin1Char('|'), 0, 0).toInt();
        });
        QCOMPARE(ChartBars(*section->Chart()), bars);
    }

    void serviceReport_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows"); // service|type|quantity|total, by money
        QTest::addColumn<QString>("quantityFooter");
        QTest::addColumn<QString>("totalFooter");
        QTest::newRow("May: lines of cancelled and deleted bookings count, a deleted service is listed")
            << QDate(2024, 5, 1) << QDate(2024, 5, 31)
            << QStringList{QStringLiteral("Parking|Car|4|40"), QStringLiteral("Breakfast|Food|3|30"),
                           QStringLiteral("Laundry|Cleaning|1|5")}
            << QStringLiteral("8 Unit(s)") << QStringLiteral("Total $75.00");
        QTest::newRow("June") << QDate(2024, 6, 1) << QDate(2024, 6, 1)
                              << QStringList{QStringLiteral("Laundry|Cleaning|4|20")} << QStringLiteral("4 Unit(s)")
                              << QStringLiteral("Total $20.00");
        QTest::newRow("empty period") << QDate(2023, 1, 1) << QDate(2023, 12, 31) << QStringList()
                                      << QStringLiteral("0 Unit(s)") << QStringLiteral("Total $0.00");
    }

    void serviceReport()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        QFETCH(QString, quantityFooter);
        QFETCH(QString, totalFooter);
        TReportSession session;
        auto section = TSectionBaseForm::Create<TServiceReservationReportSectionForm>();
        QAbstractItemModelTester tester(section->Grid()->DataSource());

        SetPeriod(*section, from, to);
        section->SearchAction()->trigger();

        QStringList values;
        for (int i = 0; i < section->Rows().Count(); ++i)
            values << section->Rows().Items(i)->Values().join(QLatin1Char('|'));
        QCOMPARE(values, rows);
        QCOMPARE(GridRows(*section->Grid(), {0}).size(), rows.size());
        QCOMPARE(section->Grid()->FooterText(3), quantityFooter);
        QCOMPARE(section->Grid()->FooterText(4), totalFooter);

        // The chart: one bar per service, the best-selling drawn last (on top).
        QStringList bars;
        for (const QString& row : rows)
            bars.prepend(row.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + row.section(QLatin1Char('|'), 3, 3));
        QCOMPARE(ChartBars(*section->Chart()), bars);
    }

    // F5 (through the main window, RefreshKey) and Enter in the date-field
    // choice run the search; switching to the section (RefreshSection) keeps
    // the last result.
    void searchKeys()
    {
        TReportSession session;
        auto section = TSectionBaseForm::Create<TLeadTimeReportSectionForm>();
        SetPeriod(*section, QDate(2024, 5, 1), QDate(2024, 5, 31));

        section->RefreshKey();
        QCOMPARE(section->Grid()->RecordCount(), 3);
        QCOMPARE(ChartBars(*section->Chart()).size(), 3);

        SetPeriod(*section, QDate(2023, 1, 1), QDate(2023, 1, 31));
        section->RefreshSection();
        QCOMPARE(section->Grid()->RecordCount(), 3);

        QTest::keyClick(section->cbbDateField, Qt::Key_Return);
        QCOMPARE(section->Grid()->RecordCount(), 0);
        QVERIFY(ChartBars(*section->Chart()).isEmpty());
    }
};

QTEST_MAIN(TReportSectionsTest)
#include "tst_reportsections.moc"
