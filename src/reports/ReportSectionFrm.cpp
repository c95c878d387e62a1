#include "reports/ReportSectionFrm.h"

#include "widgets/DateEdit.h"
#include "widgets/ExportFrm.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ListGridOps.h"
#include "widgets/PeriodUtils.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int kSearchPaneWidth = 200;
}

TReportSectionForm::TReportSectionForm()
    : SearchAction(new QAction(this)), ExportAction(new QAction(this)), grpReport(new QGroupBox(this)),
      cbbPeriod(new QComboBox(grpReport)), lblFrom(new QLabel(grpReport)), edtFrom(new TDateEdit(grpReport)),
      lblTo(new QLabel(grpReport)), edtTo(new TDateEdit(grpReport)), btnSearch(new QPushButton(grpReport)),
      pgcData(new QTabWidget(this)), GridTable(new TDataGrid), ChartView(new QChartView), PopupMenu(new QMenu(this))
{
    SearchAction->setObjectName(QStringLiteral("SearchAction"));
    ExportAction->setObjectName(QStringLiteral("ExportAction"));
    grpReport->setObjectName(QStringLiteral("grpReport"));
    cbbPeriod->setObjectName(QStringLiteral("cbbPeriod"));
    lblFrom->setObjectName(QStringLiteral("lblFrom"));
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    lblTo->setObjectName(QStringLiteral("lblTo"));
    edtTo->setObjectName(QStringLiteral("edtTo"));
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    pgcData->setObjectName(QStringLiteral("pgcData"));
    GridTable->setObjectName(QStringLiteral("GridTable"));
    ChartView->setObjectName(QStringLiteral("ChartView"));
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    lblFrom->setBuddy(edtFrom);
    lblTo->setBuddy(edtTo);

    // F5 also reaches the section through the main window's key routing
    // (RefreshKey); the shortcut serves the section wherever else it is shown.
    SearchAction->setShortcut(QKeySequence(Qt::Key_F5));
    SearchAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(SearchAction);
    connect(SearchAction, &QAction::triggered, this, &TReportSectionForm::SearchActionExecute);
    connect(btnSearch, &QPushButton::clicked, SearchAction, &QAction::trigger);
    connect(ExportAction, &QAction::triggered, this, &TReportSectionForm::ExportActionExecute);
    PopupMenu->addAction(ExportAction);

    GridTable->SetColumnAutoWidth(true);
    GridTable->SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    GridTable->SetGroupByBoxVisible(false);
    GridTable->SetFooterVisible(true);
    GridTable->View()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridTable->View(), &QWidget::customContextMenuRequested, this, &TReportSectionForm::ShowPopupMenu);
    connect(GridTable, &TDataGrid::RecordDoubleClicked, this, &TReportSectionForm::ShowPopupMenu);

    ChartView->setRenderHint(QPainter::Antialiasing);
    ChartView->chart()->legend()->hide();

    ConnectPeriodInputs(cbbPeriod, edtFrom, edtTo, TPeriodKind::Past);

    pgcData->addTab(GridTable, QString());
    pgcData->addTab(ChartView, QString());
    grpReport->setFixedWidth(kSearchPaneWidth);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grpReport);
    layout->addWidget(pgcData, 1);
}

TReportSectionForm::~TReportSectionForm() = default;

QChart* TReportSectionForm::Chart() const
{
    return ChartView->chart();
}

void TReportSectionForm::InitSection()
{
    SetStandardFont(this);

    auto* pane = new QVBoxLayout(grpReport);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(ChoiceControl());
    choiceRow->addWidget(cbbPeriod, 1);
    pane->addLayout(choiceRow);
    pane->addWidget(lblFrom);
    pane->addWidget(edtFrom);
    pane->addWidget(lblTo);
    pane->addWidget(edtTo);
    pane->addWidget(btnSearch);
    pane->addStretch();

    DeclareColumns(*GridTable);
    LoadCaptions();
    FillPastPeriods(cbbPeriod);
    cbbPeriod->setCurrentIndex(0);
    ApplyPastPeriod(edtFrom, edtTo, cbbPeriod);
    GridTable->SetDataSource(&DataSource());
    RedrawChart();
}

void TReportSectionForm::LoadCaptions()
{
    grpReport->setTitle(SectionTitle());
    lblFrom->setText(tr("&From"));
    lblTo->setText(tr("&To"));
    btnSearch->setText(tr("Search(F5)"));
    SearchAction->setText(tr("Search(F5)"));
    ExportAction->setText(tr("&Export..."));
    pgcData->setTabText(0, tr("Data"));
    pgcData->setTabText(1, tr("Chart"));
    Chart()->setTitle(SectionTitle());
}

void TReportSectionForm::RefreshKey()
{
    SearchAction->trigger();
}

void TReportSectionForm::SearchActionExecute()
{
    {
        TGridUpdate update(*GridTable);
        RunReport(m_list, edtFrom->date(), edtTo->date());
    }
    GridTable->FocusFirstRow();
    RedrawChart();
}

void TReportSectionForm::RedrawChart()
{
    QChart& chart = *Chart();
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    DrawChart(chart, m_list);
}

void TReportSectionForm::ShowPopupMenu()
{
    PopupMenu->popup(QCursor::pos());
}

void TReportSectionForm::ExportActionExecute()
{
    TExportForm dialog(this);
    dialog.InitDialog(GridTable);
    dialog.exec();
}
