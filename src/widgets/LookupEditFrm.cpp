/*
 * A modal window that lists the entries of one lookup category in a sorted TDataGrid. The grid
 * reads the entries of m_list through m_source. InitDialog must run before exec, because only it
 * loads the list through FrameManager. Add, Edit and Delete open TTypeEditForm or ask for
 * confirmation, then change the list through the ListGridOps helpers. UpdateActions enables Edit
 * and Delete only while the selection maps to a list index.
 */
#include "widgets/LookupEditFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ListGridOps.h"
#include "widgets/TypeEditFrm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTitlePixelSize = 24;

// A key of the window that runs a command, wherever the focus is in it.
void AddKey(QDialog* window, const QKeySequence& key, std::function<void()> command)
{
    // The action is parented to the window, so it is freed with it, and WindowShortcut fires it
    // whichever child has the focus.
    auto* action = new QAction(window);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window, std::move(command));
    window->addAction(action);
}
} // namespace

// m_source is built from m_list, which works only because m_list is declared before m_source and
// is therefore constructed first.
TLookupEditForm::TLookupEditForm(QWidget* parent)
    : QDialog(parent), m_source(m_list), lblTitle(new QLabel(this)), GridTable(new TDataGrid(this)),
      btnAdd(new QPushButton(this)), btnEdit(new QPushButton(this)), btnDelete(new QPushButton(this)),
      btnClose(new QPushButton(this))
{
    setObjectName(QStringLiteral("LookupEditForm"));
    setModal(true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    GridTable->setObjectName(QStringLiteral("GridTable"));
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnClose->setObjectName(QStringLiteral("btnClose"));

    // The head band: white, the caption as a large navy title.
    auto* head = new QWidget(this);
    head->setObjectName(QStringLiteral("pnlHead"));
    head->setAutoFillBackground(true);
    QPalette headPalette = head->palette();
    headPalette.setColor(QPalette::Window, Qt::white);
    head->setPalette(headPalette);
    QPalette titlePalette = lblTitle->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblTitle->setPalette(titlePalette);
    auto* headLayout = new QHBoxLayout(head);
    headLayout->addWidget(lblTitle);

    // The Name column's caption is set later by InitDialog, Code and Description get theirs in
    // LoadCaptions, and the hidden ID column keeps the fixed caption "ID".
    GridTable->AddColumn(QStringLiteral("colName"), ColumnId(ELookupColumn::Name), QString());
    GridTable->AddColumn(QStringLiteral("colCode"), ColumnId(ELookupColumn::Code), QString());
    GridTable->AddColumn(QStringLiteral("colDescription"), ColumnId(ELookupColumn::Description), QString());
    GridTable->AddColumn(QStringLiteral("colID"), ColumnId(ELookupColumn::ID), QStringLiteral("ID"))
        ->SetVisible(false);
    GridTable->SetColumnAutoWidth(true);
    GridTable->SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    GridTable->SetFooterVisible(false);
    GridTable->SetDataSource(&m_source);
    // Rows are sorted by name, so row order differs from list order; this is why the helpers work
    // with record indexes.
    GridTable->SortByColumn(ColumnId(ELookupColumn::Name), Qt::AscendingOrder);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(head);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 9, 9, 9);
    body->addWidget(GridTable, 1);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    resize(520, 400);

    connect(btnAdd, &QPushButton::clicked, this, &TLookupEditForm::AddActionExecute);
    connect(btnEdit, &QPushButton::clicked, this, &TLookupEditForm::EditActionExecute);
    connect(btnDelete, &QPushButton::clicked, this, &TLookupEditForm::DeleteActionExecute);
    // Close only accepts; changes already made stay.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(GridTable, &TDataGrid::RecordDoubleClicked, this, &TLookupEditForm::EditActionExecute);
    // Buttons follow the selection, so Edit and Delete go grey when no row maps to an entry.
    connect(GridTable, &TDataGrid::SelectionChanged, this, &TLookupEditForm::UpdateActions);
    AddKey(this, QKeySequence(Qt::Key_Insert), [this] { AddActionExecute(); });
    AddKey(this, QKeySequence(Qt::Key_Delete), [this] { DeleteActionExecute(); });
    // As window keys, Up and Down move the grid's focus even while a button has the focus. The
    // checks keep the focus from moving past the first or last row.
    AddKey(this, QKeySequence(Qt::Key_Up), [this] {
        if (!GridTable->IsFirstRowFocused())
            GridTable->FocusPriorRow();
    });
    AddKey(this, QKeySequence(Qt::Key_Down), [this] {
        if (!GridTable->IsLastRowFocused())
            GridTable->FocusNextRow();
    });
    // LoadCaptions looks columns up by name, so it must run after they are added.
    LoadCaptions();
}

