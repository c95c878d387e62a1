/*
 * The reservations section: a period pane picks a booking period, the main grid lists the
 * reservations read for it, and two detail grids show the rooms/guests and services of the focused
 * reservation. Each grid shows a member list through its own data source, so refilling a list is
 * how a grid's rows change. InitSection adds columns, captions and summaries, attaches the sources
 * and restores the saved widths and splitter layout, which the destructor stores again. A search
 * reads the period, and a focus change reloads the details. Add, Edit and Delete go through shared
 * list/grid helpers and then refresh the actions and details.
 */
#include "reservations/ReservationSectionFrm.h"

#include "data/FrameManager.h"
#include "reservations/LineGridColumns.h"
#include "reservations/ReservationDocuments.h"
#include "reservations/ReservationEditFrm.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DialogUtils.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"
#include "widgets/ListGridOps.h"
#include "widgets/PeriodPane.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Settings shared by all three grids; afterwards the main grid turns its group-by box back on.
void SetUpGrid(TDataGrid& grid, const char* name)
{
    grid.setObjectName(QLatin1String(name));
    grid.SetColumnAutoWidth(true);
    grid.SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    grid.SetFooterVisible(true);
    grid.SetGroupByBoxVisible(false);
}

// Both formats fall back to empty when there is no resource manager.
QString MoneyFormat()
{
    return ResourceManager ? ResourceManager->GetCurrencyDisplayFormat() : QString();
}
QString TotalFormat()
{
    return ResourceManager ? ResourceManager->GetTotalDisplayFormat() : QString();
}

} // namespace

// Section name under which the widths of all three grids are stored and read back.
const QString TReservationSectionForm::ColumnWidthSection = QStringLiteral("Reservation");

// Members are built in declaration order, so m_reservations exists before its source, and
// GridTable exists before the export button made for it.
TReservationSectionForm::TReservationSectionForm()
    : m_reservationSource(m_reservations), m_roomGuestSource(m_roomGuests), m_serviceSource(m_services),
      grpReservation(new TPeriodPane({TPeriodKind::Past, QStringLiteral("grpReservation"),
                                      QStringLiteral("cbbBookTime"), true},
                                     *this)),
      lblBookTime(new QLabel), MainGrid(new QTabWidget), GridTable(new TDataGrid), btnAdd(new QPushButton),
      btnEdit(new QPushButton), btnDelete(new QPushButton), ExportImage(NewExportButton(GridTable)),
      pgcDetails(new QTabWidget), RoomGuestTable(new TDataGrid), ServiceTable(new TDataGrid)
{
    setObjectName(QStringLiteral("ReservationSectionForm"));
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    pgcDetails->setObjectName(QStringLiteral("pgcDetails"));
    // The Book Time label leads to the period choice and is placed above it in the pane.
    lblBookTime->setBuddy(grpReservation->PeriodChoice());
    grpReservation->SetPeriodHeader(lblBookTime, TPeriodPane::THeaderPlace::Above);
    SetUpGrid(*GridTable, "GridTable");
    GridTable->SetGroupByBoxVisible(true);
    SetUpGrid(*RoomGuestTable, "RoomGuestTable");
    SetUpGrid(*ServiceTable, "ServiceTable");

    // Searching reads the period now in the pane; see RefreshSection.
    connect(grpReservation->SearchAction(), &QAction::triggered, this, &TReservationSectionForm::RefreshSection);
    SetUpRecordCommands(GridTable, {btnAdd, [this] { AddActionExecute(); }}, {btnEdit, [this] { EditActionExecute(); }},
                        {btnDelete, [this] { DeleteActionExecute(); }});
    // A newly focused reservation re-checks Edit and Delete and reloads its rooms and services.
    connect(GridTable, &TDataGrid::FocusedRecordChanged, this, [this] {
        UpdateActions();
        LoadDetails();
    });

    auto* data = new QWidget;
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(GridTable, 1);
    auto* btnPrint = new QPushButton(tr("&Print"));
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    // The print menu asks for the reservation when it prints, not when it is built: the selected
    // row's ID at that moment, or an empty ID when nothing is selected.
    btnPrint->setMenu(NewReservationPrintMenu(this, StoredReservationPrintSource([this] {
        const int index = SelectedListIndex(*GridTable, m_reservations.Count());
        return index >= 0 ? m_reservations.Items(index)->ID() : QString();
    })));
    dataLayout->addLayout(NewButtonBar({btnAdd, btnEdit, btnDelete, btnPrint}, ExportImage));
    MainGrid->addTab(data, QString());
    pgcDetails->addTab(RoomGuestTable, QString());
    pgcDetails->addTab(ServiceTable, QString());
    splDetails = new QSplitter(Qt::Vertical);
    splDetails->setObjectName(QStringLiteral("splDetails"));
    // Neither part can be dragged shut.
    splDetails->setChildrenCollapsible(false);
    splDetails->addWidget(MainGrid);
    splDetails->addWidget(pgcDetails);
    // The list gets three shares of the height to the details' one, until InitSection restores a
    // saved layout.
    splDetails->setStretchFactor(0, 3);
    splDetails->setStretchFactor(1, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grpReservation);
    layout->addWidget(splDetails, 1);
}

