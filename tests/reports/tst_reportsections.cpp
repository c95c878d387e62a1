/*
 * Seeds a fresh database with six bookings of known lead times and service lines on three of them,
 * then checks the lead-time and service report sections. Each test builds a TReportSession and
 * opens a section. It sets the period with SetPeriod, runs the search, and reads the result
 * through GridRows, the Rows() list and ChartBars. The expected chart bars are derived from the
 * expected grid rows, so the grid and the chart are checked against one another. LeadTimeBars is
 * also tested on its own, without a database.
 */
#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "HotelFixture.h"
#include "OpenSection.h"
#include "ProgramSession.h"
#include "reports/LeadTimeReportSectionFrm.h"
#include "reports/ReportChartBars.h"
#include "reports/ServiceReservationReportSectionFrm.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QValueAxis>
#include <QtTest>
#include <algorithm>
#include <map>

namespace {

// Reservations with known lead times (days from booking to check-in).
struct TBooking
{
    // Used as the reservation's first name and as the key under which its ID is kept.
    const char* Name;
    const char* BookTime;
    const char* CheckIn;
    const char* CheckOut;
    int Status;
    bool Deleted;
};
// Lead times are check-in minus booking day. ten is 11 May - 1 May = 10, same day is 0 despite its
// 09:30 time, ten again is 10, and late is -2. cancelled (10) and deleted (3) are expected to drop
// out of the report.
const TBooking kBookings[] = {
    {"ten", "2024-05-01", "2024-05-11", "2024-05-13", StatusConfirmed, false},
    {"same day", "2024-05-11 09:30:00", "2024-05-11", "2024-05-12", StatusCheckIn, false},
    {"ten again", "2024-05-03", "2024-05-13", "2024-05-20", StatusPending, false},
    {"late", "2024-05-14", "2024-05-12", "2024-05-15", StatusCheckOut, false}, // booked after arrival: -2
    {"cancelled", "2024-05-02", "2024-05-12", "2024-05-14", StatusCancel, false},
    {"deleted", "2024-05-02", "2024-05-05", "2024-05-06", StatusConfirmed, true},
};

// A logged-in session on a fresh database holding the bookings above and
// service lines on some of them.
class TReportSession : public TProgramSession
{
public:
    // Saves each booking without rooms and records its ID by name. It then adds service lines, and
    // only afterwards deletes the deleted booking and the Parking service. That order leaves lines
    // behind for a deleted reservation and a deleted service.
    TReportSession()
    {
        for (const TBooking& booking : kBookings) {
            TReservation reservation;
            reservation.SetFirstName(QString::fromLatin1(booking.Name));
            reservation.SetBookTime(QString::fromLatin1(booking.BookTime));
            reservation.SetCheckInDate(QString::fromLatin1(booking.CheckIn));
            reservation.SetCheckOutDate(QString::fromLatin1(booking.CheckOut));
            reservation.SetStatus(booking.Status);
            THotel(*FrameManager).Save(reservation, {}, QString());
            m_ids[booking.Name] = reservation.ID();
        }
        THotel hotel(*FrameManager);
        const TService breakfast = hotel.Service(QStringLiteral("Breakfast"), 10, QStringLiteral("Food"));
        const TService laundry = hotel.Service(QStringLiteral("Laundry"), 5, QStringLiteral("Cleaning"));
        const TService parking = hotel.Service(QStringLiteral("Parking"), 10, QStringLiteral("Car"));
        // The June line of ten falls outside May, so it only shows in the June row of the service
        // report.
        Lines("ten", {{&breakfast, 2, "2024-05-11"}, {&laundry, 1, "2024-05-12"}, {&laundry, 4, "2024-06-01"}});
        Lines("cancelled", {{&breakfast, 1, "2024-05-12"}});
        Lines("deleted", {{&parking, 4, "2024-05-05"}});
        FrameManager->DeleteReservation(m_ids["deleted"]);
        FrameManager->DeleteService(parking.ID());
    }

    // Service points at a service owned by the caller, which must outlive the Lines call.
    struct TLine
    {
        const TService* Service;
        int Quantity;
        const char* Time;
    };

