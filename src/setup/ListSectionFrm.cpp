/*
 * The shared frame of the set-up list sections: a fixed-width filter pane beside the grid and its
 * Add, Edit, Delete and export bar. The constructor only lays out widgets; InitSection must run
 * afterwards to declare columns, set captions, bind the subclass's data source and restore stored
 * widths. Enter in the filter or a Search click reloads the list through the subclass's LoadList.
 * Each command calls virtual hooks (AddNew, EditSelected, or DeleteStored then RemoveAt), and
 * UpdateActions then decides which commands are enabled.
 */
#include "setup/ListSectionFrm.h"

#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kFilterPaneWidth = 200;

} // namespace

// Members are initialized in header declaration order, which puts GridTable before ExportImage, so
// NewExportButton receives a grid that already exists. GridTable starts without a parent and gets
// one below, from the tab or from this form.
TListSectionForm::TListSectionForm(TLayout sectionLayout)
    : grpFilter(new QGroupBox(this)), lblFilter(new QLabel(grpFilter)), edtFilter(new QLineEdit(grpFilter)),
      btnSearch(new QPushButton(grpFilter)), GridTable(new TDataGrid), btnAdd(new QPushButton(this)),
      btnEdit(new QPushButton(this)), btnDelete(new QPushButton(this)), ExportImage(NewExportButton(GridTable)),
      m_layout(std::move(sectionLayout))
{
    grpFilter->setObjectName(QStringLiteral("grpFilter"));
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    GridTable->setObjectName(QStringLiteral("GridTable"));
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    lblFilter->setBuddy(edtFilter);

    // Each button is paired with its handler here; whether a command may run follows AddAction,
    // EditAction and DeleteAction, which UpdateActions enables.
    SetUpRecordCommands(GridTable, {btnAdd, [this] { AddActionExecute(); }}, {btnEdit, [this] { EditActionExecute(); }},
                        {btnDelete, [this] { DeleteActionExecute(); }});

    GridTable->SetColumnAutoWidth(true);
    GridTable->SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    GridTable->SetGroupByBoxVisible(false);
    GridTable->SetFooterVisible(false);
    // A change of selection can make Edit and Delete valid or invalid, so the commands are
    // re-evaluated.
    connect(GridTable, &TDataGrid::SelectionChanged, this, &TListSectionForm::UpdateActions);
    connect(edtFilter, &QLineEdit::returnPressed, this, &TListSectionForm::RefreshSection);
    // The caption says F5; a click does what F5 does.
    connect(btnSearch, &QPushButton::clicked, this, &TListSectionForm::RefreshSection);

    auto* filterLayout = new QVBoxLayout(grpFilter);
    filterLayout->addWidget(lblFilter);
    filterLayout->addWidget(edtFilter);
    filterLayout->addWidget(btnSearch);
    filterLayout->addStretch();
    grpFilter->setFixedWidth(kFilterPaneWidth);

    auto* right = new QVBoxLayout;
    // With DataTab, the default, the grid sits on a single tab that reparents it; otherwise it
    // fills the pane directly.
    if (m_layout.DataTab) {
        pgcData = new QTabWidget(this);
        pgcData->setObjectName(QStringLiteral("pgcData"));
        pgcData->addTab(GridTable, QString());
        right->addWidget(pgcData, 1);
    } else {
        GridTable->setParent(this);
        right->addWidget(GridTable, 1);
    }
    right->addLayout(NewButtonBar({btnAdd, btnEdit, btnDelete}, ExportImage));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grpFilter);
    layout->addLayout(right, 1);
}

// Kept out of the constructor because DeclareColumns and DataSource are pure virtual and cannot be
// dispatched from there. Without a ConfigManager the grid keeps its default column widths.
void TListSectionForm::InitSection()
{
    SetStandardFont(this);
    DeclareColumns(*GridTable);
    LoadCaptions();
    GridTable->SetDataSource(&DataSource());
    if (ConfigManager)
        ConfigManager->RestoreColumnWidths(m_layout.WidthKey, *GridTable);
    UpdateActions();
}

void TListSectionForm::LoadCaptions()
{
    grpFilter->setTitle(SectionTitle());
    lblFilter->setText(tr("&Filter"));
    btnSearch->setText(tr("Search(F5)"));
    // pgcData stays null when the layout has no data tab.
    if (pgcData)
        pgcData->setTabText(0, tr("Data"));
    LoadRecordCommandCaptions(m_layout.DeleteCaption);
}

void TListSectionForm::StoreColumnWidths()
{
    if (ConfigManager)
        ConfigManager->StoreColumnWidths(m_layout.WidthKey, *GridTable);
}

int TListSectionForm::SelectedIndex() const
{
    return SelectedListIndex(*GridTable, ListCount());
}

void TListSectionForm::UpdateActions()
{
    // Example: a user with full rights and no selected row gets Add enabled and Edit and Delete
    // disabled; without full rights all three are disabled.
    const bool fullRights = UserHasFullRights();
    const bool hasRow = SelectedIndex() != -1;
    AddAction->setEnabled(fullRights);
    EditAction->setEnabled(fullRights && hasRow);
    DeleteAction->setEnabled(fullRights && hasRow);
}

void TListSectionForm::RefreshSection()
{
    {
        // The inner scope ends the TGridUpdate before the first row is focused, so focusing acts
        // on the reloaded grid.
        TGridUpdate update(*GridTable);
        LoadList(edtFilter->text());
    }
    GridTable->FocusFirstRow();
    UpdateActions();
}

void TListSectionForm::AddActionExecute()
{
    // A negative index means the editor was cancelled and nothing was appended; on success the
    // commands are updated before AfterAdd runs.
    const int added = AddNew();
    if (added < 0)
        return;
    UpdateActions();
    AfterAdd(added);
}

void TListSectionForm::EditActionExecute()
{
    EditSelected();
}

void TListSectionForm::DeleteActionExecute()
{
    // The row leaves the list only after DeleteStored reports the stored record gone; a refusal or
    // a declined question leaves the grid unchanged.
    const int index = SelectedIndex();
    if (index < 0 || !DeleteStored(index))
        return;
    RemoveAt(index);
    UpdateActions();
}

// The grid argument is ignored; the file name comes from the section title alone.
QString TListSectionForm::ExportName(const TDataGrid*) const
{
    return ExportFileName(SectionTitle());
}
