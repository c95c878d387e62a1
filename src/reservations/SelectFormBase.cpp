/*
 * Builds the shared picker dialog: a filter box, a grid and OK and Cancel buttons. The reload,
 * commit and count steps are left to the subclasses. A repeating timer started in the constructor
 * and restarted on each edit of the filter calls RefreshList, as does F5. RefreshList reloads the
 * list through LoadList, focuses the first row and updates OK. OK or a double-click maps the grid
 * selection to a list index and hands it to TakeRecord before accepting.
 */
#include "reservations/SelectFormBase.h"

#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ListGridOps.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TSelectFormBase::TSelectFormBase(const QString& objectName, QWidget* parent)
    : QDialog(parent), lblFilter(new QLabel(this)), edtFilter(new QLineEdit(this)),
      GridTable(new TDataGrid(this)), btnOK(new QPushButton(this)), btnCancel(new QPushButton(this)),
      QueryAction(new QAction(this)), InputTimer(new QTimer(this))
{
    setObjectName(objectName);
    setModal(true);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    GridTable->setObjectName(QStringLiteral("GridTable"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    QueryAction->setObjectName(QStringLiteral("QueryAction"));
    InputTimer->setObjectName(QStringLiteral("InputTimer"));
    lblFilter->setBuddy(edtFilter);

    btnOK->setDefault(true);
    // OK stays disabled until UpdateOK sees a valid selection, which happens after a reload or on
    // SelectionChanged.
    btnOK->setEnabled(false);
    // Without auto-default Cancel never takes the Enter key, so Enter always goes to OK.
    btnCancel->setAutoDefault(false);

    GridTable->SetColumnAutoWidth(true);
    GridTable->SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    GridTable->SetGroupByBoxVisible(false);
    GridTable->SetFooterVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFilter);
    layout->addWidget(edtFilter);
    // Stretch factor 1 gives all the extra height to the grid.
    layout->addWidget(GridTable, 1);
    layout->addLayout(buttons);
    resize(560, 380);

    QueryAction->setShortcut(QKeySequence(Qt::Key_F5));
    // WindowShortcut lets F5 work whichever child of the dialog has focus, the filter box
    // included.
    QueryAction->setShortcutContext(Qt::WindowShortcut);
    addAction(QueryAction);
    connect(QueryAction, &QAction::triggered, this, &TSelectFormBase::RefreshList);

    InputTimer->setInterval(InputDelayMs);
    // The timer repeats, but RefreshList stops it first, so each start gives exactly one reload.
    InputTimer->setSingleShot(false);
    connect(InputTimer, &QTimer::timeout, this, &TSelectFormBase::RefreshList);
    InputTimer->start();

    // Routes the filter's key presses through eventFilter, so Up and Down can move the grid.
    edtFilter->installEventFilter(this);
    connect(edtFilter, &QLineEdit::textChanged, this, &TSelectFormBase::edtFilterPropertiesChange);
    connect(GridTable, &TDataGrid::RecordDoubleClicked, this, &TSelectFormBase::btnOKClick);
    connect(GridTable, &TDataGrid::SelectionChanged, this, &TSelectFormBase::UpdateOK);
    connect(btnOK, &QPushButton::clicked, this, &TSelectFormBase::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSelectFormBase::LoadCaptions()
{
    SetStandardFont(this);
    lblFilter->setText(tr("&Filter"));
    btnOK->setText(tr("&OK"));
    btnCancel->setText(tr("&Cancel"));
}

void TSelectFormBase::RefreshList()
{
    // Stopping here also means an F5 press cancels a reload the timer still had pending.
    InputTimer->stop();
    {
        // The braces close the grid update before the focus moves, so FocusFirstRow works on the
        // reloaded rows.
        TGridUpdate update(*GridTable);
        LoadList(edtFilter->text());
    }
    GridTable->FocusFirstRow();
    UpdateOK();
}

void TSelectFormBase::SetFilter(const QString& filter)
{
    edtFilter->setText(filter);
    // The cast is needed because size() returns qsizetype. With the cursor at the end, further
    // typing appends to the key that opened the picker.
    edtFilter->setCursorPosition(static_cast<int>(filter.size()));
}

void TSelectFormBase::edtFilterPropertiesChange()
{
    // Restarting makes the 600 ms count from the last keystroke. Typing "a" and "b" 200 ms apart
    // gives one reload, 600 ms after "b".
    InputTimer->stop();
    InputTimer->start();
}

// Up and Down move through the list while typing goes on in the filter.
bool TSelectFormBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtFilter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down) {
            // FocusNextRow fails, for instance, when nothing is selected yet. In that case Down
            // lands on the first row instead of doing nothing.
            if (!GridTable->FocusNextRow() && GridTable->SelectedRecordIndexes().isEmpty())
                GridTable->FocusFirstRow();
            // Returning true consumes the key, so the filter box never handles it.
            return true;
        }
        if (key == Qt::Key_Up) {
            GridTable->FocusPriorRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSelectFormBase::btnOKClick()
{
    // A negative index means no valid selection, so OK and a double-click on nothing both do
    // nothing.
    const int index = SelectedListIndex(*GridTable, ListCount());
    if (index < 0)
        return;
    TakeRecord(index);
    accept();
}

void TSelectFormBase::UpdateOK()
{
    btnOK->setEnabled(SelectedListIndex(*GridTable, ListCount()) >= 0);
}
