#include "reservations/RoomSearchSectionFrm.h"

#include "core/Clock.h"
#include "core/GuidUtils.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "reservations/ReservationEditFrm.h"
#include "widgets/AppConstants.h"
#include "widgets/AppGlobals.h"
#include "widgets/DateEdit.h"
#include "widgets/DialogUtils.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridColor.h"
#include "widgets/grid/GridRoles.h"
#include "widgets/GridUtils.h"
#include "widgets/ListGridOps.h"
#include "widgets/PeriodPane.h"
#include "widgets/SectionInputUtils.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kDayColumnWidth = 100;
constexpr int kRowHeight = 50;
constexpr int kHeaderHeight = 36;
constexpr int kInWeekPreset = 2; // "In 7 days"

} // namespace

QString DayCaption(const QDate& date)
{
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return date.toString(QLatin1String(kShortDateFormat)) + QLatin1Char('\r') +
           QLatin1String(weekdays[date.dayOfWeek() - 1]);
}

TRoomSearchSectionForm::TRoomSearchSectionForm()
    : m_source(m_rows), ReservationAction(new QAction(this)),
      grpRoomSearch(new TPeriodPane({TPeriodKind::Future, QStringLiteral("grpRoomSearch"),
                                     QStringLiteral("cbbBookTime"), true},
                                    *this)),
      lblBookTime(new QLabel), MainGrid(new QTabWidget), GridTable(new TDataGrid), btnReservation(new QPushButton),
      ExportImage(NewExportButton(GridTable))
{
    setObjectName(QStringLiteral("RoomSearchSectionForm"));
    ReservationAction->setObjectName(QStringLiteral("ReservationAction"));
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    GridTable->setObjectName(QStringLiteral("GridTable"));
    btnReservation->setObjectName(QStringLiteral("btnReservation"));
    lblBookTime->setBuddy(grpRoomSearch->PeriodChoice());
    grpRoomSearch->SetPeriodHeader(lblBookTime, TPeriodPane::THeaderPlace::Above);
    SetRowGrid(GridTable);
    SetKeyCommands(ReservationAction, nullptr);

    GridTable->SetSelectionMode(TDataGrid::TSelectionMode::MultiBlock);
    GridTable->SetRowHeight(kRowHeight);
    GridTable->SetHeaderHeight(kHeaderHeight);
    GridTable->SetGroupByBoxVisible(false);
    GridTable->SetFooterVisible(true);
    TGridColumn* room = GridTable->AddColumn(QStringLiteral("colRoom"), ColumnId(ERoomSearchColumn::Room), QString());
    room->SetAlignment(Qt::AlignCenter);
    room->SetHeaderAlignment(Qt::AlignCenter);
    GridTable->SetCustomDrawCell([this](int recordIndex, int columnId, QStyleOptionViewItem& option) {
        DrawCell(recordIndex, columnId, option);
    });
    connect(GridTable->View(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        OpenReservationAt(index.data(GridRoles::RecordIndexRole).toInt(), index.column());
    });
    GridTable->View()->setContextMenuPolicy(Qt::ActionsContextMenu);
    GridTable->View()->addAction(ReservationAction);
    RunCommandOnEnter(ReservationAction,
                      {GridTable->View()}); // a block chosen by keyboard is booked with Enter

    connect(grpRoomSearch->SearchAction(), &QAction::triggered, this, &TRoomSearchSectionForm::RefreshSection);
    connect(ReservationAction, &QAction::triggered, this, &TRoomSearchSectionForm::ReservationActionExecute);
    connect(btnReservation, &QPushButton::clicked, ReservationAction, &QAction::trigger);

    auto* data = new QWidget;
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(GridTable, 1);
    dataLayout->addLayout(NewButtonBar({btnReservation}, ExportImage));
    MainGrid->addTab(data, QString());

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grpRoomSearch);
    layout->addWidget(MainGrid, 1);
}

TRoomSearchSectionForm::~TRoomSearchSectionForm()
{
    GridTable->SetDataSource(nullptr);
}

void TRoomSearchSectionForm::InitSection()
{
    SetStandardFont(this);
    LoadCaptions();
    grpRoomSearch->ChoosePeriod(kInWeekPreset);
    SetReadOnlyLook(grpRoomSearch->FromEdit(), true);
    GridTable->SetDataSource(&m_source);
}

void TRoomSearchSectionForm::LoadCaptions()
{
    grpRoomSearch->setTitle(tr("Room Search Center"));
    lblBookTime->setText(tr("&Check In"));
    ReservationAction->setText(tr("New &Reservation"));
    btnReservation->setText(tr("New &Reservation"));
    MainGrid->setTabText(0, tr("Data"));
    GridTable->Column(QStringLiteral("colRoom"))->SetCaption(tr("Room/Bed"));
}

// Day columns are made once and reused: a shorter range only hides them.
void TRoomSearchSectionForm::EnsureDayColumns(int count)
{
    const int existing = static_cast<int>(GridTable->Columns().size()) - ColumnId(ERoomSearchColumn::FirstDay);
    if (count > existing)
        m_source.SetColumnCount(DayColumnId(count));
    for (int k = existing + 1; k <= count; ++k) {
        TGridColumn* day = GridTable->AddColumn(QStringLiteral("colDay%1").arg(k), DayColumnId(k - 1), QString());
        day->SetAlignment(Qt::AlignCenter);
        day->SetHeaderAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        day->SetWidth(kDayColumnWidth);
    }
}