TReservationSectionForm::~TReservationSectionForm()
{
    // Widths and the splitter state are stored only when a config manager exists, the same
    // condition under which InitSection restored them.
    if (ConfigManager) {
        for (TDataGrid* grid : {GridTable, RoomGuestTable, ServiceTable})
            ConfigManager->StoreColumnWidths(ColumnWidthSection, *grid);
        ConfigManager->WriteLayout(QStringLiteral("ReservationDetails"), splDetails->saveState());
    }
    // The grids are children deleted by the base destructor after the list and source members are
    // gone, so they are detached first.
    for (TDataGrid* grid : {GridTable, RoomGuestTable, ServiceTable})
        grid->SetDataSource(nullptr);
}

void TReservationSectionForm::InitSection()
{
    SetStandardFont(this);
    const QString money = MoneyFormat();
    using C = EReservationColumn;
    // Every column is added with an empty caption; LoadCaptions finds the columns by these object
    // names, so it has to run after they exist.
    const auto add = [this](const char* name, C id, TColumnKind kind = TColumnKind::Text,
                            const QString& format = QString()) {
        GridTable->AddColumn(QLatin1String(name), ColumnId(id), QString(), kind, format);
    };
    add("colCode", C::Code);
    add("colStatus", C::Status);
    add("colGuestName", C::GuestName);
    add("colCompanyName", C::CompanyName);
    add("colCheckInDate", C::CheckInDate, TColumnKind::Date);
    add("colCheckOutDate", C::CheckOutDate, TColumnKind::Date);
    add("colDayNum", C::DayNum, TColumnKind::Integer);
    add("colRoomNum", C::RoomNum, TColumnKind::Integer);
    add("colAdultNum", C::AdultNum, TColumnKind::Integer);
    add("colChildNum", C::ChildNum, TColumnKind::Integer);
    add("colHasCar", C::HasCar);
    add("colGuestTitle", C::GuestTitle);
    add("colPhone", C::Phone);
    add("colEmail", C::Email);
    add("colTotal", C::Total, TColumnKind::Money, money);
    add("colBookTime", C::BookTime, TColumnKind::Date);
    GridTable->Column(QStringLiteral("colGuestTitle"))->SetVisible(false); // the title leads colGuestName

    // The footers in LoadCaptions look up colRoomGuestRoom, colRoomGuestRate, colServiceTotal and
    // colServiceService, so these calls must add columns with those names.
    LineGridColumns::AddRoomGuestColumns(*RoomGuestTable);
    LineGridColumns::AddServiceColumns(*ServiceTable);

    LoadCaptions();
    grpReservation->ChoosePeriod(0);
    GridTable->SetDataSource(&m_reservationSource);
    RoomGuestTable->SetDataSource(&m_roomGuestSource);
    ServiceTable->SetDataSource(&m_serviceSource);
    // Saved widths are restored only after all columns exist and the sources are attached.
    if (ConfigManager) {
        for (TDataGrid* grid : {GridTable, RoomGuestTable, ServiceTable})
            ConfigManager->RestoreColumnWidths(ColumnWidthSection, *grid);
        splDetails->restoreState(ConfigManager->ReadLayout(QStringLiteral("ReservationDetails")));
    }
    // Sets the buttons for the list, which is still empty at this point.
    UpdateActions();
}

