/*
 * Builds the Statistics report section. The report's Chart tab is replaced by a vertical splitter
 * that holds the main chart above a second chart of revenue per room type. The grid gets its
 * columns, footer summaries and group summaries, and its rows come from the frame manager at the
 * grain chosen in the combo box. DrawChart sums each period's rows into an occupancy line and an
 * ADR line, then calls DrawRevenueChart. DrawRevenueChart clears the lower chart and refills it
 * from the same list, so the lower chart is redrawn only when DrawChart runs.
 */
#include "reports/StatisticsReportSectionFrm.h"

#include "core/PeriodGrain.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"
#include "widgets/PeriodPane.h"
#include "widgets/ResourceManagerClasses.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineSeries>
#include <QSplitter>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

using C = EStatisticsReportColumn;
using V = EStatisticsValue;

// The display formats the grid is given for counts and for the occupancy percentage; both the
// column and the footer summaries of those columns use them.
const QString kCount = QStringLiteral(",0");
const QString kPercent = QStringLiteral("0.0 %");
// The "This month" preset: a month by day is what the section opens on.
constexpr int kThisMonth = 5;
// At most this many labels along the time axis.
constexpr int kMostTimeLabels = 12;

// Reads one field of a row as text, indexing Values() by the enum's integer value; the charts use
// it for the period label, the room type and, through NumberOf, every figure they add up.
QString ValueOf(const TReport& row, V value)
{
    return row.Values().value(static_cast<int>(value));
}

// Parses a field into a double for the chart sums with tmStr::TextToFloatDef; the grid's own
// formatting of the field plays no part.
double NumberOf(const TReport& row, V value)
{
    return tmStr::TextToFloatDef(ValueOf(row, value));
}

// A printf pattern of a chart axis: the symbol's own % signs doubled.
QString AxisMoneyFormat(const QString& symbol)
{
    // Copied because replace() changes the string in place. Example: a symbol "%" becomes
    // "%%%.0f", which prints a literal % followed by the whole amount, as in "%1250"; "$" gives
    // "$%.0f" and so "$1250".
    QString escaped = symbol;
    return escaped.replace(QLatin1Char('%'), QStringLiteral("%%")) + QStringLiteral("%.0f");
}

// Frees every series and axis of a chart, so that a new search draws afresh.
void ClearChart(QChart& chart)
{
    chart.removeAllSeries(); // deletes them
    // removeAllSeries leaves the axes attached, so each one is removed (which hands its ownership
    // back) and then deleted; without this, every redraw would stack new axes on the old ones.
    // chart.axes() returns a list by value, so removing axes inside the loop does not disturb it.
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

} // namespace

// grpReport already exists when this initializer runs, so the grain combo can be parented to it.
// The currency symbol falls back to "$" when there is no ResourceManager, and the symbol is read
// only here.
TStatisticsReportSectionForm::TStatisticsReportSectionForm()
    : cbbGrain(new QComboBox(grpReport)), RevenueChartView(new QChartView),
      m_currencySymbol(ResourceManager ? ResourceManager->GetCurrencySymbol() : QStringLiteral("$"))
{
    setObjectName(QStringLiteral("StatisticsReportSectionForm"));
    cbbGrain->setObjectName(QStringLiteral("cbbGrain"));
    RevenueChartView->setObjectName(QStringLiteral("RevenueChartView"));
    grpReport->SearchOnEnter(cbbGrain);

    // The Chart tab holds two pictures: the lines over time above, the
    // revenue of each room type below.
    ChartView->chart()->legend()->show();
    RevenueChartView->setRenderHint(QPainter::Antialiasing);
    RevenueChartView->chart()->legend()->hide();
    auto* charts = new QSplitter(Qt::Vertical);
    charts->setObjectName(QStringLiteral("ChartSplitter"));
    charts->setChildrenCollapsible(false);
    // The chart view is moved, not copied: its tab index is noted, the tab is removed, the view
    // goes into the splitter with the revenue view, and the splitter is inserted back at the same
    // index so the tabs keep their order.
    const int tab = pgcData->indexOf(ChartView);
    pgcData->removeTab(tab);
    charts->addWidget(ChartView);
    charts->addWidget(RevenueChartView);
    ChartView->show(); // hidden by the tab pages it left
    // Stretch factors 3 and 2 give the lines about three fifths of the splitter's height and the
    // bars two fifths; with collapsing turned off above, neither chart can be dragged down to
    // nothing.
    charts->setStretchFactor(0, 3);
    charts->setStretchFactor(1, 2);
    pgcData->insertTab(tab, charts, QString());
}