    // Saves all the given lines for the booking of that name. Because std::map::operator[] inserts
    // on a miss, an unknown name looks up an empty ID.
    void Lines(const char* reservation, std::initializer_list<TLine> lines)
    {
        TReservationServiceList list;
        for (const TLine& line : lines)
            list.Add(NewServiceLine(*line.Service, line.Quantity, QString::fromLatin1(line.Time)));
        FrameManager->SaveReservationServices(list, m_ids[reservation]);
    }

private:
    std::map<std::string, QString> m_ids;
};

// Only fills the two date editors. A search still needs its own trigger.
void SetPeriod(TReportSectionForm& section, const QDate& from, const QDate& to)
{
    section.findChild<TDateEdit*>(QStringLiteral("edtFrom"))->setDate(from);
    section.findChild<TDateEdit*>(QStringLiteral("edtTo"))->setDate(to);
}

// Rows as "a|b|..." texts of the given columns, top to bottom as shown.
QStringList GridRows(const TDataGrid& grid, std::initializer_list<int> columns)
{
    // Reads DisplayRole text, so values appear as formatted on screen, in the model's row order.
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
    // Reads only the first series and pairs category i with value i of its single bar set. An
    // empty chart gives an empty list. Any other shape gives a marker row, so the comparison fails
    // with a readable result.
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
    // dateField chooses the date the period applies to: 0 the booking day, 1 check-in, 2
    // check-out, going by the row names.
    void leadTimeReport_data()
    {
        QTest::addColumn<int>("dateField");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows"); // lead time|count, most frequent first
        QTest::addColumn<QString>("footer");
        // In May, ten and ten again give 10|2, late gives -2|1 and same day gives 0|1. That makes
        // four reservations, with cancelled and deleted excluded.
        QTest::newRow("booked in May: negative and zero lead times, cancelled and deleted out")
            << 0 << QDate(2024, 5, 1) << QDate(2024, 5, 31)
            << QStringList{QStringLiteral("10|2"), QStringLiteral("-2|1"), QStringLiteral("0|1")}
            << QStringLiteral("4 Reservation(s)");
        // 3 to 11 May keeps ten again, booked on 3 May, and same day, booked at 09:30 on 11 May,
        // so both end days count in full.
        QTest::newRow("booking days are whole days at both ends")
            << 0 << QDate(2024, 5, 3) << QDate(2024, 5, 11)
            << QStringList{QStringLiteral("0|1"), QStringLiteral("10|1")} << QStringLiteral("2 Reservation(s)");
        // Check-in on 12 or 13 May keeps late (-2) and ten again (10). The cancelled booking, also
        // arriving on 12 May, drops out.
        QTest::newRow("check-in dates") << 1 << QDate(2024, 5, 12) << QDate(2024, 5, 13)
                                        << QStringList{QStringLiteral("-2|1"), QStringLiteral("10|1")}
                                        << QStringLiteral("2 Reservation(s)");
        // Check-out on 13 to 15 May keeps ten (out 13 May, lead 10) and late (out 15 May, lead
        // -2). ten again leaves on 20 May and is not included.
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
        TOpenSection<TLeadTimeReportSectionForm> section;
        QCOMPARE(section->Grid()->RecordCount(), 0); // nothing until searched

        section->cbbDateField->setCurrentIndex(dateField);
        SetPeriod(*section, from, to);
        section->SearchAction()->trigger();

        // Column 1 is the lead time and column 2 the count. Column 0 holds the running row number
        // checked below.
        QStringList shown = GridRows(*section->Grid(), {1, 2});
        // Ties keep the engine's order: the counts never rise down the grid,
        // and the rows are those expected.
        for (qsizetype i = 1; i < shown.size(); ++i)
            QVERIFY(shown[i].section('|', 1).toInt() <= shown[i - 1].section('|', 1).toInt());
        std::sort(shown.begin(), shown.end());
        std::sort(rows.begin(), rows.end());
        QCOMPARE(shown, rows);
        // Row numbers run 1, 2, 3 and so on. The list is cut to the expected row count, which is
        // at most four here.
        QCOMPARE(GridRows(*section->Grid(), {0}).join(QLatin1Char(',')),
                 QStringList({"1", "2", "3", "4"}).mid(0, rows.size()).join(QLatin1Char(',')));
        QCOMPARE(section->Grid()->FooterText(2), footer);

        // The chart: a bar for every day from the shortest lead time to the
        // longest, empty where no reservation fell.
        QStringList bars;
        // Expected bars cover every day from the lowest lead time to the highest. For May, -2 to
        // 10 gives 13 bars: -2|1, 0|1 and 10|2, with the rest at 0.
        std::map<int, QString> byDay;
        for (const QString& row : rows)
            byDay[row.section(QLatin1Char('|'), 0, 0).toInt()] = row;
        if (!byDay.empty())
            for (int day = byDay.begin()->first; day <= byDay.rbegin()->first; ++day)
                bars << (byDay.count(day) ? byDay[day] : QString::number(day) + QStringLiteral("|0"));
        QCOMPARE(ChartBars(*section->Chart()), bars);
    }

    void serviceReport_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows"); // service|type|quantity|total, by money
        QTest::addColumn<QString>("quantityFooter");
        QTest::addColumn<QString>("totalFooter");
        // Parking 4 x 10 = 40 comes from the deleted booking. Breakfast is 2 on ten plus 1 on
        // cancelled, 3 x 10 = 30. Laundry is 1 x 5 = 5 on 12 May. That gives 8 units and 75 in
        // all.
        QTest::newRow("May: lines of cancelled and deleted bookings count, a deleted service is listed")
            << QDate(2024, 5, 1) << QDate(2024, 5, 31)
            << QStringList{QStringLiteral("Parking|Car|4|40"), QStringLiteral("Breakfast|Food|3|30"),
                           QStringLiteral("Laundry|Cleaning|1|5")}
            << QStringLiteral("8 Unit(s)") << QStringLiteral("Total $75.00");
        // Only the 1 June Laundry line of ten remains: 4 x 5 = 20.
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
        TOpenSection<TServiceReservationReportSectionForm> section;

        SetPeriod(*section, from, to);
        section->SearchAction()->trigger();

        // Compared without sorting, so the money order of the rows is checked as well.
        QStringList values;
        for (int i = 0; i < section->Rows().Count(); ++i)
            values << section->Rows().Items(i)->Values().join(QLatin1Char('|'));
        QCOMPARE(values, rows);
        QCOMPARE(GridRows(*section->Grid(), {0}).size(), rows.size());
        QCOMPARE(section->Grid()->FooterText(3), quantityFooter);
        QCOMPARE(section->Grid()->FooterText(4), totalFooter);

        // The chart: one bar per service, the best-selling drawn last (on top).
        QStringList bars;
        // Prepending reverses the money order, so the expected bars run from the smallest total to
        // the largest.
        for (const QString& row : rows)
            bars.prepend(row.section(QLatin1Char('|'), 0, 0) + QLatin1Char('|') + row.section(QLatin1Char('|'), 3, 3));
        QCOMPARE(ChartBars(*section->Chart()), bars);
    }

