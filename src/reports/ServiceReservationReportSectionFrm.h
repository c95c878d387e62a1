#pragma once

#include "reports/ReportSectionFrm.h"

class QLabel;

// "Service Reservation": the services sold in a period, one row per service
// with the quantity and money total of its service lines, best-selling (by
// money) first; totals in the footer and, when grouped, in every group.
class TServiceReservationReportSectionForm : public TReportSection<TRoomReservationReportDataSource>
{
    Q_OBJECT

public:
    TServiceReservationReportSectionForm();

    QLabel* lblServiceTime;

protected:
    QString SectionTitle() const override;
    QWidget* ChoiceControl() override;
    void DeclareColumns(TDataGrid& grid) override;
    void RunReport(TReportList& list, const QDate& first, const QDate& last) override;
    void DrawChart(QChart& chart, const TReportList& list) override;
    void LoadCaptions() override;
};
