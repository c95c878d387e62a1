#include "reservations/RoomSearchSectionFrm.h"

#include "core/GuidUtils.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/RoomListenerClasses.h"
#include "records/RoomTypeListenerClasses.h"
#include "reservations/ReservationEditFrm.h"
#include "widgets/AppConstants.h"
#include "widgets/AppGlobals.h"
#include "widgets/DateEdit.h"
#include "widgets/DialogUtils.h"
#include "widgets/ExportFrm.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridColor.h"
#include "widgets/grid/GridRoles.h"
#include "widgets/ListGridOps.h"
#include "widgets/PeriodUtils.h"
#include "widgets/SectionInputUtils.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kSearchPaneWidth = 200;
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
    : m_source(m_rows), SearchAction(new QAction(this)), ReservationAction(new QAction(this)),
      grpRoomSearch(new QGroupBox(this)), lblBookTime(new QLabel), cbbBookTime(new QComboBox),
      lblFrom(new QLabel), edtFrom(new TDateEdit), lblTo(new QLabel), edtTo(new TDateEdit),
      btnSearch(new QPushButton), MainGrid(new QTabWidget), GridTable(new TDataGrid),
      btnReservation(new QPushButton), ExportImage(new QToolButton)
{
    setObjectName(QStringLiteral("RoomSearchSectionForm"));
    SearchAction->setObjectName(QStringLiteral("SearchAction"));
    ReservationAction->setObjectName(QStringLiteral("ReservationAction"));
    grpRoomSearch->setObjectName(QStringLiteral("grpRoomSearch"));
    cbbBookTime->setObjectName(QStringLiteral("cbbBookTime"));
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo->setObjectName(QStringLiteral("edtTo"));
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    GridTable->setObjectName(QStringLiteral("GridTable"));
    btnReservation->setObjectName(QStringLiteral("btnReservation"));
    ExportImage->setObjectName(QStringLiteral("ExportImage"));
    lblBookTime->setBuddy(cbbBookTime);
    lblFrom->setBuddy(edtFrom);
    lblTo->setBuddy(edtTo);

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

    SearchAction->setShortcut(QKeySequence(Qt::Key_F5));
    SearchAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(SearchAction);
    connect(SearchAction, &QAction::triggered, this, &TRoomSearchSectionForm::RefreshSection);
    connect(btnSearch, &QPushButton::clicked, SearchAction, &QAction::trigger);
    connect(ReservationAction, &QAction::triggered, this, &TRoomSearchSectionForm::ReservationActionExecute);
    connect(btnReservation, &QPushButton::clicked, ReservationAction, &QAction::trigger);
    connect(ExportImage, &QToolButton::clicked, this, &TRoomSearchSectionForm::ExportImageClick);
    RunCommandOnEnter(SearchAction, {cbbBookTime, edtFrom, edtTo});
    ConnectPeriodInputs(cbbBookTime, edtFrom, edtTo, TPeriodKind::Future);
    ExportImage->setIcon(QIcon::fromTheme(QStringLiteral("document-export"),
                                          style()->standardIcon(QStyle::SP_DialogSaveButton)));
    ExportImage->setAutoRaise(true);

    auto* pane = new QVBoxLayout(grpRoomSearch);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{lblBookTime, cbbBookTime, lblFrom, edtFrom, lblTo, edtTo, btnSearch})
        pane->addWidget(widget);
    pane->addStretch();
    grpRoomSearch->setFixedWidth(kSearchPaneWidth);

    auto* data = new QWidget;
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(GridTable, 1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(btnReservation);
    bar->addStretch();
    bar->addWidget(ExportImage);
    dataLayout->addLayout(bar);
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
    FillFuturePeriods(cbbBookTime);
    cbbBookTime->setCurrentIndex(kInWeekPreset);
    ApplyFuturePeriod(edtFrom, edtTo, cbbBookTime);
    SetReadOnlyLook(edtFrom, true);
    GridTable->SetDataSource(&m_source);
}

void TRoomSearchSectionForm::LoadCaptions()
{
    grpRoomSearch->setTitle(tr("Room Search Center"));
    lblBookTime->setText(tr("&Check In"));
    lblFrom->setText(tr("&From"));
    lblTo->setText(tr("&To"));
    btnSearch->setText(tr("Search(F5)"));
    ReservationAction->setText(tr("New &Reservation"));
    btnReservation->setText(tr("New &Reservation"));
    ExportImage->setToolTip(tr("Export"));
    MainGrid->setTabText(0, tr("Data"));
    GridTable->Column(QStringLiteral("colRoom"))->SetCaption(tr("Room/Bed"));
}

void TRoomSearchSectionForm::SetRoomTypeListeners(IRoomTypeListener* first, IRoomTypeListener* second)
{
    m_firstRoomTypeListener = first;
    m_secondRoomTypeListener = second;
}

void TRoomSearchSectionForm::SetRoomListeners(IRoomListener* first, IRoomListener* second)
{
    m_firstRoomListener = first;
    m_secondRoomListener = second;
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
    ReadChart(edtFrom->date(), edtTo->date());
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

void TRoomSearchSectionForm::SelectPrior()
{
    if (!GridTable->IsFirstRowFocused())
        GridTable->FocusPriorRow();
}

void TRoomSearchSectionForm::SelectNext()
{
    if (!GridTable->IsLastRowFocused())
        GridTable->FocusNextRow();
}

void TRoomSearchSectionForm::AddRecord()
{
    ReservationAction->trigger();
}

bool TRoomSearchSectionForm::AskForSetUpFirst()
{
    if (FrameManager->HasRoomTypes()) {
        if (!AskYesNo(
                this,
                tr("Please add some rooms before adding a reservation. \rDo you want to add a room now?")))
            return false;
        for (IRoomListener* listener : {m_firstRoomListener, m_secondRoomListener}) {
            if (listener)
                listener->NotifyAddRoom();
        }
        return true;
    }
    if (!AskYesNo(this,
                  tr("Please add some room types before adding a reservation. \rDo you want to add a room "
                     "type now?")))
        return false;
    for (IRoomTypeListener* listener : {m_firstRoomTypeListener, m_secondRoomTypeListener}) {
        if (listener)
            listener->NotifyAddRoomType();
    }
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
    const bool today = day >= 0 && m_startDate.addDays(day) == QDate::currentDate();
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

void TRoomSearchSectionForm::ExportImageClick()
{
    TExportForm dialog(this);
    dialog.InitDialog(GridTable);
    dialog.exec();
}