    void leadTimeBars_data()
    {
        QTest::addColumn<QList<QPoint>>("rows"); // lead time, reservations
        QTest::addColumn<int>("maxDays");
        QTest::addColumn<QStringList>("bars");
        QTest::newRow("none") << QList<QPoint>{} << 62 << QStringList{};
        // -1 to 3 spans five days, within 62, so every day gets a bar and the missing days 1 and 2
        // are 0.
        QTest::newRow("every day, the empty ones at 0")
            << QList<QPoint>{{3, 2}, {-1, 1}, {0, 4}} << 62
            << QStringList{"-1|1", "0|4", "1|0", "2|0", "3|2"};
        // 0 to 300 spans 301 days, beyond 62. The data expects days 0 to 3 and 300 as bars, with 4
        // to 299 folded into one labelled bar at 0.
        QTest::newRow("too many days: the skipped ones marked")
            << QList<QPoint>{{0, 1}, {1, 2}, {3, 1}, {300, 5}} << 62
            << QStringList{"0|1", "1|2", "2|0", "3|1", QStringLiteral("4–299|0"), "300|5"};
    }

    void leadTimeBars()
    {
        QFETCH(QList<QPoint>, rows);
        QFETCH(int, maxDays);
        QFETCH(QStringList, bars);
        // A QPoint's x is the lead time and its y the reservation count.
        std::vector<std::pair<int, int>> input;
        for (const QPoint& row : rows)
            input.emplace_back(row.x(), row.y());
        QStringList drawn;
        for (const TChartBar& bar : LeadTimeBars(input, maxDays))
            drawn << bar.Label + QLatin1Char('|') + QString::number(bar.Value);
        QCOMPARE(drawn, bars);
    }

