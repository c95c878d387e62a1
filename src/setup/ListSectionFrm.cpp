#include "setup/ListSectionFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/ExportFrm.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kFilterPaneWidth = 200;

QAction* NewCommand(QWidget* owner, const QString& name)
{
    auto* action = new QAction(owner);
    action->setObjectName(name);
    action->setEnabled(false);
    return action;
}

// The button follows its command: caption and enabled state.
void BindButton(QPushButton* button, QAction* action)
{
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        button->setText(action->text());
    });
    button->setEnabled(action->isEnabled());
}

} // namespace

TListSectionForm::TListSectionForm(TLayout sectionLayout)
    : grpFilter(new QGroupBox(this)), lblFilter(new QLabel(grpFilter)), edtFilter(new QLineEdit(grpFilter)),
      btnSearch(new QPushButton(grpFilter)), GridTable(new TDataGrid), btnAdd(new QPushButton(this)),
      btnEdit(new QPushButton(this)), btnDelete(new QPushButton(this)), ExportImage(new QToolButton(this)),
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
    ExportImage->setObjectName(QStringLiteral("ExportImage"));
    lblFilter->setBuddy(edtFilter);

    AddAction = NewCommand(this, QStringLiteral("AddAction"));
    EditAction = NewCommand(this, QStringLiteral("EditAction"));
    DeleteAction = NewCommand(this, QStringLiteral("DeleteAction"));
    BindButton(btnAdd, AddAction);
    BindButton(btnEdit, EditAction);
    BindButton(btnDelete, DeleteAction);
    connect(AddAction, &QAction::triggered, this, &TListSectionForm::AddActionExecute);
    connect(EditAction, &QAction::triggered, this, &TListSectionForm::EditActionExecute);
    connect(DeleteAction, &QAction::triggered, this, &TListSectionForm::DeleteActionExecute);

    ExportImage->setIcon(QIcon::fromTheme(QStringLiteral("document-export"),
                                          style()->standardIcon(QStyle::SP_DialogSaveButton)));
    ExportImage->setAutoRaise(true);
    ExportImage->setIconSize(QSize(24, 24));
    ExportImage->setCursor(Qt::PointingHandCursor);
    connect(ExportImage, &QToolButton::clicked, this, &TListSectionForm::ExportImageClick);

    GridTable->SetColumnAutoWidth(true);
    GridTable->SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    GridTable->SetGroupByBoxVisible(false);
    GridTable->SetFooterVisible(false);
    connect(GridTable, &TDataGrid::RecordDoubleClicked, EditAction, &QAction::trigger);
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

    auto* bar = new QHBoxLayout;
    bar->addWidget(btnAdd);
    bar->addWidget(btnEdit);
    bar->addWidget(btnDelete);
    bar->addStretch();
    bar->addWidget(ExportImage);

    auto* right = new QVBoxLayout;
    if (m_layout.DataTab) {
        pgcData = new QTabWidget(this);
        pgcData->setObjectName(QStringLiteral("pgcData"));
        pgcData->addTab(GridTable, QString());
        right->addWidget(pgcData, 1);
    } else {
        GridTable->setParent(this);
        right->addWidget(GridTable, 1);
    }
    right->addLayout(bar);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grpFilter);
    layout->addLayout(right, 1);
}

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
    if (pgcData)
        pgcData->setTabText(0, tr("Data"));
    AddAction->setText(tr("&Add..."));
    EditAction->setText(tr("&Edit..."));
    DeleteAction->setText(m_layout.DeleteCaption);
    ExportImage->setToolTip(tr("Export"));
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
    const bool fullRights = FrameManager && FrameManager->CurrentUser().RoleID() == RoleMaintainer;
    const bool hasRow = SelectedIndex() != -1;
    AddAction->setEnabled(fullRights);
    EditAction->setEnabled(fullRights && hasRow);
    DeleteAction->setEnabled(fullRights && hasRow);
}

void TListSectionForm::RefreshSection()
{
    {
        TGridUpdate update(*GridTable);
        LoadList(edtFilter->text());
    }
    GridTable->FocusFirstRow();
    UpdateActions();
}

void TListSectionForm::SelectPrior()
{
    if (!GridTable->IsFirstRowFocused())
        GridTable->FocusPriorRow();
}

void TListSectionForm::SelectNext()
{
    if (!GridTable->IsLastRowFocused())
        GridTable->FocusNextRow();
}

void TListSectionForm::AddRecord()
{
    AddAction->trigger();
}

void TListSectionForm::DeleteRecord()
{
    DeleteAction->trigger();
}

void TListSectionForm::AddActionExecute()
{
    if (AddNew() < 0)
        return;
    UpdateActions();
    AfterAdd();
}

void TListSectionForm::EditActionExecute()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    EditAt(index);
}

void TListSectionForm::DeleteActionExecute()
{
    const int index = SelectedIndex();
    if (index < 0 || !DeleteStored(index))
        return;
    RemoveAt(index);
    UpdateActions();
}

void TListSectionForm::ExportImageClick()
{
    TExportForm dialog(this);
    dialog.InitDialog(GridTable);
    dialog.exec();
}
