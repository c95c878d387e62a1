/*
 * Base for the sections shown in the main window's client panel. It routes Insert, Delete, Enter
 * and the arrow keys to record commands and to the grid's row focus, with TakesKeyFrom deciding
 * which focused widgets keep a key. SetUpRecordCommands creates the Add, Edit and Delete actions,
 * binds them to buttons and the grid, and must run before LoadRecordCommandCaptions, which uses
 * all three. NewExportButton and NewButtonBar build the button bar; printing and export act on a
 * given grid or, failing that, the one on show.
 */
#include "widgets/SectionBaseFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppConstants.h"
#include "widgets/AppGlobals.h"
#include "widgets/ExportFrm.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"
#include "widgets/PeriodPane.h"
#include "widgets/print/GridPrint.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

TSectionBaseForm::TSectionBaseForm(QWidget* parent) : QWidget(parent)
{
    // No border of its own; the host's layout makes it fill the client panel.
    setWindowFlags(Qt::Widget);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void TSectionBaseForm::SelectPrior()
{
    // At the first row nothing moves, and nothing happens before a row grid is set.
    if (m_rowGrid && !m_rowGrid->IsFirstRowFocused())
        m_rowGrid->FocusPriorRow();
}

void TSectionBaseForm::SelectNext()
{
    if (m_rowGrid && !m_rowGrid->IsLastRowFocused())
        m_rowGrid->FocusNextRow();
}

// A disabled command ignores the trigger.
void TSectionBaseForm::AddRecord()
{
    // The command pointer is null until SetKeyCommands has run.
    if (m_addCommand)
        m_addCommand->trigger();
}

void TSectionBaseForm::DeleteRecord()
{
    if (m_deleteCommand)
        m_deleteCommand->trigger();
}

void TSectionBaseForm::OpenRecord()
{
    // EditAction is null until SetUpRecordCommands has run.
    if (EditAction)
        EditAction->trigger();
}

bool TSectionBaseForm::TakesKeyFrom(int key, const QWidget* focus) const
{
    switch (key) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // These keys go to the commands only when the focus is in the row grid or inside it, so
        // other inputs keep their own Insert, Delete and Enter.
        return m_rowGrid && focus && (focus == m_rowGrid || m_rowGrid->isAncestorOf(focus));
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Spin boxes, combo boxes and text editors use the arrows themselves; any other focus, a
        // line edit included, gives the arrows to row moves. A null focus casts to null for each,
        // so it is taken.
        return !qobject_cast<const QAbstractSpinBox*>(focus) && !qobject_cast<const QComboBox*>(focus) &&
               !qobject_cast<const QPlainTextEdit*>(focus) && !qobject_cast<const QTextEdit*>(focus);
    default:
        return true;
    }
}

bool TSectionBaseForm::UserHasFullRights()
{
    // Without a frame manager nobody has full rights.
    return FrameManager && FrameManager->CurrentUser().HasFullRights();
}

void TSectionBaseForm::SetKeyCommands(QAction* add, QAction* remove)
{
    m_addCommand = add;
    m_deleteCommand = remove;
}

QAction* TSectionBaseForm::NewCommand(const QString& objectName)
{
    auto* action = new QAction(this);
    action->setObjectName(objectName);
    // Each command starts disabled and stays so until the section enables it.
    action->setEnabled(false);
    return action;
}

void TSectionBaseForm::BindButton(QPushButton* button, QAction* action)
{
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button mirrors the action for every later change of its state or text.
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        button->setText(action->text());
    });
    // changed only reports later changes, so the current state is copied once here.
    button->setEnabled(action->isEnabled());
    button->setText(action->text());
}

void TSectionBaseForm::SetUpRecordCommands(TDataGrid* grid, TRecordCommand add, TRecordCommand edit,
                                           TRecordCommand remove)
{
    AddAction = NewCommand(QStringLiteral("AddAction"));
    EditAction = NewCommand(QStringLiteral("EditAction"));
    DeleteAction = NewCommand(QStringLiteral("DeleteAction"));
    // The pointers are to this call's parameters and are used only within this call.
    const std::pair<QAction*, TRecordCommand*> bound[] = {{AddAction, &add}, {EditAction, &edit}, {DeleteAction, &remove}};
    for (const auto& [action, command] : bound) {
        BindButton(command->Button, action);
        connect(action, &QAction::triggered, this, command->Run);
    }
    // A double-click runs the same action as the Edit button, so it does nothing while Edit is
    // disabled.
    connect(grid, &TDataGrid::RecordDoubleClicked, EditAction, &QAction::trigger);
    SetRowGrid(grid);
    // The Insert and Delete keys run the Add and Delete actions.
    SetKeyCommands(AddAction, DeleteAction);
}