QChart* TStatisticsReportSectionForm::RevenueChart() const
{
    return RevenueChartView->chart();
}

QString TStatisticsReportSectionForm::SectionTitle() const
{
    return tr("Statistics");
}

QWidget* TStatisticsReportSectionForm::ChoiceControl()
{
    return cbbGrain;
}

int TStatisticsReportSectionForm::DefaultPeriod() const
{
    return kThisMonth;
}

// Adds the two text columns (period and room type), then nine figure columns. add() dereferences
// the pointer that AddColumn returns and keeps a reference to each column, so the summaries below
// can name their source columns.
void TStatisticsReportSectionForm::DeclareColumns(TDataGrid& grid)
{
    // The money formats are read once, when the section is made.
    const auto moneyFormat = [](const QString& label) {
        // Without a ResourceManager the money format is an empty string.
        return ResourceManager ? ResourceManager->GetLabelledCurrencyFormat(label) : QString();
    };
    const QString money = moneyFormat(QString());

    grid.AddColumn(QStringLiteral("colPeriod"), ColumnId(C::Period), QString());
    grid.AddColumn(QStringLiteral("colRoomType"), ColumnId(C::RoomType), QString());
    const auto add = [&grid](const char* name, C column, TColumnKind kind, const QString& format) -> TGridColumn& {
        return *grid.AddColumn(QLatin1String(name), ColumnId(column), QString(), kind, format);
    };
    TGridColumn& available = add("colAvailable", C::Available, TColumnKind::Integer, kCount);
    TGridColumn& sold = add("colSold", C::Sold, TColumnKind::Integer, kCount);
    TGridColumn& occupancy = add("colOccupancy", C::Occupancy, TColumnKind::Money, kPercent);
    TGridColumn& revenue = add("colRoomRevenue", C::RoomRevenue, TColumnKind::Money, money);
    TGridColumn& adr = add("colADR", C::ADR, TColumnKind::Money, money);
    TGridColumn& revPar = add("colRevPAR", C::RevPAR, TColumnKind::Money, money);
    TGridColumn& services = add("colServiceRevenue", C::ServiceRevenue, TColumnKind::Money, money);
    TGridColumn& arrivals = add("colArrivals", C::Arrivals, TColumnKind::Integer, kCount);
    TGridColumn& departures = add("colDepartures", C::Departures, TColumnKind::Integer, kCount);
    grid.SetGroupByBoxVisible(true);

    // The footer: the period's totals, and its ratios worked out from them.
    AddFooterSumSummary(grid, kCount, available);
    AddFooterSumSummary(grid, kCount, sold);
    AddFooterRatioSummary(grid, kPercent, occupancy, sold, available, 100.0);
    AddFooterSumSummary(grid, moneyFormat(tr("Total ")), revenue);
    AddFooterRatioSummary(grid, money, adr, revenue, sold);
    AddFooterRatioSummary(grid, money, revPar, revenue, available);
    AddFooterSumSummary(grid, moneyFormat(tr("Total ")), services);
    AddFooterSumSummary(grid, kCount, arrivals);
    AddFooterSumSummary(grid, kCount, departures);

    // A group row names each figure, as it stands apart from its column.
    AddGroupSumSummary(grid, tr(",0 sold"), sold);
    AddGroupRatioSummary(grid, tr("0.0 % occupancy"), sold, available, 100.0);
    AddGroupSumSummary(grid, moneyFormat(tr("room revenue ")), revenue);
    AddGroupRatioSummary(grid, moneyFormat(tr("ADR ")), revenue, sold);
    AddGroupRatioSummary(grid, moneyFormat(tr("RevPAR ")), revenue, available);
    AddGroupSumSummary(grid, moneyFormat(tr("services ")), services);
    AddGroupSumSummary(grid, tr(",0 arrivals"), arrivals);
    AddGroupSumSummary(grid, tr(",0 departures"), departures);
}

