/*
 * Runs the lead-time report for reservations selected by one of three date columns and shows it as
 * a grid and a bar chart. The base report section calls DeclareColumns and LoadCaptions at set-up,
 * RunReport on each search, and DrawChart with the rows the search left in the list. The
 * date-field combo's index picks the column passed to FrameManager.
 */
#include "reports/LeadTimeReportSectionFrm.h"

#include "data/FrameManager.h"
#include "reports/ReportChartBars.h"
#include "widgets/AppGlobals.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"
#include "widgets/PeriodPane.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QValueAxis>
#include <algorithm>
#include <vector>

namespace {

// The date-field choice, in its order: the column each entry selects by.
const QStringList& DateColumns()
{
    // The order must match the combo entries added in LoadCaptions: index 0 is book time, 1 is
    // check-in and 2 is check-out.
    static const QStringList columns = {QStringLiteral("Reservation.BookTime"),
                                        QStringLiteral("Reservation.CheckInDate"),
                                        QStringLiteral("Reservation.CheckOutDate")};
    return columns;
}

const QString kCountFormat = QStringLiteral(",0");

} // namespace

// The combo is parented to grpReport, which the base constructor has already made.
TLeadTimeReportSectionForm::TLeadTimeReportSectionForm() : cbbDateField(new QComboBox(grpReport))
{
    setObjectName(QStringLiteral("LeadTimeReportSectionForm"));
    cbbDateField->setObjectName(QStringLiteral("cbbDateField"));
    grpReport->SearchOnEnter(cbbDateField);
}

QString TLeadTimeReportSectionForm::SectionTitle() const
{
    return tr("Lead Time Report");
}

QWidget* TLeadTimeReportSectionForm::ChoiceControl()
{
    return cbbDateField;
}

void TLeadTimeReportSectionForm::DeclareColumns(TDataGrid& grid)
{
    using C = ELeadTimeReportColumn;
    grid.AddColumn(QStringLiteral("colNo"), ColumnId(C::No), QString(), TColumnKind::Integer);
    grid.AddColumn(QStringLiteral("colLeadTime"), ColumnId(C::LeadTime), QString(), TColumnKind::Integer,
                   kCountFormat);
    TGridColumn* count =
        grid.AddColumn(QStringLiteral("colCount"), ColumnId(C::Count), QString(), TColumnKind::Integer, kCountFormat);
    // The footer sums the count column, giving the number of reservations over all rows.
    AddFooterSumSummary(grid, QStringLiteral(",0 Reservation(s)"), *count);
}

void TLeadTimeReportSectionForm::LoadCaptions()
{
    TReportSectionForm::LoadCaptions();
    GridTable->Column(QStringLiteral("colNo"))->SetCaption(tr("No."));
    GridTable->Column(QStringLiteral("colLeadTime"))->SetCaption(tr("Lead Time"));
    GridTable->Column(QStringLiteral("colCount"))->SetCaption(tr("Reservation Num"));
    // currentIndex is -1 while the combo is empty, as on the first call, so max keeps 0; on later
    // calls the chosen date field survives the clear and refill.
    const int chosen = std::max(cbbDateField->currentIndex(), 0);
    cbbDateField->clear();
    cbbDateField->addItems({tr("Book Date"), tr("CheckIn Date"), tr("CheckOut Date")});
    cbbDateField->setCurrentIndex(chosen);
}

void TLeadTimeReportSectionForm::RunReport(TReportList& list, const QDate& first, const QDate& last)
{
    // Same guard: an index of -1 is mapped to 0, a valid position in DateColumns.
    const int field = std::max(cbbDateField->currentIndex(), 0);
    FrameManager->GetLeadTimeReport(list, DateColumns().at(field), first, last);
}

void TLeadTimeReportSectionForm::DrawChart(QChart& chart, const TReportList& list)
{
    // Bars from the earliest booking to the latest, not in the grid's
    // most-frequent-first order.
    // Every day of the range has its place, so the bars read as a time line.
    std::vector<std::pair<int, int>> rows; // lead time, reservations
    for (int i = 0; i < list.Count(); ++i) {
        const QStringList& values = list.Items(i)->Values();
        // Column 0 holds the lead time and column 1 the count; value() yields an empty string for
        // a missing column, which toInt reads as 0.
        rows.emplace_back(values.value(0).toInt(), values.value(1).toInt());
    }

    auto* set = new QBarSet(tr("Reservations"));
    QStringList days;
    int most = 0;
    // LeadTimeBars sorts the rows and fills or merges the gaps between lead times; labels and
    // values go into the axis and the set in the same order.
    for (const TChartBar& bar : LeadTimeBars(std::move(rows))) {
        days << bar.Label;
        *set << bar.Value;
        most = std::max(most, bar.Value);
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    chart.addSeries(series);

    auto* axisX = new QBarCategoryAxis;
    axisX->setTitleText(tr("Lead Time (days)"));
    axisX->append(days);
    // Many two-digit lead times side by side: sideways labels stay readable.
    if (days.size() > 12)
        axisX->setLabelsAngle(-90);
    chart.addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);

    auto* axisY = new QValueAxis;
    axisY->setTitleText(tr("Reservation Num"));
    axisY->setLabelFormat(QStringLiteral("%d"));
    // With no rows or only zero counts, most is 0 and the range would be 0 to 0; at least 1 keeps
    // the axis usable before applyNiceNumbers rounds it.
    axisY->setRange(0, std::max(most, 1));
    axisY->applyNiceNumbers();
    chart.addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
}
