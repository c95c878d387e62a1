/*
 * Runs the front desk section. Four grids on tabs show the chosen day's arrivals, departures and
 * in-house reservations, plus the results of the last find, each over its own reservation list and
 * TDeskDataSource. The day input, the prior, next and today buttons, and the find box feed ShowDay
 * and Find, which refill the lists through the frame manager and update the tab counts. Check-in,
 * check-out and no-show go through Step, and UpdateActions enables each command from the focused
 * reservation. InitSection must follow construction: it adds columns and summaries, then attaches
 * the sources.
 */
#include "reservations/FrontDeskSectionFrm.h"

#include "core/Clock.h"
#include "core/DatabaseError.h"
#include "data/FrameManager.h"
#include "reservations/ReservationDocuments.h"
#include "reservations/DeskGridColumns.h"
#include "reservations/ReservationEditFrm.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DateEdit.h"
#include "widgets/DialogUtils.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"
#include "widgets/ListGridOps.h"
#include "widgets/ResourceManagerClasses.h"
#include "widgets/SectionInputUtils.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Both arrays are indexed by TList. kDeskLists has only three entries because ReadList asks for
// Found in a different way, not by desk list.
const char* const kGridNames[] = {"ArrivalsTable", "DeparturesTable", "InHouseTable", "FoundTable"};
const TFrameManager::EDeskList kDeskLists[] = {TFrameManager::EDeskList::Arrivals,
                                               TFrameManager::EDeskList::Departures,
                                               TFrameManager::EDeskList::InHouse};

// Formats the balance shown in the check-out question; without a ResourceManager it falls back to
// two decimals, so 12.5 becomes "12.50".
QString Money(double amount)
{
    return ResourceManager ? ResourceManager->FormatCurrency(amount) : QString::number(amount, 'f', 2);
}
} // namespace

const QString TFrontDeskSectionForm::ColumnWidthSection = QStringLiteral("FrontDesk");

