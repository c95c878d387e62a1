/*
 * Shows the reservation change log in a grid beside a period pane that also holds a user filter
 * and a change-kind filter. InitSection builds the columns, summaries and kind choices and
 * attaches the grid to m_source. RefreshSection refills only the user choice. The log is fetched
 * into m_list only when the search action runs, from the button or F5. The grid reads m_list
 * through m_source, so the destructor detaches the grid before m_source goes away.
 */
#include "reports/ChangeLogSectionFrm.h"

#include "data/FrameManager.h"
#include "records/SysUserDSClasses.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"
#include "widgets/ListGridOps.h"
#include "widgets/PeriodPane.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

const QString TChangeLogSectionForm::ColumnWidthSection = QStringLiteral("ChangeLog");

TChangeLogSectionForm::TChangeLogSectionForm()
    : m_source(m_list, this),
      grpChangeLog(new TPeriodPane(
          {TPeriodKind::Past, QStringLiteral("grpChangeLog"), QStringLiteral("cbbPeriod"), true}, *this)),
      lblUser(new QLabel), cbbUser(new QComboBox), lblKind(new QLabel), cbbKind(new QComboBox),
      GridTable(new TDataGrid), ExportImage(NewExportButton(nullptr))
{
    setObjectName(QStringLiteral("ChangeLogSectionForm"));
    lblUser->setObjectName(QStringLiteral("lblUser"));
    cbbUser->setObjectName(QStringLiteral("cbbUser"));
    lblKind->setObjectName(QStringLiteral("lblKind"));
    cbbKind->setObjectName(QStringLiteral("cbbKind"));
    GridTable->setObjectName(QStringLiteral("GridTable"));
    grpChangeLog->AddSearchInput(lblUser, cbbUser);
    grpChangeLog->AddSearchInput(lblKind, cbbKind);
    connect(SearchAction(), &QAction::triggered, this, &TChangeLogSectionForm::SearchActionExecute);

    GridTable->SetColumnAutoWidth(true);
    GridTable->SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    GridTable->SetGroupByBoxVisible(true);
    GridTable->SetFooterVisible(true);
    SetRowGrid(GridTable);
    // Drops any click handler this form already has on the button, so a click only exports
    // GridTable through the lambda below.
    disconnect(ExportImage, &QToolButton::clicked, this, nullptr);
    connect(ExportImage, &QToolButton::clicked, this, [this] { ExportGrid(GridTable); });

    auto* data = new QWidget;
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(GridTable, 1);
    dataLayout->addLayout(NewButtonBar({}, ExportImage));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grpChangeLog);
    layout->addWidget(data, 1);
}

TChangeLogSectionForm::~TChangeLogSectionForm()
{
    if (ConfigManager)
        ConfigManager->StoreColumnWidths(ColumnWidthSection, *GridTable);
    // Members such as m_source are destroyed before the base widget deletes its child grid, so the
    // grid is detached here and never reads a destroyed source.
    GridTable->SetDataSource(nullptr);
}

QAction* TChangeLogSectionForm::SearchAction() const
{
    return grpChangeLog->SearchAction();
}

void TChangeLogSectionForm::InitSection()
{
    SetStandardFont(this);
    using C = EReservationChangeColumn;
    const auto add = [this](const char* name, C id, TColumnKind kind = TColumnKind::Text) {
        // Every column starts with an empty caption; LoadCaptions later sets the text by object
        // name.
        return GridTable->AddColumn(QLatin1String(name), ColumnId(id), QString(), kind);
    };
    add("colChangeTime", C::ChangeTime);
    add("colUserName", C::UserName);
    add("colDesk", C::Desk);
    TGridColumn* code = add("colReservationCode", C::ReservationCode);
    add("colKind", C::Kind);
    add("colChanges", C::Changes);
    const QString count = QStringLiteral(",0 Change(s)");
    // Both counts use the same format; the footer count sits under the code column.
    AddGroupCountSummary(*GridTable, count);
    AddFooterCountSummary(*GridTable, count, *code);

    // The kinds are added before LoadCaptions, which puts "All kinds", with an empty value, in
    // front of them.
    for (const QString& kind : ReservationChangeKinds())
        cbbKind->addItem(ReservationChangeKindText(kind), kind);
    LoadCaptions();
    grpChangeLog->ChoosePeriod(0);
    GridTable->SetDataSource(&m_source);
    if (ConfigManager)
        ConfigManager->RestoreColumnWidths(ColumnWidthSection, *GridTable);
}

QString TChangeLogSectionForm::ExportName(const TDataGrid*) const
{
    // The name takes the pane's From and To as they are at export time.
    return ExportFileName(tr("Change Log"), grpChangeLog->First(), grpChangeLog->Last());
}

void TChangeLogSectionForm::LoadCaptions()
{
    grpChangeLog->setTitle(tr("Change Log"));
    lblUser->setText(tr("Us&er"));
    lblKind->setText(tr("&Kind"));
    // Its empty value is what SearchActionExecute passes as the kind while this entry is chosen.
    cbbKind->insertItem(0, tr("All kinds"), QString());
    cbbKind->setCurrentIndex(0);
    GridTable->Column(QStringLiteral("colChangeTime"))->SetCaption(tr("Time"));
    GridTable->Column(QStringLiteral("colUserName"))->SetCaption(tr("User"));
    GridTable->Column(QStringLiteral("colDesk"))->SetCaption(tr("Desk"));
    GridTable->Column(QStringLiteral("colReservationCode"))->SetCaption(tr("Code"));
    GridTable->Column(QStringLiteral("colKind"))->SetCaption(tr("Kind"));
    GridTable->Column(QStringLiteral("colChanges"))->SetCaption(tr("Changes"));
}

void TChangeLogSectionForm::FillUserChoice()
{
    // Users deleted since still stand in the log under their name; the
    // choice lists the live ones, as the user list does.
    const QString chosen = cbbUser->currentData().toString();
    TSysUserList users;
    FrameManager->GetUsers(users, QString());
    cbbUser->clear();
    cbbUser->addItem(tr("All users"), QString());
    for (int i = 0; i < users.Count(); ++i)
        cbbUser->addItem(users.Items(i)->Name(), users.Items(i)->ID());
    // findData gives -1 when the earlier choice is no longer listed, for example a user deleted
    // since, and max turns that into index 0, "All users".
    cbbUser->setCurrentIndex(std::max(0, cbbUser->findData(chosen)));
}

void TChangeLogSectionForm::RefreshSection()
{
    FillUserChoice();
}

void TChangeLogSectionForm::RefreshKey()
{
    // F5 goes through the same action as the button, so both run SearchActionExecute.
    SearchAction()->trigger();
}

void TChangeLogSectionForm::SearchActionExecute()
{
    {
        // The update object lives only while m_list is refilled; the inner block ends it before
        // the first row gets focus.
        TGridUpdate update(*GridTable);
        FrameManager->GetChangeLog(m_list, grpChangeLog->First(), grpChangeLog->Last(),
                                   cbbUser->currentData().toString(), cbbKind->currentData().toString());
    }
    GridTable->FocusFirstRow();
}
