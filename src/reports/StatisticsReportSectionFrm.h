#pragma once

#include "reports/ReportSectionFrm.h"

class QChartView;
class QComboBox;

// "Statistics": the figures a hotel is run by, for each day, week or month of
// a period: rooms available and sold, occupancy, room revenue, average daily
// rate (ADR), revenue per available room (RevPAR), service revenue, arrivals
// and departures, per room type and for the whole hotel. Footer and group
// rows give the totals, and the ratios of the totals. The chart shows
// occupancy and ADR over the period, and the room revenue of each room type.
class TStatisticsReportSectionForm : public TReportSection<TStatisticsReportDataSource>
{
    Q_OBJECT

public:
    TStatisticsReportSectionForm();

    QComboBox* cbbGrain;
    // The chart of the Chart tab below the occupancy and ADR lines.
    QChart* RevenueChart() const;

protected:
    QString SectionTitle() const override;
    QWidget* ChoiceControl() override;
    void DeclareColumns(TDataGrid& grid) override;
    void RunReport(TReportList& list, const QDate& first, const QDate& last) override;
    void DrawChart(QChart& chart, const TReportList& list) override;
    void LoadCaptions() override;
    int DefaultPeriod() const override;

private:
    void DrawRevenueChart(const TReportList& list);

    QChartView* RevenueChartView;
    QString m_currencySymbol; // as the settings held it when the section was made
};