void TSectionBaseForm::LoadRecordCommandCaptions(const QString& deleteCaption)
{
    // Setting the text emits changed, which updates the bound buttons' captions.
    AddAction->setText(tr("&Add..."));
    EditAction->setText(tr("&Edit..."));
    DeleteAction->setText(deleteCaption);
}

QToolButton* TSectionBaseForm::NewExportButton(TDataGrid* grid)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("ExportImage"));
    // The theme icon is used where the theme has one, the style's save icon otherwise.
    button->setIcon(QIcon::fromTheme(QStringLiteral("document-export"),
                                     style()->standardIcon(QStyle::SP_DialogSaveButton)));
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tr("Export"));
    // A null grid is resolved when the export runs, to the grid on show then.
    connect(button, &QToolButton::clicked, this, [this, grid] { ExportGrid(grid); });

    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("ExportMenu"));
    QAction* exportAction = menu->addAction(tr("&Export..."));
    exportAction->setObjectName(QStringLiteral("actExport"));
    // The menu's Export clicks the button, so it takes the same path as the button's main part.
    connect(exportAction, &QAction::triggered, button, &QToolButton::click);
    QAction* previewAction = menu->addAction(tr("Print Pre&view..."));
    previewAction->setObjectName(QStringLiteral("actPrintPreview"));
    connect(previewAction, &QAction::triggered, this, [this, grid] { PrintGrid(grid, true); });
    QAction* printAction = menu->addAction(tr("&Print..."));
    printAction->setObjectName(QStringLiteral("actPrint"));
    connect(printAction, &QAction::triggered, this, [this, grid] { PrintGrid(grid, false); });
    button->setMenu(menu);
    // The button is split: its main part exports, its arrow opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

QHBoxLayout* TSectionBaseForm::NewButtonBar(std::initializer_list<QWidget*> buttons, QToolButton* exportButton)
{
    auto* bar = new QHBoxLayout;
    for (QWidget* button : buttons)
        bar->addWidget(button);
    // The stretch pushes the export button to the right end of the bar.
    bar->addStretch();
    bar->addWidget(exportButton);
    return bar;
}

TDataGrid* TSectionBaseForm::GridOnShow() const
{
    // The search covers all descendants; the first visible grid wins, else the first found, and
    // null when there is none.
    const QList<TDataGrid*> grids = findChildren<TDataGrid*>();
    for (TDataGrid* grid : grids)
        if (grid->isVisible())
            return grid;
    return grids.isEmpty() ? nullptr : grids.first();
}

void TSectionBaseForm::PrintGrid(TDataGrid* grid, bool preview)
{
    if (!grid)
        grid = GridOnShow();
    // The resource manager supplies the settings file the print job reads.
    if (!grid || !ResourceManager)
        return;
    TGridPrintTitle title;
    title.Title = windowTitle().isEmpty() ? objectName() : windowTitle();
    // The first period pane found adds its From and To dates, in the short date format, under the
    // title.
    if (const auto* period = findChild<TPeriodPane*>()) {
        const QString format = QLatin1String(kShortDateFormat);
        title.Period = tr("From %1 to %2").arg(period->First().toString(format), period->Last().toString(format));
    }
    const TPrintJob job = GridPrintJob(*grid, title, ResourceManager->ConfigFile());
    if (preview)
        PreviewPrintJob(job, this);
    else
        PrintPrintJob(job, this);
}

void TSectionBaseForm::ExportGrid(TDataGrid* grid)
{
    if (!grid)
        grid = GridOnShow(); // a section of several grids exports the one on show
    if (!grid)
        return;
    TExportForm dialog(this);
    dialog.InitDialog(grid, ExportName(grid));
    dialog.exec();
}

QString TSectionBaseForm::ExportName(const TDataGrid*) const
{
    // The grid is not used; every grid gets a name built from the translated "Export".
    return ExportFileName(tr("Export"));
}