// m_day starts at the clock's today. The day input is set to it before dateChanged is connected,
// so this first setDate does not call ShowDay.
TFrontDeskSectionForm::TFrontDeskSectionForm()
    : m_day(ClockToday()), CheckInAction(NewCommand(QStringLiteral("CheckInAction"))),
      CheckOutAction(NewCommand(QStringLiteral("CheckOutAction"))),
      NoShowAction(NewCommand(QStringLiteral("NoShowAction"))), EditAction(NewCommand(QStringLiteral("EditAction"))),
      PriorDayAction(NewCommand(QStringLiteral("PriorDayAction"))),
      NextDayAction(NewCommand(QStringLiteral("NextDayAction"))), FindAction(NewCommand(QStringLiteral("FindAction"))),
      grpDay(new QGroupBox), edtDay(new TDateEdit), btnPriorDay(new QPushButton), btnNextDay(new QPushButton),
      btnToday(new QPushButton), grpFind(new QGroupBox), edtFind(new QLineEdit), btnFind(new QPushButton),
      pgcFrontDesk(new QTabWidget), btnCheckIn(new QPushButton), btnCheckOut(new QPushButton),
      btnNoShow(new QPushButton), btnEdit(new QPushButton), ExportImage(NewExportButton(nullptr))
{
    setObjectName(QStringLiteral("FrontDeskSectionForm"));
    grpDay->setObjectName(QStringLiteral("grpDay"));
    edtDay->setObjectName(QStringLiteral("edtDay"));
    btnPriorDay->setObjectName(QStringLiteral("btnPriorDay"));
    btnNextDay->setObjectName(QStringLiteral("btnNextDay"));
    btnToday->setObjectName(QStringLiteral("btnToday"));
    grpFind->setObjectName(QStringLiteral("grpFind"));
    edtFind->setObjectName(QStringLiteral("edtFind"));
    btnFind->setObjectName(QStringLiteral("btnFind"));
    edtFind->setClearButtonEnabled(true);
    pgcFrontDesk->setObjectName(QStringLiteral("pgcFrontDesk"));
    btnCheckIn->setObjectName(QStringLiteral("btnCheckIn"));
    btnCheckOut->setObjectName(QStringLiteral("btnCheckOut"));
    btnNoShow->setObjectName(QStringLiteral("btnNoShow"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    edtDay->setCalendarPopup(true);
    edtDay->setDate(m_day);

    CheckInAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    CheckOutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    PriorDayAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    NextDayAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    // The keys work wherever the focus is inside the section.
    for (QAction* action : {CheckInAction, CheckOutAction, PriorDayAction, NextDayAction}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    // Day stepping and find stay enabled; the other four commands are enabled or disabled only by
    // UpdateActions.
    PriorDayAction->setEnabled(true);
    NextDayAction->setEnabled(true);
    FindAction->setEnabled(true);
    RunCommandOnEnter(FindAction, {edtFind});

    // Each source wraps the list of the same index. A grid gets its source only in InitSection,
    // after its columns exist.
    for (int i = 0; i < kListCount; ++i) {
        m_sources[i] = new TDeskDataSource(m_lists[i], this);
        auto* grid = new TDataGrid;
        grid->setObjectName(QLatin1String(kGridNames[i]));
        grid->SetColumnAutoWidth(true);
        grid->SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
        grid->SetFooterVisible(true);
        grid->SetGroupByBoxVisible(true);
        m_grids[i] = grid;
        pgcFrontDesk->addTab(grid, QString());
        connect(grid, &TDataGrid::RecordDoubleClicked, EditAction, &QAction::trigger);
        RunCommandOnEnter(EditAction, {grid->View()});
        connect(grid, &TDataGrid::FocusedRecordChanged, this, &TFrontDeskSectionForm::UpdateActions);
    }
    SetRowGrid(m_grids[Arrivals]);
    // The tab index is used directly as a TList, so the tabs must stay in TList order. Changing
    // tabs makes that grid the row grid and re-evaluates the commands.
    connect(pgcFrontDesk, &QTabWidget::currentChanged, this, [this](int index) {
        SetRowGrid(m_grids[index]);
        UpdateActions();
    });

    BindButton(btnCheckIn, CheckInAction);
    BindButton(btnCheckOut, CheckOutAction);
    BindButton(btnNoShow, NoShowAction);
    BindButton(btnEdit, EditAction);
    BindButton(btnPriorDay, PriorDayAction);
    BindButton(btnNextDay, NextDayAction);
    BindButton(btnFind, FindAction);
    connect(CheckInAction, &QAction::triggered, this, [this] { Step(StatusCheckIn); });
    connect(CheckOutAction, &QAction::triggered, this, [this] { Step(StatusCheckOut); });
    connect(NoShowAction, &QAction::triggered, this, [this] { Step(StatusNoShow); });
    connect(EditAction, &QAction::triggered, this, &TFrontDeskSectionForm::EditActionExecute);
    connect(PriorDayAction, &QAction::triggered, this, [this] { ShowDay(m_day.addDays(-1)); });
    connect(NextDayAction, &QAction::triggered, this, [this] { ShowDay(m_day.addDays(1)); });
    connect(btnToday, &QPushButton::clicked, this, [this] { ShowDay(ClockToday()); });
    connect(FindAction, &QAction::triggered, this, [this] { Find(edtFind->text()); });
    connect(edtDay, &QDateEdit::dateChanged, this, [this](const QDate& day) {
        if (day.isValid() && day != m_day)
            ShowDay(day);
    });
    // Every connection from the export button's clicked signal to this form is dropped, then
    // replaced by one that exports the grid of the current tab.
    disconnect(ExportImage, &QToolButton::clicked, this, nullptr);
    connect(ExportImage, &QToolButton::clicked, this, [this] { ExportGrid(m_grids[CurrentList()]); });

    auto* dayLayout = new QVBoxLayout(grpDay);
    dayLayout->addWidget(edtDay);
    auto* steps = new QHBoxLayout;
    steps->addWidget(btnPriorDay);
    steps->addWidget(btnNextDay);
    dayLayout->addLayout(steps);
    dayLayout->addWidget(btnToday);
    auto* findLayout = new QVBoxLayout(grpFind);
    findLayout->addWidget(edtFind);
    findLayout->addWidget(btnFind);
    auto* side = new QVBoxLayout;
    side->addWidget(grpDay);
    side->addWidget(grpFind);
    side->addStretch();

    auto* data = new QWidget;
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(pgcFrontDesk, 1);
    auto* bar = new QHBoxLayout;
    for (QPushButton* button : {btnCheckIn, btnCheckOut, btnNoShow, btnEdit})
        bar->addWidget(button);
    auto* btnPrint = new QPushButton(tr("P&rint"));
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    // Printing acts on the focused reservation; with nothing focused, the print source gets an
    // empty ID.
    btnPrint->setMenu(NewReservationPrintMenu(this, StoredReservationPrintSource([this] {
        const TReservation* r = Focused();
        return r ? r->ID() : QString();
    })));
    bar->addWidget(btnPrint);
    bar->addStretch();
    bar->addWidget(ExportImage);
    dataLayout->addLayout(bar);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addWidget(data, 1);
}

// The column widths of all four grids are stored under the one "FrontDesk" section, and each grid
// is detached from its source before the sources go away.
TFrontDeskSectionForm::~TFrontDeskSectionForm()
{
    for (TDataGrid* grid : m_grids) {
        if (ConfigManager)
            ConfigManager->StoreColumnWidths(ColumnWidthSection, *grid);
        grid->SetDataSource(nullptr);
    }
}

void TFrontDeskSectionForm::InitSection()
{
    SetStandardFont(this);
    const QString money = ResourceManager ? ResourceManager->GetCurrencyDisplayFormat() : QString();
    using C = EDeskColumn;
    for (TDataGrid* grid : m_grids)
        DeskGridColumns::Add(*grid,
                             {C::Code, C::Guest, C::CheckInDate, C::CheckOutDate, C::RoomNum, C::DayNum,
                              C::AdultNum, C::ChildNum, C::Status, C::Total, C::Paid, C::Balance, C::Phone},
                             money);
    // LoadCaptions looks up "colCode" and the three money columns by name to attach summaries, so
    // it must run after the columns above are added and before the sources are set.
    LoadCaptions();
    for (int i = 0; i < kListCount; ++i) {
        m_grids[i]->SetDataSource(m_sources[i]);
        if (ConfigManager)
            ConfigManager->RestoreColumnWidths(ColumnWidthSection, *m_grids[i]);
    }
    UpdateActions();
}

QString TFrontDeskSectionForm::ExportName(const TDataGrid*) const
{
    // "Arrivals (3)" names the list: "Front Desk Arrivals 2026-12-13 to 2026-12-13".
    const QString list = pgcFrontDesk->tabText(pgcFrontDesk->currentIndex()).section(QLatin1String(" ("), 0, 0);
    return ExportFileName(tr("Front Desk") + QLatin1Char(' ') + list, m_day, m_day);
}

void TFrontDeskSectionForm::LoadCaptions()
{
    grpDay->setTitle(tr("Day"));
    btnToday->setText(tr("&Today"));
    PriorDayAction->setText(tr("< &Previous"));
    NextDayAction->setText(tr("&Next >"));
    CheckInAction->setText(tr("Check &In"));
    CheckOutAction->setText(tr("Check &Out"));
    NoShowAction->setText(tr("No &Show"));
    EditAction->setText(tr("&Edit..."));
    grpFind->setTitle(tr("Find a Booking"));
    edtFind->setPlaceholderText(tr("Code, name, company, phone or email"));
    edtFind->setToolTip(tr("Any booking, any dates (Ctrl+F)"));
    FindAction->setText(tr("&Find"));
    const QString total = ResourceManager ? ResourceManager->GetTotalDisplayFormat() : QString();
    const QString count = QStringLiteral(",0 Reservation(s)");
    for (TDataGrid* grid : m_grids) {
        AddGroupCountSummary(*grid, count);
        AddFooterCountSummary(*grid, count, *grid->Column(QStringLiteral("colCode")));
        for (const char* column : {"colTotal", "colPaid", "colBalance"}) {
            AddGroupSumSummary(*grid, total, *grid->Column(QLatin1String(column)));
            AddFooterSumSummary(*grid, total, *grid->Column(QLatin1String(column)));
        }
    }
    ShowCounts();
}

// The tab captions carry each list's current count, so this runs after any list is read again.
void TFrontDeskSectionForm::ShowCounts()
{
    const QString titles[] = {tr("Arrivals (%1)"), tr("Departures (%1)"), tr("In House (%1)"), tr("Found (%1)")};
    for (int i = 0; i < kListCount; ++i)
        pgcFrontDesk->setTabText(i, titles[i].arg(m_lists[i].Count()));
}

void TFrontDeskSectionForm::ShowDay(const QDate& day)
{
    // An invalid date is ignored.
    if (!day.isValid())
        return;
    m_day = day;
    // m_day is set first, so the dateChanged handler sees a date equal to m_day and does not call
    // ShowDay again.
    if (edtDay->date() != day)
        edtDay->setDate(day);
    RefreshSection();
}

// Reads the three day lists again and moves every grid, Found included, to its first row. The
// Found list itself is not read again.
void TFrontDeskSectionForm::RefreshSection()
{
    ReadLists();
    for (TDataGrid* grid : m_grids)
        grid->FocusFirstRow();
    UpdateActions();
}

// Reads all four lists again, Found included, using the stored find text. Each read goes through
// ReloadKeepingPlace; Step and the editor call this after a reservation has changed.
void TFrontDeskSectionForm::RefreshAfterChangesElsewhere()
{
    for (int i = 0; i < kListCount; ++i) {
        ReloadKeepingPlace(*m_grids[i], m_lists[i], [this, i] {
            TGridUpdate update(*m_grids[i]);
            ReadList(static_cast<TList>(i));
        });
    }
    ShowCounts();
    UpdateActions();
}

// Found runs the stored text against all bookings; every other list asks for the desk list of
// m_day. Found is the only value that must not reach kDeskLists, which has three entries.
void TFrontDeskSectionForm::ReadList(TList list)
{
    if (list == Found)
        FrameManager->FindReservations(m_lists[Found], m_found);
    else
        FrameManager->GetDeskList(m_lists[list], kDeskLists[list], m_day);
}

void TFrontDeskSectionForm::ReadLists()
{
    // The found bookings do not depend on the day: a new day keeps them.
    for (int i = 0; i < Found; ++i) {
        TGridUpdate update(*m_grids[i]);
        ReadList(static_cast<TList>(i));
    }
    ShowCounts();
}

// Find can be called with text that differs from the box, so the box is set to match. The trimmed
// text is stored so later rereads repeat the same search; for example, "  Smith " is searched as
// "Smith".
void TFrontDeskSectionForm::Find(const QString& text)
{
    if (edtFind->text() != text)
        edtFind->setText(text);
    m_found = text.trimmed();
    {
        // The braces close TGridUpdate before the counts and focus change below.
        TGridUpdate update(*m_grids[Found]);
        ReadList(Found);
    }
    ShowCounts();
    pgcFrontDesk->setCurrentIndex(Found);
    m_grids[Found]->FocusFirstRow();
    // Enter on the first result opens it; a search without results leaves
    // the text ready for another try.
    if (m_lists[Found].Count() > 0)
        m_grids[Found]->View()->setFocus();
    else
        edtFind->selectAll();
    UpdateActions();
}

void TFrontDeskSectionForm::StartFind()
{
    edtFind->setFocus(Qt::ShortcutFocusReason);
    edtFind->selectAll();
}

TFrontDeskSectionForm::TList TFrontDeskSectionForm::CurrentList() const
{
    // A tab widget without a current tab reports -1, which is clamped to 0 (Arrivals).
    return static_cast<TList>(std::max(pgcFrontDesk->currentIndex(), 0));
}

TReservation* TFrontDeskSectionForm::Focused()
{
    const TList list = CurrentList();
    // A negative index gives nullptr, meaning no reservation is focused.
    const int index = SelectedListIndex(*m_grids[list], m_lists[list].Count());
    return index >= 0 ? m_lists[list].Items(index) : nullptr;
}

// Check-in is offered only on Arrivals and check-out only on the other tabs; no-show is offered on
// any tab. Each also needs DeskStepRefusal to return empty text for the focused reservation
// against the clock's today, not the day shown.
void TFrontDeskSectionForm::UpdateActions()
{
    const TReservation* r = Focused();
    const QDate today = ClockToday();
    const auto allowed = [&](int to) {
        return r && TFrameManager::DeskStepRefusal(*r, to, today).isEmpty();
    };
    CheckInAction->setEnabled(CurrentList() == Arrivals && allowed(StatusCheckIn));
    CheckOutAction->setEnabled(CurrentList() != Arrivals && allowed(StatusCheckOut));
    NoShowAction->setEnabled(allowed(StatusNoShow));
    EditAction->setEnabled(r != nullptr);
}

QString TFrontDeskSectionForm::CheckOutQuestion(const TReservation& reservation)
{
    // Amounts under half a cent either way count as settled, so 0.001 gets the plain question,
    // while -0.01 (a credit) shows the balance.
    if (std::abs(reservation.Balance()) >= 0.005)
        return tr("Balance due: %1 — check out anyway?").arg(Money(reservation.Balance()));
    return tr("Check out reservation %1 (%2)?").arg(reservation.Code(), GuestNameOf(reservation));
}

// Any toStatus other than check-in or check-out is handled as a no-show, both in the question and
// in the call.
void TFrontDeskSectionForm::Step(int toStatus)
{
    const TReservation* focused = Focused();
    if (!focused)
        return;
    // The change is applied to a copy; the list item is left alone, and the reread below brings
    // back the reservation as stored.
    TReservation copy = *focused;
    QString question;
    if (toStatus == StatusCheckIn)
        question = tr("Check in reservation %1 (%2)?").arg(copy.Code(), GuestNameOf(copy));
    else if (toStatus == StatusCheckOut)
        question = CheckOutQuestion(copy);
    else
        question = tr("Mark reservation %1 (%2) as a no-show?").arg(copy.Code(), GuestNameOf(copy));
    if (!AskYesNo(this, question))
        return;
    try {
        if (toStatus == StatusCheckIn)
            FrameManager->CheckInReservation(copy);
        else if (toStatus == StatusCheckOut)
            FrameManager->CheckOutReservation(copy);
        else
            FrameManager->MarkNoShow(copy);
    } catch (const std::exception& error) {
        // A change elsewhere included: the lists are read anew so the desk
        // sees the reservation as it now stands.
        ShowError(QString::fromUtf8(error.what()));
    }
    // Reached both after success and after a reported error; an early return happens only when
    // nothing is focused or the answer is no.
    RefreshAfterChangesElsewhere();
}

void TFrontDeskSectionForm::EditActionExecute()
{
    const TReservation* focused = Focused();
    if (!focused)
        return;
    // The editor works on a copy, and the lists are read again only when the editor is accepted.
    TReservation copy = *focused;
    TReservationEditForm editor(this);
    editor.InitDialog(copy);
    if (editor.exec() == QDialog::Accepted)
        RefreshAfterChangesElsewhere();
}
