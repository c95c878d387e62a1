#pragma once

#include "records/ReportDSClasses.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/SectionBaseFrm.h"

#include <QDate>

class QAction;
class QChart;
class QChartView;
class QMenu;
class QPushButton;
class QTabWidget;
class TPeriodPane;

// The report sections: a search pane on the left (a period, From, To and
// "Search(F5)"), and on the right a "Data" tab with the grid and a "Chart"
// tab with a picture of the same rows. The report runs only when searched
// (the button or F5); switching to the section keeps the last result.
class TReportSectionForm : public TSectionBaseForm
{
    Q_OBJECT

public:
    ~TReportSectionForm() override;

    void RefreshKey() override;

    TDataGrid* Grid() const { return GridTable; }
    QChart* Chart() const;
    const TReportList& Rows() const { return m_list; }

    QAction* SearchAction() const;
    QAction* ExportAction;

protected:
    TReportSectionForm();

    void InitSection() override;
    QString ExportName(const TDataGrid* grid) const override;
    virtual QString SectionTitle() const = 0;
    // The control beside the period choice, placed in the search pane.
    virtual QWidget* ChoiceControl() = 0;
    virtual void DeclareColumns(TDataGrid& grid) = 0;
    virtual TGridDataSource& DataSource() = 0;
    // Fills the list for the period.
    virtual void RunReport(TReportList& list, const QDate& first, const QDate& last) = 0;
    // Draws the rows of the list; the chart is empty when this is called.
    virtual void DrawChart(QChart& chart, const TReportList& list) = 0;
    virtual void LoadCaptions();
    // The preset of the period choice the section starts with.
    virtual int DefaultPeriod() const { return 0; }

    TReportList m_list;
    QDate m_runFirst; // the period of the rows on show
    QDate m_runLast;

    TPeriodPane* grpReport;
    QTabWidget* pgcData;
    TDataGrid* GridTable;
    QChartView* ChartView;
    QMenu* PopupMenu;
    QPushButton* btnExport; // beside the tabs: the export is there without the pop-up menu

private:
    void SearchActionExecute();
    void RedrawChart();
    void ShowPopupMenu();
};

// A report section over one adapter family; it frees the adapter before the list.
template <class Source> class TReportSection : public TReportSectionForm
{
public:
    ~TReportSection() override { GridTable->SetDataSource(nullptr); }

protected:
    TReportSection() : m_source(m_list) {}
    TGridDataSource& DataSource() override { return m_source; }

    Source m_source;
};
