/*
 * Holds the layout and flow shared by the report sections: a period pane, and a grid and a chart
 * on two tabs. Each search stores the pane's period, lets the subclass fill m_list through
 * RunReport, and then rebuilds the chart from the same list. Export is offered in the pop-up menu
 * and by the button beside the tabs, both through ExportAction.
 */
#include "reports/ReportSectionFrm.h"

#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"
#include "widgets/ListGridOps.h"
#include "widgets/PeriodPane.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

TReportSectionForm::TReportSectionForm()
    : ExportAction(new QAction(this)),
      grpReport(new TPeriodPane({TPeriodKind::Past, QStringLiteral("grpReport"), QStringLiteral("cbbPeriod"), false},
                                *this)),
      pgcData(new QTabWidget(this)), GridTable(new TDataGrid), ChartView(new QChartView), PopupMenu(new QMenu(this)),
      btnExport(new QPushButton)
{
    ExportAction->setObjectName(QStringLiteral("ExportAction"));
    pgcData->setObjectName(QStringLiteral("pgcData"));
    GridTable->setObjectName(QStringLiteral("GridTable"));
    ChartView->setObjectName(QStringLiteral("ChartView"));
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    btnExport->setObjectName(QStringLiteral("btnExport"));

    // F5 also reaches the section through the main window's key routing
    // (RefreshKey); the shortcut serves the section wherever else it is shown.
    connect(SearchAction(), &QAction::triggered, this, &TReportSectionForm::SearchActionExecute);
    connect(ExportAction, &QAction::triggered, this, [this] { ExportGrid(GridTable); });
    PopupMenu->addAction(ExportAction);

    GridTable->SetColumnAutoWidth(true);
    GridTable->SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    GridTable->SetGroupByBoxVisible(false);
    GridTable->SetFooterVisible(true);
    GridTable->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridTable->View(), &QWidget::customContextMenuRequested, this, &TReportSectionForm::ShowPopupMenu);
    // Right-click and double-click both open the same menu at the cursor.
    connect(GridTable, &TDataGrid::RecordDoubleClicked, this, &TReportSectionForm::ShowPopupMenu);

    ChartView->setRenderHint(QPainter::Antialiasing);
    ChartView->chart()->legend()->hide();

    // Tab 0 is the grid and tab 1 the chart; LoadCaptions names the tabs by these indexes.
    pgcData->addTab(GridTable, QString());
    pgcData->addTab(ChartView, QString());
    pgcData->setCornerWidget(btnExport, Qt::TopRightCorner);
    BindButton(btnExport, ExportAction);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grpReport);
    layout->addWidget(pgcData, 1);
}

TReportSectionForm::~TReportSectionForm() = default;

QAction* TReportSectionForm::SearchAction() const
{
    return grpReport->SearchAction();
}

QChart* TReportSectionForm::Chart() const
{
    return ChartView->chart();
}

void TReportSectionForm::InitSection()
{
    SetStandardFont(this);
    // The pure virtual methods are called here rather than in the constructor, where they would
    // not reach the subclass's overrides. DeclareColumns must come before LoadCaptions, which
    // looks the columns up.
    grpReport->SetPeriodHeader(ChoiceControl(), TPeriodPane::THeaderPlace::Beside);
    DeclareColumns(*GridTable);
    LoadCaptions();
    grpReport->ChoosePeriod(DefaultPeriod());
    GridTable->SetDataSource(&DataSource());
    // The first draw happens while m_list is still empty.
    RedrawChart();
}

void TReportSectionForm::LoadCaptions()
{
    grpReport->setTitle(SectionTitle());
    ExportAction->setText(tr("&Export..."));
    pgcData->setTabText(0, tr("Data"));
    pgcData->setTabText(1, tr("Chart"));
    Chart()->setTitle(SectionTitle());
}

QString TReportSectionForm::ExportName(const TDataGrid*) const
{
    // Uses the period of the last search, not the pane's current dates; before any search both are
    // null QDate values.
    return ExportFileName(SectionTitle(), m_runFirst, m_runLast);
}

void TReportSectionForm::RefreshKey()
{
    SearchAction()->trigger();
}

void TReportSectionForm::SearchActionExecute()
{
    {
        TGridUpdate update(*GridTable);
        m_runFirst = grpReport->First();
        m_runLast = grpReport->Last();
        RunReport(m_list, m_runFirst, m_runLast);
    }
    GridTable->FocusFirstRow();
    RedrawChart();
}

void TReportSectionForm::RedrawChart()
{
    QChart& chart = *Chart();
    // removeAllSeries deletes the series, but removeAxis only hands each axis back, so each one is
    // deleted here; DrawChart therefore gets a chart with no series and no axes.
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    DrawChart(chart, m_list);
}

void TReportSectionForm::ShowPopupMenu()
{
    // The signal's position argument is not used; the menu always opens at the mouse cursor.
    PopupMenu->popup(QCursor::pos());
}