    // A service deleted and a new one of the same name: two bars, each
    // named apart; the money axis carries the currency symbol.
    void serviceChart_sharedNamesAndMoneyAxis()
    {
        TReportSession session;
        // The symbol is set before the section opens, and the money axis format is expected to
        // start with it.
        ResourceManager->SetCurrencySymbol(QStringLiteral("€"));
        THotel hotel(*FrameManager);
        const TService valet = hotel.Service(QStringLiteral("Parking"), 12, QStringLiteral("Valet"));
        // Adds a second Parking, of type Valet, with one unit at 12 on 14 May. Its bar sits
        // between Laundry 5 and Breakfast 30, and both Parking bars carry their type.
        session.Lines("ten again", {{&valet, 1, "2024-05-14"}});
        TOpenSection<TServiceReservationReportSectionForm> section;
        SetPeriod(*section, QDate(2024, 5, 1), QDate(2024, 5, 31));
        section->SearchAction()->trigger();

        QCOMPARE(ChartBars(*section->Chart()),
                 QStringList({"Laundry|5", "Parking (Valet)|12", "Breakfast|30", "Parking (Car)|40"}));
        QValueAxis* money = nullptr;
        for (QAbstractAxis* axis : section->Chart()->axes())
            money = money ? money : qobject_cast<QValueAxis*>(axis);
        QVERIFY(money);
        QCOMPARE(money->labelFormat(), QStringLiteral("€%.2f"));
        // With "%" as the symbol, the format is expected to double it, so printf prints it as a
        // literal sign.
        QCOMPARE(MoneyAxisLabelFormat(QStringLiteral("%")), QStringLiteral("%%%.2f")); // printf's mark stays text
    }

    // The export has a button of its own, and suggests the report's name
    // and the period of the rows on show.
    void exportButton_suggestsReportAndPeriod()
    {
        TReportSession session;
        TOpenSection<TLeadTimeReportSectionForm> section;
        SetPeriod(*section, QDate(2024, 5, 1), QDate(2024, 5, 31));
        section->SearchAction()->trigger();
        // The period is changed after the search. The offered name is expected to follow the May
        // rows still on show, not these typed dates.
        SetPeriod(*section, QDate(2025, 1, 1), QDate(2025, 1, 31)); // typed, not searched

        auto* button = section->findChild<QPushButton*>(QStringLiteral("btnExport"));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("&Export..."));
        QString offered;
        // Each driver is given a dialog's object name and what to do with it. Ran() is checked
        // after the click to confirm that both dialogs came up.
        TModalDriver save(QStringLiteral("ExportSaveDialog"), [&](QDialog& dialog) {
            offered = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        });
        TModalDriver form(QStringLiteral("ExportForm"), [](QDialog& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("btnExport"))->click();
        });
        button->click();
        QVERIFY(form.Ran());
        QVERIFY(save.Ran());
        QCOMPARE(offered, QStringLiteral("Lead Time Report 2024-05-01 to 2024-05-31.xlsx"));
    }

    // F5 (through the main window, RefreshKey) and Enter in the date-field
    // choice run the search; switching to the section (RefreshSection) keeps
    // the last result.
    void searchKeys()
    {
        // Created directly rather than through TOpenSection. RefreshKey, RefreshSection and the
        // Enter key are then tried in turn.
        TReportSession session;
        auto section = TSectionBaseForm::Create<TLeadTimeReportSectionForm>();
        SetPeriod(*section, QDate(2024, 5, 1), QDate(2024, 5, 31));

        section->RefreshKey();
        // Booked in May: lead times 10, 0 and -2, so three rows.
        QCOMPARE(section->Grid()->RecordCount(), 3);
        QCOMPARE(ChartBars(*section->Chart()).size(), 13); // every day of -2 to 10

        SetPeriod(*section, QDate(2023, 1, 1), QDate(2023, 1, 31));
        // Switching to the section keeps the May result, even though the dates now point to 2023.
        section->RefreshSection();
        QCOMPARE(section->Grid()->RecordCount(), 3);

        // Enter searches the 2023 period, which holds no bookings, so both the grid and the chart
        // come out empty.
        QTest::keyClick(section->cbbDateField, Qt::Key_Return);
        QCOMPARE(section->Grid()->RecordCount(), 0);
        QVERIFY(ChartBars(*section->Chart()).isEmpty());
    }
};

QTEST_MAIN(TReportSectionsTest)
#include "tst_reportsections.moc"