void TStatisticsReportSectionForm::LoadCaptions()
{
    TReportSectionForm::LoadCaptions();
    const std::pair<const char*, QString> captions[] = {
        {"colPeriod", tr("Period")},
        {"colRoomType", tr("Room Type")},
        {"colAvailable", tr("Available")},
        {"colSold", tr("Sold")},
        {"colOccupancy", tr("Occupancy %")},
        {"colRoomRevenue", tr("Room Revenue")},
        {"colADR", tr("ADR")},
        {"colRevPAR", tr("RevPAR")},
        {"colServiceRevenue", tr("Service Revenue")},
        {"colArrivals", tr("Arrivals")},
        {"colDepartures", tr("Departures")},
    };
    // Captions are looked up by the column names that DeclareColumns gave.
    for (const auto& [name, caption] : captions)
        GridTable->Column(QLatin1String(name))->SetCaption(caption);
    // The grain is read before clear(), which leaves the combo at -1, and restored afterwards. On
    // the first call the index is already -1, so Day (0) is chosen.
    const int chosen = std::max(cbbGrain->currentIndex(), 0);
    cbbGrain->clear();
    cbbGrain->addItems({tr("Day"), tr("Week"), tr("Month")});
    cbbGrain->setCurrentIndex(chosen);
    cbbGrain->setToolTip(tr("One row for each day, week or month of the period"));
    RevenueChart()->setTitle(tr("Room Revenue by Room Type"));
}

void TStatisticsReportSectionForm::RunReport(TReportList& list, const QDate& first, const QDate& last)
{
    static constexpr EPeriodGrain kGrains[] = {EPeriodGrain::Day, EPeriodGrain::Week, EPeriodGrain::Month};
    // The grain array follows the combo's item order (Day, Week, Month). The index is clamped, so
    // an unset combo (-1) asks for days and no index can read past the array.
    FrameManager->GetStatisticsReport(list, kGrains[std::clamp(cbbGrain->currentIndex(), 0, 2)], first, last);
}