void TRoomSearchSectionForm::RefreshSection()
{
    ReadChart(grpRoomSearch->First(), grpRoomSearch->Last());
    GridTable->FocusFirstRow();
}

// The period read last, not the inputs, which may hold dates not searched yet.
void TRoomSearchSectionForm::RefreshAfterChangesElsewhere()
{
    if (!m_startDate.isValid())
        return;
    ReloadKeepingPlace(*GridTable, m_rows, [this] { ReadChart(m_startDate, m_endDate); });
}

void TRoomSearchSectionForm::ReadChart(const QDate& from, const QDate& to)
{
    m_startDate = from;
    m_endDate = to;
    const int days = static_cast<int>(std::max<qint64>(m_startDate.daysTo(to) + 1, 0));
    {
        TGridUpdate update(*GridTable);
        EnsureDayColumns(days);
        const QList<TGridColumn*> columns = GridTable->Columns();
        for (TGridColumn* column : columns) {
            const int day = DayOfColumn(column->ColumnId());
            if (day < 0)
                continue;
            const bool shown = day < days;
            column->SetVisible(shown);
            if (shown)
                column->SetCaption(WithLineBreaks(DayCaption(m_startDate.addDays(day))));
        }
        FrameManager->GetRoomSearch(m_rows, m_startDate, to);
    }
}

QString TRoomSearchSectionForm::ExportName(const TDataGrid*) const
{
    return ExportFileName(tr("Room Search"), m_startDate, m_endDate);
}

bool TRoomSearchSectionForm::AskForSetUpFirst()
{
    if (FrameManager->HasRoomTypes()) {
        if (!AskYesNo(
                this,
                tr("Please add some rooms before adding a reservation. \rDo you want to add a room now?")))
            return false;
        NotifyAddRoom();
        return true;
    }
    if (!AskYesNo(this,
                  tr("Please add some room types before adding a reservation. \rDo you want to add a room "
                     "type now?")))
        return false;
    NotifyAddRoomType();
    return true;
}

void TRoomSearchSectionForm::ReservationActionExecute()
{
    if (m_rows.Count() == 0 && AskForSetUpFirst())
        return;
    TReservationRoomGuestList lines;
    TReservation reservation;
    const QList<int> rows = GridTable->SelectedRecordIndexes();
    QList<int> days = GridTable->SelectedColumnIds();
    days.removeAll(ColumnId(ERoomSearchColumn::Room));
    for (int row : rows) {
        const TRoomSearch* room = m_rows.Items(row);
        const bool free = std::all_of(days.begin(), days.end(), [room](int column) {
            const int day = DayOfColumn(column);
            return day >= room->GuestNames().size() || room->GuestNames().at(day).isEmpty();
        });
        if (!free)
            continue;
        auto line = NewRoomGuestLine(RoomOfChartRow(*room), QStringLiteral("No Name"));
        line->SetID(NewGuidText()); // the editor treats it as a chosen line, open to Edit
        lines.Add(std::move(line));
    }
    if (!rows.isEmpty() && !days.isEmpty()) {
        reservation.SetCheckInDate(tmStr::DateToSqlText(m_startDate.addDays(DayOfColumn(days.first()))));
        reservation.SetCheckOutDate(tmStr::DateToSqlText(m_startDate.addDays(DayOfColumn(days.last()))));
    }
    TReservationEditForm editor(this);
    editor.InitDialog(reservation, &lines);
    if (editor.exec() == QDialog::Accepted)
        RefreshSection();
}

int TRoomSearchSectionForm::NightOf(const TRoomSearch& room, int columnId) const
{
    const int night = DayOfColumn(columnId);
    const bool inRange = night >= 0 && night < room.Statuses().size() && night < room.ReservationIDs().size();
    return inRange ? night : -1;
}

// Booked nights take their reservation's status colour, so a stay reads as
// one block; a selected cell keeps the selection colour so the block being
// chosen stays visible.
void TRoomSearchSectionForm::DrawCell(int recordIndex, int columnId, QStyleOptionViewItem& option) const
{
    const int day = DayOfColumn(columnId);
    const bool today = day >= 0 && m_startDate.addDays(day) == ClockToday();
    option.font.setBold(columnId == ColumnId(ERoomSearchColumn::Room) || today);
    const TRoomSearch* room =
        recordIndex >= 0 && recordIndex < m_rows.Count() ? m_rows.Items(recordIndex) : nullptr;
    const int night = room ? NightOf(*room, columnId) : -1;
    if (night < 0 || option.state.testFlag(QStyle::State_Selected))
        return;
    const QColor fill = GridColor::StatusFill(room->Statuses().at(night));
    if (!fill.isValid())
        return;
    option.backgroundBrush = fill;
    option.palette.setColor(QPalette::Text, GridColor::StatusText());
}

// A booked cell opens its reservation the way the reservations section's
// Edit does; a free cell or the room column does nothing.
void TRoomSearchSectionForm::OpenReservationAt(int recordIndex, int columnId)
{
    if (recordIndex < 0 || recordIndex >= m_rows.Count())
        return;
    const TRoomSearch& room = *m_rows.Items(recordIndex);
    const int night = NightOf(room, columnId);
    if (night < 0 || room.ReservationIDs().at(night).isEmpty())
        return;
    TReservation reservation;
    if (!FrameManager->GetReservation(reservation, room.ReservationIDs().at(night))) {
        RefreshSection(); // deleted since the chart was read: show the room as it is now
        return;
    }
    TReservationEditForm editor(this);
    editor.InitDialog(reservation);
    if (editor.exec() == QDialog::Accepted)
        RefreshSection();
}