TLookupEditForm::~TLookupEditForm()
{
    // Members such as m_source are destroyed before QDialog deletes the child grid, so the grid is
    // detached here and never holds a pointer to a destroyed source.
    GridTable->SetDataSource(nullptr);
}

void TLookupEditForm::LoadCaptions()
{
    SetStandardFont(this);
    // The title font is taken after SetStandardFont has set the form's font, and only its pixel
    // size is changed.
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(kTitlePixelSize);
    lblTitle->setFont(titleFont);
    btnAdd->setText(tr("&Add..."));
    btnEdit->setText(tr("&Edit..."));
    btnDelete->setText(tr("&Delete"));
    btnClose->setText(tr("&Close"));
    GridTable->Column(QStringLiteral("colCode"))->SetCaption(tr("Code"));
    GridTable->Column(QStringLiteral("colDescription"))->SetCaption(tr("Description"));
}

void TLookupEditForm::InitDialog(int lookupId, const QString& caption, const QString& nameCaption)
{
    setWindowTitle(caption);
    lblTitle->setText(caption);
    GridTable->Column(QStringLiteral("colName"))->SetCaption(nameCaption);
    m_lookupId = lookupId;
    m_caption = caption;
    {
        // Loading inside an update bracket makes the grid repaint once for the whole list.
        TGridUpdate update(*GridTable);
        FrameManager->GetLookups(m_list, lookupId);
    }
    GridTable->FocusFirstRow();
    UpdateActions();
}

int TLookupEditForm::SelectedIndex() const
{
    return SelectedListIndex(*GridTable, m_list.Count());
}

void TLookupEditForm::UpdateActions()
{
    // -1 covers both no selection and an index that is no longer below the list's count.
    const bool hasRow = SelectedIndex() != -1;
    btnEdit->setEnabled(hasRow);
    btnDelete->setEnabled(hasRow);
}

void TLookupEditForm::AddActionExecute()
{
    // A new entry belongs to this form's category and is never a system entry. If the editor is
    // cancelled, the unique_ptr frees it.
    auto entry = std::make_unique<TLookup>();
    entry->SetLookupID(m_lookupId);
    entry->SetIsSystem(0);
    TTypeEditForm editor(this);
    editor.InitDialog(*entry, m_caption);
    if (editor.exec() != QDialog::Accepted)
        return;
    AppendAndFocus(*GridTable, m_list, std::move(entry));
    UpdateActions();
}

void TLookupEditForm::EditActionExecute()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    // The editor works on a copy, so Cancel leaves the listed entry untouched.
    TLookup copy;
    copy.CopyFrom(*m_list.Items(index));
    TTypeEditForm editor(this);
    editor.InitDialog(copy, m_caption);
    if (editor.exec() == QDialog::Accepted)
        CopyBackAndFocus(*GridTable, m_list, index, copy);
}

void TLookupEditForm::DeleteActionExecute()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    // This reference points into the list and is used only before RemoveAndFocusPrior frees the
    // entry.
    const TLookup& entry = *m_list.Items(index);
    if (entry.IsSystem() == 1) {
        ShowInfoFor(this, tr("The system record can not be deleted!"));
        return;
    }
    if (!AskYesNo(this, tr("Delete '%1' from %2?").arg(entry.Name(), m_caption)))
        return;
    // The stored entry is deleted first; the list row is removed after it.
    FrameManager->DeleteLookup(entry.ID());
    RemoveAndFocusPrior(*GridTable, m_list, index);
    // The row may be gone, so the buttons are checked again.
    UpdateActions();
}