// Adds the occupancy and ADR lines and their three axes to the chart it is handed, then rebuilds
// the lower revenue chart from the same rows.
void TStatisticsReportSectionForm::DrawChart(QChart& chart, const TReportList& list)
{
    // Occupancy and ADR of the whole hotel in each period, from the period's
    // sums (the rows of one period follow one another).
    struct TPeriodSums
    {
        QString Label;
        double Available = 0;
        double Sold = 0;
        double Revenue = 0;
    };
    std::vector<TPeriodSums> periods;
    // Each row is compared only with the last period started, so a label that reappeared after
    // another label would begin a separate point.
    for (int i = 0; i < list.Count(); ++i) {
        const TReport& row = *list.Items(i);
        const QString label = ValueOf(row, V::Period);
        if (periods.empty() || periods.back().Label != label)
            periods.push_back({label});
        TPeriodSums& sums = periods.back();
        sums.Available += NumberOf(row, V::Available);
        sums.Sold += NumberOf(row, V::Sold);
        sums.Revenue += NumberOf(row, V::RoomRevenue);
    }

    auto* occupancy = new QLineSeries;
    occupancy->setName(tr("Occupancy %"));
    auto* adr = new QLineSeries;
    adr->setName(tr("ADR"));
    double highestRate = 0;
    for (size_t i = 0; i < periods.size(); ++i) {
        const TPeriodSums& sums = periods[i];
        // The x value is the period's position in the list, not a date; the category axis below
        // turns those positions into labels.
        const double x = double(i);
        // A period with no available rooms plots 0 instead of dividing by zero. Example: 45 sold
        // of 60 available plots 75 at that x.
        occupancy->append(x, sums.Available > 0 ? sums.Sold / sums.Available * 100.0 : 0.0);
        // A period without a sold night has no rate: the line passes it by.
        if (sums.Sold > 0) {
            // Example: 5000 of revenue over 40 sold nights plots 125. highestRate keeps the
            // largest rate for the range of the right-hand axis.
            const double rate = sums.Revenue / sums.Sold;
            adr->append(x, rate);
            highestRate = std::max(highestRate, rate);
        }
    }
    chart.addSeries(occupancy);
    chart.addSeries(adr);

    // One label every few periods, so that a year by day stays readable.
    auto* axisX = new QCategoryAxis;
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Rounds the period count over 12 up. Example: 31 days give (31+11)/12 = 3, so labels stand at
    // 0, 3, …, 30 (11 labels); 365 days give a step of 31; 12 periods or fewer give 1, a label on
    // each. An empty list still gets step 1.
    const size_t step = std::max<size_t>(1, (periods.size() + kMostTimeLabels - 1) / kMostTimeLabels);
    for (size_t i = 0; i < periods.size(); i += step)
        axisX->append(periods[i].Label, double(i));
    // The range is at least 0 to 1, so a single period or an empty list still gives the axis some
    // width.
    axisX->setRange(0, std::max(double(periods.size()) - 1, 1.0));
    // Labels are slanted only when some periods go without a label, which means many labels.
    if (periods.size() > 1 && step > 1)
        axisX->setLabelsAngle(-45);
    chart.addAxis(axisX, Qt::AlignBottom);
    occupancy->attachAxis(axisX);
    adr->attachAxis(axisX);

    auto* axisOccupancy = new QValueAxis;
    axisOccupancy->setObjectName(QStringLiteral("OccupancyAxis"));
    axisOccupancy->setTitleText(tr("Occupancy %"));
    axisOccupancy->setLabelFormat(QStringLiteral("%.0f %%"));
    axisOccupancy->setRange(0, 100);
    chart.addAxis(axisOccupancy, Qt::AlignLeft);
    occupancy->attachAxis(axisOccupancy);

    auto* axisRate = new QValueAxis;
    axisRate->setObjectName(QStringLiteral("AdrAxis"));
    axisRate->setTitleText(tr("ADR"));
    axisRate->setLabelFormat(AxisMoneyFormat(m_currencySymbol));
    // At least 0 to 1, so a chart without any ADR point still has a valid range; applyNiceNumbers
    // then moves the ends to round tick values.
    axisRate->setRange(0, std::max(highestRate, 1.0));
    axisRate->applyNiceNumbers();
    chart.addAxis(axisRate, Qt::AlignRight);
    adr->attachAxis(axisRate);

    DrawRevenueChart(list);
}

void TStatisticsReportSectionForm::DrawRevenueChart(const TReportList& list)
{
    QChart& chart = *RevenueChart();
    // This chart is not the one DrawChart is handed, so its old series and axes are freed here
    // before it is refilled.
    ClearChart(chart);

    // The room revenue of each room type over the whole period, by name.
    std::map<QString, double> byType;
    // The std::map sorts the bars by room type name and merges a type's rows across all periods.
    // Example: Double with 1200 on day 1 and 900 on day 2 becomes one bar of 2100.
    for (int i = 0; i < list.Count(); ++i) {
        const TReport& row = *list.Items(i);
        if (!ValueOf(row, V::Available).isEmpty()) // the whole hotel's rows carry no rooms
            byType[ValueOf(row, V::RoomType)] += NumberOf(row, V::RoomRevenue);
    }
    auto* set = new QBarSet(tr("Room Revenue"));
    QStringList types;
    double most = 0;
    for (const auto& [type, revenue] : byType) {
        types << type;
        *set << revenue;
        most = std::max(most, revenue);
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    // @value is the Qt placeholder for the bar's amount, so each label reads as the symbol
    // followed by the amount.
    series->setLabelsFormat(m_currencySymbol + QStringLiteral("@value"));
    series->setLabelsPrecision(15); // significant digits: whole amounts, not powers of ten
    chart.addSeries(series);

    auto* axisX = new QBarCategoryAxis;
    axisX->append(types);
    chart.addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);

    auto* axisY = new QValueAxis; // the chart's title names it
    axisY->setLabelFormat(AxisMoneyFormat(m_currencySymbol));
    // As with the ADR axis, the range is at least 0 to 1, so a list without any room rows still
    // draws.
    axisY->setRange(0, std::max(most, 1.0));
    axisY->applyNiceNumbers();
    chart.addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
}
