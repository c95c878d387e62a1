/*
 * Runs the service sales report for a period and shows it as a grid with quantity and money
 * totals, and as a horizontal bar chart. The base section drives it: DeclareColumns and
 * LoadCaptions at set-up, RunReport on each search, and DrawChart with the resulting rows. Money
 * formats and the currency symbol come from ResourceManager when it exists and are empty
 * otherwise.
 */
#include "reports/ServiceReservationReportSectionFrm.h"

#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "reports/ReportChartBars.h"
#include "widgets/AppGlobals.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"
#include "widgets/PeriodPane.h"
#include "widgets/ResourceManagerClasses.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QValueAxis>
#include <algorithm>
#include <utility>
#include <vector>

// The label is parented to grpReport, which the base constructor has already made.
TServiceReservationReportSectionForm::TServiceReservationReportSectionForm() : lblServiceTime(new QLabel(grpReport))
{
    setObjectName(QStringLiteral("ServiceReservationReportSectionForm"));
    lblServiceTime->setObjectName(QStringLiteral("lblServiceTime"));
    // The mnemonic in "&Service Time" moves focus to the period choice.
    lblServiceTime->setBuddy(grpReport->PeriodChoice());
}

QString TServiceReservationReportSectionForm::SectionTitle() const
{
    return tr("Service Reservation");
}

QWidget* TServiceReservationReportSectionForm::ChoiceControl()
{
    // The section's extra control is only this label, so the pane shows it next to the period
    // choice and adds no filter; RunReport uses only the dates.
    return lblServiceTime;
}

void TServiceReservationReportSectionForm::DeclareColumns(TDataGrid& grid)
{
    // The money formats are read once, when the section is made.
    const QString money = ResourceManager ? ResourceManager->GetCurrencyDisplayFormat() : QString();
    const QString total = ResourceManager ? ResourceManager->GetTotalDisplayFormat() : QString();

    using C = EServiceReportColumn;
    grid.AddColumn(QStringLiteral("colNo"), ColumnId(C::No), QString(), TColumnKind::Integer);
    grid.AddColumn(QStringLiteral("colService"), ColumnId(C::Service), QString());
    grid.AddColumn(QStringLiteral("colServiceType"), ColumnId(C::ServiceType), QString());
    TGridColumn* quantity = grid.AddColumn(QStringLiteral("colQuantity"), ColumnId(C::Quantity), QString(),
                                           TColumnKind::Integer, QStringLiteral(",0"));
    TGridColumn* sum =
        grid.AddColumn(QStringLiteral("colTotal"), ColumnId(C::Total), QString(), TColumnKind::Money, money);
    grid.SetGroupByBoxVisible(true);

    const QString units = QStringLiteral(",0 Unit(s)");
    AddFooterSumSummary(grid, units, *quantity);
    // Quantity and total each get a footer sum and a per-group sum, since the group-by box is on.
    AddGroupSumSummary(grid, units, *quantity);
    AddFooterSumSummary(grid, total, *sum);
    AddGroupSumSummary(grid, total, *sum);
}

void TServiceReservationReportSectionForm::LoadCaptions()
{
    TReportSectionForm::LoadCaptions();
    lblServiceTime->setText(tr("&Service Time"));
    GridTable->Column(QStringLiteral("colNo"))->SetCaption(tr("No."));
    GridTable->Column(QStringLiteral("colService"))->SetCaption(tr("Service"));
    GridTable->Column(QStringLiteral("colServiceType"))->SetCaption(tr("Service Type"));
    GridTable->Column(QStringLiteral("colQuantity"))->SetCaption(tr("Quantity"));
    GridTable->Column(QStringLiteral("colTotal"))->SetCaption(tr("Total"));
}

void TServiceReservationReportSectionForm::RunReport(TReportList& list, const QDate& first, const QDate& last)
{
    FrameManager->GetServiceReservationReport(list, first, last);
}

void TServiceReservationReportSectionForm::DrawChart(QChart& chart, const TReportList& list)
{
    // One bar per service, the best-selling at the top: a horizontal chart
    // draws its first category at the bottom, so the rows go in reversed.
    // Two services may share a name (one deleted, one new): each keeps its
    // own bar under a label of its own.
    auto* set = new QBarSet(tr("Total"));
    std::vector<std::pair<QString, QString>> services; // name, type
    double most = 0;
    // Rows go in from last to first, so for list rows A (900) then B (400) the set holds 400 then
    // 900, and A's bar ends up at the top.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const QStringList& values = list.Items(i)->Values();
        // Column 3 holds the money total, and columns 0 and 1 hold the service name and type.
        const double total = tmStr::TextToFloatDef(values.value(3));
        services.emplace_back(values.value(0), values.value(1));
        *set << total;
        most = std::max(most, total);
    }
    const QString symbol = ResourceManager ? ResourceManager->GetCurrencySymbol() : QString();
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    // @value is the Qt Charts placeholder for each bar's value, so the labels read as the symbol
    // followed by the amount.
    series->setLabelsFormat(symbol + QStringLiteral("@value"));
    chart.addSeries(series);

    auto* axisY = new QBarCategoryAxis;
    // There is one label per row, in the same reversed order as the set, so each label lines up
    // with its bar.
    axisY->append(UniqueServiceLabels(services));
    chart.addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);

    auto* axisX = new QValueAxis;
    axisX->setTitleText(tr("Total"));
    axisX->setLabelFormat(MoneyAxisLabelFormat(symbol));
    // At least 1, so an empty list or all-zero totals still give the axis a non-empty range.
    axisX->setRange(0, std::max(most, 1.0));
    axisX->applyNiceNumbers();
    chart.addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
}