void TReservationSectionForm::LoadCaptions()
{
    grpReservation->setTitle(tr("Reservations"));
    lblBookTime->setText(tr("&Book Time"));
    LoadRecordCommandCaptions(tr("&Delete"));
    MainGrid->setTabText(0, tr("Data"));
    pgcDetails->setTabText(0, tr("Rooms And Guests Information"));
    pgcDetails->setTabText(1, tr("Services Information"));

    // Each name here must match one added in InitSection, because the column found is used without
    // a check.
    const std::pair<const char*, QString> mainCaptions[] = {
        {"colCode", tr("Code")},
        {"colStatus", tr("Status")},
        {"colGuestName", tr("Guest")},
        {"colCompanyName", tr("Company Name")},
        {"colCheckInDate", tr("Check In")},
        {"colCheckOutDate", tr("Check Out")},
        {"colDayNum", tr("Day Num")},
        {"colRoomNum", tr("Room Num")},
        {"colAdultNum", tr("Adult Num")},
        {"colChildNum", tr("Child Num")},
        {"colHasCar", tr("Has Car")},
        {"colGuestTitle", tr("Guest Title")},
        {"colPhone", tr("Guest Phone")},
        {"colEmail", tr("Guest Email")},
        {"colTotal", tr("Total")},
        {"colBookTime", tr("Book Time")}};
    for (const auto& [name, caption] : mainCaptions)
        GridTable->Column(QLatin1String(name))->SetCaption(caption);
    LineGridColumns::SetRoomGuestCaptions(*RoomGuestTable, MoneyFormat());
    LineGridColumns::SetServiceCaptions(*ServiceTable, MoneyFormat());

    const QString total = TotalFormat();
    const QString reservations = QStringLiteral(",0 Reservation(s)");
    // The main grid has the same count under Code and sum of Total both for each group and in its
    // footer.
    AddGroupCountSummary(*GridTable, reservations);
    AddGroupSumSummary(*GridTable, total, *GridTable->Column(QStringLiteral("colTotal")));
    AddFooterCountSummary(*GridTable, reservations, *GridTable->Column(QStringLiteral("colCode")));
    AddFooterSumSummary(*GridTable, total, *GridTable->Column(QStringLiteral("colTotal")));
    AddFooterCountSummary(*RoomGuestTable, QStringLiteral(",0 Room(s)"),
                          *RoomGuestTable->Column(QStringLiteral("colRoomGuestRoom")));
    AddFooterSumSummary(*RoomGuestTable, total, *RoomGuestTable->Column(QStringLiteral("colRoomGuestRate")));
    AddFooterSumSummary(*ServiceTable, total, *ServiceTable->Column(QStringLiteral("colServiceTotal")));
    AddFooterCountSummary(*ServiceTable, QStringLiteral(",0 Service(s)"),
                          *ServiceTable->Column(QStringLiteral("colServiceService")));
}

void TReservationSectionForm::RefreshSection()
{
    // Reads the period now in the pane, then focuses the first row and refreshes the actions and
    // details for it.
    ReadReservations(grpReservation->First(), grpReservation->Last());
    GridTable->FocusFirstRow();
    UpdateActions();
    LoadDetails();
}

// The period read last, not the inputs, which may hold dates not searched yet.
// The focus stays on its reservation while that is still in the period.
void TReservationSectionForm::RefreshAfterChangesElsewhere()
{
    // An invalid start means nothing has been read yet, so there is no list to reload.
    if (!m_readFirst.isValid())
        return;
    ReloadKeepingPlace(*GridTable, m_reservations, [this] { ReadReservations(m_readFirst, m_readLast); });
    UpdateActions();
    LoadDetails();
}

QString TReservationSectionForm::ExportName(const TDataGrid*) const
{
    // The file name uses the period last read, which matches the rows on show.
    return ExportFileName(tr("Reservations"), m_readFirst, m_readLast);
}

