#pragma once

#include "reports/ReportSectionFrm.h"

class QComboBox;

// "Lead Time Report": how far ahead guests book. For the reservations whose
// chosen date (booked, check-in or check-out) lies in the period, one row per
// lead time in days with its number of reservations, most frequent first.
class TLeadTimeReportSectionForm : public TReportSection<TLeadTimeReportDataSource>
{
    Q_OBJECT

public:
    TLeadTimeReportSectionForm();

    QComboBox* cbbDateField;

protected:
    QString SectionTitle() const override;
    QWidget* ChoiceControl() override;
    void DeclareColumns(TDataGrid& grid) override;
    void RunReport(TReportList& list, const QDate& first, const QDate& last) override;
    void DrawChart(QChart& chart, const TReportList& list) override;
    void LoadCaptions() override;
};