void TReservationSectionForm::ReadReservations(const QDate& first, const QDate& last)
{
    // The period is stored before the read, so RefreshAfterChangesElsewhere and ExportName use it
    // even when the read returns no rows.
    m_readFirst = first;
    m_readLast = last;
    TGridUpdate update(*GridTable);
    FrameManager->GetReservations(m_reservations, first, last);
}

void TReservationSectionForm::UpdateActions()
{
    const bool selected = SelectedListIndex(*GridTable, m_reservations.Count()) >= 0;
    // Add stays on with nothing selected; Delete needs both a selection and full user rights.
    AddAction->setEnabled(true);
    EditAction->setEnabled(selected);
    DeleteAction->setEnabled(selected && UserHasFullRights());
}

void TReservationSectionForm::LoadDetails()
{
    // The focused row, not the selection: a click moves the focus first and
    // the selection after it, and the details follow the focus.
    const int focused = GridTable->FocusedRecordIndex();
    // A focus past the end, as after a reload that returned fewer rows, counts as none: with 3
    // reservations, a focus of 5 gives -1 and both detail lists are cleared. A focus of -1 gives
    // -1 as well.
    const int index = focused < m_reservations.Count() ? focused : -1;
    const QString id = index >= 0 ? m_reservations.Items(index)->ID() : QString();
    {
        TGridUpdate update(*RoomGuestTable);
        if (id.isEmpty())
            m_roomGuests.Clear();
        else
            FrameManager->GetReservationRoomGuests(m_roomGuests, id);
    }
    // Each detail grid is refocused on its first row after its own guard has ended.
    RoomGuestTable->FocusFirstRow();
    {
        TGridUpdate update(*ServiceTable);
        if (id.isEmpty())
            m_services.Clear();
        else
            FrameManager->GetReservationServices(m_services, id);
    }
    ServiceTable->FocusFirstRow();
}

bool TReservationSectionForm::AskForSetUpFirst()
{
    // A question is asked only when no room types, or no rooms, exist. Declining the room-type
    // question moves on to the rooms check, and true comes back only when the user chose to go and
    // set up.
    if (!FrameManager->HasRoomTypes() &&
        AskYesNo(this,
                 tr("Please add some room types before adding a reservation. \rDo you want to add a room "
                    "type now?"))) {
        NotifyAddRoomType();
        return true;
    }
    if (!FrameManager->HasRooms() &&
        AskYesNo(this,
                 tr("Please add some rooms before adding a reservation. \rDo you want to add a room now?"))) {
        NotifyAddRoom();
        return true;
    }
    return false;
}

bool TReservationSectionForm::RunEditor(TReservation& reservation)
{
    TReservationEditForm editor(this);
    editor.InitDialog(reservation);
    // The editor works on the record passed in, and the caller acts on the OK result.
    return editor.exec() == QDialog::Accepted;
}

void TReservationSectionForm::AddActionExecute()
{
    // The set-up questions come only when the list on show is empty.
    if (m_reservations.Count() == 0 && AskForSetUpFirst())
        return;
    const auto edit = [this](TReservation& reservation) { return RunEditor(reservation); };
    // AddThroughEditor gets a new, empty reservation and the editor; a negative result means
    // nothing was added, so the actions and details stay as they were.
    if (AddThroughEditor(*GridTable, m_reservations, std::make_unique<TReservation>(), edit) < 0)
        return;
    UpdateActions();
    LoadDetails();
}

void TReservationSectionForm::EditActionExecute()
{
    const auto edit = [this](TReservation& reservation) { return RunEditor(reservation); };
    // Details reload only when the editor ended with OK.
    if (EditSelectedThroughEditor(*GridTable, m_reservations, edit))
        LoadDetails();
}

void TReservationSectionForm::DeleteActionExecute()
{
    // The helper calls back with the selected index. Only after the user confirms is the
    // reservation deleted through FrameManager, and returning true then lets the helper remove the
    // row.
    const bool removed = RemoveSelected(*GridTable, m_reservations, [this](int index) {
        if (!AskYesNo(this, tr("Are you sure you want to delete this reservation?")))
            return false;
        FrameManager->DeleteReservation(m_reservations.Items(index)->ID());
        return true;
    });
    // With nothing removed, the actions and details are left as they were.
    if (!removed)
        return;
    UpdateActions();
    LoadDetails();
}
