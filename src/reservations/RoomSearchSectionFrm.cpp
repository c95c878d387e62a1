/*
 * Builds the room occupancy section: a period pane picks the dates, and a grid with a fixed room
 * column plus one column per day shows each room's guest per night, with a tape chart drawn over
 * it. Reading runs from RefreshSection or RefreshAfterChangesElsewhere through ReadKeepingPlace to
 * ReadChart, which records the period, shows or hides the reused day columns, fills m_rows through
 * the frame manager and clears the hover-card cache. A marked block of cells becomes a new
 * reservation through MarkedBooking and the reservation editor, and a double click opens a booked
 * one. Drags, the move dialog and undo all save through MoveStay and then read the chart again.
 */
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
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DateEdit.h"
#include "widgets/DialogUtils.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridRoles.h"
#include "widgets/GridUtils.h"
#include "widgets/ListGridOps.h"
#include "widgets/PeriodPane.h"
#include "widgets/ResourceManagerClasses.h"
#include "widgets/SectionInputUtils.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kHeaderHeight = 36;
constexpr int kRoomColumnWidth = 120;
constexpr int kInWeekPreset = 2; // "In 7 days"
const QString kSettingsSection = QStringLiteral("RoomSearchSectionForm");
const QString kDayWidthName = QStringLiteral("colDay");

// Compact rows, from the font so that they fit its text at any scaling.
int CompactRowHeight(const QWidget& widget)
{
    // The floor of 18 wins for small fonts: a font 13 pixels high gives 19, while one 10 pixels
    // high would give 16 and is raised to 18.
    return std::max(18, widget.fontMetrics().height() + 6);
}

QString Money(double amount)
{
    // Without a resource manager the amount falls back to two decimals with no currency sign, so
    // 12.5 shows as "12.50".
    return ResourceManager ? ResourceManager->FormatCurrency(amount) : QString::number(amount, 'f', 2);
}

} // namespace

QString DayCaption(const QDate& date)
{
    // QDate::dayOfWeek counts 1 for Monday to 7 for Sunday, so subtracting one indexes this
    // Monday-first table.
    static const char* const weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    // The weekday follows the date after a '\r' separator, which ReadChart passes through
    // WithLineBreaks before it becomes the column caption.
    return date.toString(QLatin1String(kShortDateFormat)) + QLatin1Char('\r') +
           QLatin1String(weekdays[date.dayOfWeek() - 1]);
}

// m_source wraps m_rows, so the grid sees whatever ReadChart later loads into that list without
// being handed a new source.
TRoomSearchSectionForm::TRoomSearchSectionForm()
    : m_source(m_rows), ReservationAction(new QAction(this)),
      grpRoomSearch(new TPeriodPane({TPeriodKind::Future, QStringLiteral("grpRoomSearch"),
                                     QStringLiteral("cbbBookTime"), true},
                                    *this)),
      lblBookTime(new QLabel), MainGrid(new QTabWidget), GridTable(new TDataGrid), btnReservation(new QPushButton),
      ExportImage(NewExportButton(GridTable)), MoveStayAction(new QAction(this)),
      ChangeDatesAction(new QAction(this)), UndoMoveAction(new QAction(this)), sldZoom(new QSlider(Qt::Horizontal)),
      ChartLegend(new TTapeChartLegend)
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

    // Several rectangles of room and day cells can be marked at once; MarkedBooking later merges
    // them into one date span.
    GridTable->SetSelectionMode(TDataGrid::TSelectionMode::MultiBlock);
    GridTable->SetRowHeight(CompactRowHeight(*GridTable));
    GridTable->SetHeaderHeight(kHeaderHeight);
    GridTable->SetGroupByBoxVisible(false);
    GridTable->SetFooterVisible(true);
    // The room column is added before any day column, so the day columns that EnsureDayColumns
    // appends come after it.
    TGridColumn* room = GridTable->AddColumn(QStringLiteral("colRoom"), ColumnId(ERoomSearchColumn::Room), QString());
    room->SetAlignment(Qt::AlignCenter);
    room->SetHeaderAlignment(Qt::AlignCenter);
    room->SetWidth(kRoomColumnWidth);
    // The chart is built over the grid and the same row list, and it must exist before the hooks
    // below are wired to it.
    m_chart = new TTapeChart(*GridTable, m_rows);
    // Hover text comes from StayCard, which caches each card until the next read.
    m_chart->CardText = [this](const TTapeChart::TStay& stay) { return StayCard(stay); };
    // Zoom requests from the chart take the same path as the slider, so both end in one clamped
    // width.
    connect(m_chart, &TTapeChart::DayWidthWanted, this, &TRoomSearchSectionForm::SetDayWidth);
    // The drop's result is not used here: MoveStayTo already tells the user when a move is
    // refused.
    connect(m_chart, &TTapeChart::StayDropped, this, [this](const TTapeChart::TDrop& drop) { MoveStayTo(drop); });
    MoveStayAction->setObjectName(QStringLiteral("MoveStayAction"));
    ChangeDatesAction->setObjectName(QStringLiteral("ChangeDatesAction"));
    UndoMoveAction->setObjectName(QStringLiteral("UndoMoveAction"));
    MoveStayAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    ChangeDatesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    UndoMoveAction->setShortcut(QKeySequence::Undo);
    // The shortcuts fire only while focus is inside this form, so Ctrl+Z and the others do not act
    // while another section has focus.
    for (QAction* action : {MoveStayAction, ChangeDatesAction, UndoMoveAction})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(MoveStayAction, &QAction::triggered, this, [this] { MoveFocusedStay(true); });
    connect(ChangeDatesAction, &QAction::triggered, this, [this] { MoveFocusedStay(false); });
    connect(UndoMoveAction, &QAction::triggered, this, &TRoomSearchSectionForm::UndoLastMove);
    sldZoom->setObjectName(QStringLiteral("sldZoom"));
    // The slider's range matches the clamp in SetDayWidth and InitSection, so no slider position
    // is ever cut back.
    sldZoom->setRange(TTapeChart::MinDayWidth, TTapeChart::MaxDayWidth);
    sldZoom->setMaximumWidth(160);
    connect(sldZoom, &QSlider::valueChanged, this, &TRoomSearchSectionForm::SetDayWidth);
    ChartLegend->setObjectName(QStringLiteral("ChartLegend"));
    connect(GridTable->View(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // The row is taken from the cell's record index role, not from its view row.
        OpenReservationAt(index.data(GridRoles::RecordIndexRole).toInt(), index.column());
    });
    // A right click lists exactly the actions added to the view below.
    GridTable->View()->setContextMenuPolicy(Qt::ActionsContextMenu);
    GridTable->View()->addAction(ReservationAction);
    for (QAction* action : {MoveStayAction, ChangeDatesAction, UndoMoveAction})
        GridTable->View()->addAction(action);
    RunCommandOnEnter(ReservationAction,
                      {GridTable->View()}); // a block chosen by keyboard is booked with Enter

    connect(grpRoomSearch->SearchAction(), &QAction::triggered, this, &TRoomSearchSectionForm::RefreshSection);
    // A preset chosen searches at once; "Custom" waits for the dates.
    connect(grpRoomSearch->PeriodChoice(), &QComboBox::activated, this, [this](int index) {
        // The last entry is the custom range, so with five entries only indexes 0 to 3 search at
        // once.
        if (index >= 0 && index < grpRoomSearch->PeriodChoice()->count() - 1)
            RefreshSection();
    });
    connect(ReservationAction, &QAction::triggered, this, &TRoomSearchSectionForm::ReservationActionExecute);
    // The button triggers the action rather than the slot, so the button, the context menu and
    // Enter all run ReservationActionExecute through one path.
    connect(btnReservation, &QPushButton::clicked, ReservationAction, &QAction::trigger);

    auto* data = new QWidget;
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(GridTable, 1);
    // The key to the colours and the zoom share the button row: every pixel
    // of height goes to the rooms.
    QHBoxLayout* bar = NewButtonBar({btnReservation}, ExportImage);
    auto* zoomLabel = new QLabel(tr("Zoom"));
    zoomLabel->setBuddy(sldZoom);
    // Each insert shifts the later items of the bar, so every index counts the inserts made before
    // it.
    bar->insertSpacing(1, 12);
    bar->insertWidget(2, ChartLegend);
    bar->insertWidget(4, zoomLabel);
    bar->insertWidget(5, sldZoom);
    bar->insertSpacing(6, 8);
    dataLayout->addLayout(bar);
    MainGrid->addTab(data, QString());

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grpRoomSearch);
    layout->addWidget(MainGrid, 1);
}

TRoomSearchSectionForm::~TRoomSearchSectionForm()
{
    // The grid is a child widget that outlives the m_source member during destruction, so it is
    // detached first and never reads a destroyed source.
    GridTable->SetDataSource(nullptr);
}

void TRoomSearchSectionForm::InitSection()
{
    SetStandardFont(this);
    LoadCaptions();
    // The seven-day preset is chosen before the source is attached, so the grid gets its data
    // source only once the period is set.
    grpRoomSearch->ChoosePeriod(kInWeekPreset);
    SetReadOnlyLook(grpRoomSearch->FromEdit(), true);
    GridTable->SetDataSource(&m_source);
    // Without a config manager the chart's default width is used; any stored value outside the
    // chart's limits is pulled back into them.
    const int stored = ConfigManager ? ConfigManager->ReadColumnWidth(kSettingsSection, kDayWidthName)
                                     : TTapeChart::DefaultDayWidth;
    m_dayWidth = std::clamp(stored, int(TTapeChart::MinDayWidth), int(TTapeChart::MaxDayWidth));
    // m_dayWidth is already set, so the slider's signal is blocked and SetDayWidth does not run
    // again or write the width back to the settings.
    const QSignalBlocker quiet(sldZoom);
    sldZoom->setValue(m_dayWidth);
}

void TRoomSearchSectionForm::SetDayWidth(int pixels)
{
    pixels = std::clamp(pixels, int(TTapeChart::MinDayWidth), int(TTapeChart::MaxDayWidth));
    // Returning early on an unchanged width also ends the loop of slider and chart notifying each
    // other.
    if (pixels == m_dayWidth)
        return;
    // The day under the grid's left edge stays there.
    QScrollBar* across = GridTable->View()->horizontalScrollBar();
    // The scroll place is turned into days at the old width: at width 30 and a scroll value of 300
    // this gives 10.0 days, and at a new width of 45 the bar is set to 450.
    const double firstDay = double(across->value()) / m_dayWidth;
    m_dayWidth = pixels;
    {
        // The slider is brought in line without its signal, or it would call back into this
        // method.
        const QSignalBlocker quiet(sldZoom);
        sldZoom->setValue(pixels);
    }
    for (TGridColumn* column : GridTable->Columns())
        if (DayOfColumn(column->ColumnId()) >= 0)
            column->SetWidth(pixels);
    across->setValue(int(firstDay * pixels));
    if (ConfigManager)
        ConfigManager->WriteColumnWidth(kSettingsSection, kDayWidthName, pixels);
}

void TRoomSearchSectionForm::LoadCaptions()
{
    grpRoomSearch->setTitle(tr("Room Search Center"));
    lblBookTime->setText(tr("&Check In"));
    ReservationAction->setText(tr("New &Reservation"));
    btnReservation->setText(tr("New &Reservation"));
    MainGrid->setTabText(0, tr("Data"));
    MoveStayAction->setText(tr("&Move to Room..."));
    ChangeDatesAction->setText(tr("Change &Dates..."));
    UndoMoveAction->setText(tr("&Undo Move"));
    sldZoom->setToolTip(tr("Day width (Ctrl + wheel)"));
    GridTable->Column(QStringLiteral("colRoom"))->SetCaption(tr("Room/Bed"));
}

// Day columns are made once and reused: a shorter range only hides them.
void TRoomSearchSectionForm::EnsureDayColumns(int count)
{
    // Columns before FirstDay are not day columns, so the rest counts the days already made: with
    // FirstDay at 1 and eight columns, seven day columns exist.
    const int existing = static_cast<int>(GridTable->Columns().size()) - ColumnId(ERoomSearchColumn::FirstDay);
    if (count > existing)
        m_source.SetColumnCount(DayColumnId(count));
    for (int k = existing + 1; k <= count; ++k) {
        // Captions are numbered from 1, while the column ID carries the zero-based night index
        // that DayOfColumn returns.
        TGridColumn* day = GridTable->AddColumn(QStringLiteral("colDay%1").arg(k), DayColumnId(k - 1), QString());
        day->SetAlignment(Qt::AlignCenter);
        day->SetHeaderAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        day->SetWidth(m_dayWidth);
    }
}

void TRoomSearchSectionForm::RefreshSection()
{
    // Uses the pane's current dates, so a search action applies whatever the user has typed.
    ReadKeepingPlace(grpRoomSearch->First(), grpRoomSearch->Last());
}

// The period read last, not the inputs, which may hold dates not searched yet.
void TRoomSearchSectionForm::RefreshAfterChangesElsewhere()
{
    // Before the first read there is no period to repeat, so nothing is read.
    if (!m_startDate.isValid())
        return;
    ReadKeepingPlace(m_startDate, m_endDate);
}

// The reader keeps the focused room and the scroll place; the first read
// starts at the first room.
void TRoomSearchSectionForm::ReadKeepingPlace(const QDate& from, const QDate& to)
{
    if (!m_readOnce) {
        // The first read has no focused room or scroll place to keep, so it reads plainly and
        // focuses the first room.
        ReadChart(from, to);
        m_readOnce = true;
        GridTable->FocusFirstRow();
        return;
    }
    // Later reads go through ReloadKeepingPlace, which keeps the focused room and the scroll place
    // around ReadChart.
    ReloadKeepingPlace(*GridTable, m_rows, [this, from, to] { ReadChart(from, to); });
}

void TRoomSearchSectionForm::ReadChart(const QDate& from, const QDate& to)
{
    // The period is stored before reading, so ExportName, MarkedBooking and the move code all
    // count nights from this start date.
    m_startDate = from;
    m_endDate = to;
    // An inclusive count, never negative: from the 1st to the 7th gives 7 columns, and an end
    // before the start gives 0, which hides every day column.
    const int days = static_cast<int>(std::max<qint64>(m_startDate.daysTo(to) + 1, 0));
    {
        // The column changes and the row fetch happen inside one grid update, which closes at the
        // end of this block before the chart is told.
        TGridUpdate update(*GridTable);
        EnsureDayColumns(days);
        const QList<TGridColumn*> columns = GridTable->Columns();
        for (TGridColumn* column : columns) {
            const int day = DayOfColumn(column->ColumnId());
            if (day < 0)
                continue;
            // Columns past the period are hidden rather than removed, so a longer period later
            // reuses them.
            const bool shown = day < days;
            column->SetVisible(shown);
            if (shown)
                column->SetCaption(WithLineBreaks(DayCaption(m_startDate.addDays(day))));
        }
        FrameManager->GetRoomSearch(m_rows, m_startDate, to);
    }
    // Cards describe reservations as they were read, so they are dropped with every new read.
    m_cards.clear();
    // The chart learns the new start date only after the rows and columns are in place.
    m_chart->RowsRead(m_startDate);
}

QString TRoomSearchSectionForm::ExportName(const TDataGrid*) const
{
    // Named after the period last read, not the dates in the pane.
    return ExportFileName(tr("Room Search"), m_startDate, m_endDate);
}

bool TRoomSearchSectionForm::AskForSetUpFirst()
{
    // With room types in place only rooms are missing, so the user is offered a room; otherwise a
    // room type comes first.
    if (FrameManager->HasRoomTypes()) {
        if (!AskYesNo(
                this,
                tr("Please add some rooms before adding a reservation. \rDo you want to add a room now?")))
            return false;
        // True only when the user chose to go and add something; on a no the caller carries on and
        // opens the reservation editor.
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

TMarkedBooking MarkedBooking(const TRoomSearchList& rows, const QDate& startDate, const QList<int>& recordIndexes,
                             const QList<int>& columnIds)
{
    TMarkedBooking booking;
    QList<int> days;
    // Marked cells in the room column hold no night and are skipped.
    for (int column : columnIds)
        if (DayOfColumn(column) >= 0)
            days << DayOfColumn(column);
    if (days.isEmpty())
        return booking;
    // Only the first and last marked nights count. With the start on the 1st and nights 2 and 4
    // marked, check-in is the 3rd and check-out the 6th, and nights 2, 3 and 4 are checked.
    const auto [first, last] = std::minmax_element(days.begin(), days.end());
    booking.CheckIn = startDate.addDays(*first);
    booking.CheckOut = startDate.addDays(*last + 1); // the last marked night is slept too
    for (int index : recordIndexes) {
        const TRoomSearch* room = rows.Items(index);
        // A non-empty guest name on a night means the room is taken that night.
        const QStringList& guests = room->GuestNames();
        // Every night between the first and last marked one is booked, even
        // when the marked cells leave gaps.
        int taken = -1;
        // Nights beyond the row's guest list are not checked.
        for (int day = *first; day <= *last && day < guests.size(); ++day) {
            if (!guests.at(day).isEmpty()) {
                taken = day;
                break;
            }
        }
        if (taken >= 0) {
            booking.LeftOut << QObject::tr("Room %1 is taken on %2 and was left out")
                                   .arg(room->Name(), tmStr::DateToSqlText(startDate.addDays(taken)));
            continue;
        }
        // Rooms free on every night are kept in the order they were selected.
        booking.RecordIndexes << index;
    }
    return booking;
}

void TRoomSearchSectionForm::ReservationActionExecute()
{
    // With no rooms read at all, the user is first offered the set-up; only going there ends this
    // booking.
    if (m_rows.Count() == 0 && AskForSetUpFirst())
        return;
    TReservationRoomGuestList lines;
    TReservation reservation;
    const QList<int> rows = GridTable->SelectedRecordIndexes();
    // Nothing selected gives an empty booking, and the editor then opens a blank reservation.
    const TMarkedBooking booking = MarkedBooking(m_rows, m_startDate, rows, GridTable->SelectedColumnIds());
    // Rows are selected but only in the room column, so there are no nights to book.
    if (!rows.isEmpty() && !booking.CheckIn.isValid()) {
        // The room column holds no nights: a booking needs at least one marked.
        ShowInfoFor(this, tr("Please mark the nights to book beside the room: the Room/Bed column holds no "
                             "nights."));
        return;
    }
    if (!booking.LeftOut.isEmpty())
        ShowInfoFor(this, booking.LeftOut.join(QLatin1Char('\r')));
    for (int row : booking.RecordIndexes) {
        // Each room line starts with the placeholder guest name "No Name".
        auto line = NewRoomGuestLine(RoomOfChartRow(*m_rows.Items(row)), QStringLiteral("No Name"));
        line->SetID(NewGuidText()); // the editor treats it as a chosen line, open to Edit
        lines.Add(std::move(line));
    }
    // Dates are set only when some night was marked, so a blank reservation keeps the editor's own
    // defaults.
    if (booking.CheckIn.isValid()) {
        reservation.SetCheckInDate(tmStr::DateToSqlText(booking.CheckIn));
        reservation.SetCheckOutDate(tmStr::DateToSqlText(booking.CheckOut));
    }
    TReservationEditForm editor(this);
    editor.InitDialog(reservation, &lines);
    // Only a saved reservation makes the chart read again.
    if (editor.exec() == QDialog::Accepted)
        RefreshSection();
}

int TRoomSearchSectionForm::NightOf(const TRoomSearch& room, int columnId) const
{
    const int night = DayOfColumn(columnId);
    // Both per-night lists are bounded, since callers index ReservationIDs by the night this
    // returns.
    const bool inRange = night >= 0 && night < room.Statuses().size() && night < room.ReservationIDs().size();
    return inRange ? night : -1;
}


// A booked cell opens its reservation the way the reservations section's
// Edit does; a free cell or the room column does nothing.
void TRoomSearchSectionForm::OpenReservationAt(int recordIndex, int columnId)
{
    // Rejects record indexes outside the rows now read.
    if (recordIndex < 0 || recordIndex >= m_rows.Count())
        return;
    const TRoomSearch& room = *m_rows.Items(recordIndex);
    const int night = NightOf(room, columnId);
    // A free night has an empty reservation ID and opens nothing.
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

QString TRoomSearchSectionForm::ChartGuest(const TTapeChart::TStay& stay) const
{
    // The name comes from the stay's first night; a stay that passed IsValid is needed for the
    // index to be in range.
    return m_rows.Items(stay.Record)->GuestNames().at(stay.First);
}

// Read once per reservation until the chart is read again.
QString TRoomSearchSectionForm::StayCard(const TTapeChart::TStay& stay)
{
    // No valid stay means no card.
    if (!stay.IsValid())
        return QString();
    const TRoomSearch& room = *m_rows.Items(stay.Record);
    const QString id = room.ReservationIDs().value(stay.First);
    const QString guest = ChartGuest(stay);
    // The key holds the guest as well as the ID, so two guests of one reservation get their own
    // cards, each with its own phone.
    const QString key = id + QLatin1Char('/') + guest;
    if (const auto known = m_cards.constFind(key); known != m_cards.constEnd())
        return known.value();
    TReservation reservation;
    if (id.isEmpty() || !FrameManager->GetReservation(reservation, id))
        return guest;
    TReservationRoomGuestList lines;
    FrameManager->GetReservationRoomGuests(lines, id);
    QStringList rooms;
    QString phone = reservation.Phone();
    for (int i = 0; i < lines.Count(); ++i) {
        rooms << lines.Items(i)->Room();
        // A guest line for this row's room with its own phone replaces the booker's phone; with
        // several such lines the last one wins.
        if (lines.Items(i)->RoomID() == room.ID() && !lines.Items(i)->Phone().isEmpty())
            phone = lines.Items(i)->Phone(); // the guest's own before the booker's
    }
    // Room names are sorted for a stable card, and duplicates are kept.
    rooms.sort();
    const QDate checkIn = tmStr::SqlTextToDateTime(reservation.CheckInDate()).date();
    const QDate checkOut = tmStr::SqlTextToDateTime(reservation.CheckOutDate()).date();
    // Check-in on the 3rd and check-out on the 6th give 3 nights, shown as "3 nights".
    const int nights = static_cast<int>(checkIn.daysTo(checkOut));
    QStringList card;
    card << guest;
    card << tr("Code: %1").arg(reservation.Code());
    card << tr("Dates: %1, %2").arg(StayDatesText(checkIn, checkOut),
                                    nights == 1 ? tr("1 night") : tr("%1 nights").arg(nights));
    card << tr("Rooms: %1").arg(rooms.join(QStringLiteral(", ")));
    card << tr("Adults: %1, children: %2").arg(reservation.AdultNum()).arg(reservation.ChildNum());
    card << tr("Status: %1").arg(ReservationStatusText(reservation.Status()));
    card << tr("Total: %1").arg(Money(reservation.FinalTotal()));
    card << tr("Paid: %1").arg(Money(reservation.Paid()));
    card << tr("Balance: %1").arg(Money(reservation.Balance()));
    card << tr("Phone: %1").arg(phone.isEmpty() ? tr("none") : phone);
    const QString text = card.join(QLatin1Char('\n'));
    m_cards.insert(key, text);
    return text;
}

bool TRoomSearchSectionForm::MoveStayTo(const TTapeChart::TDrop& drop)
{
    // A drop needs a real stay and a target row within the rows read.
    if (!drop.From.IsValid() || drop.ToRecord < 0 || drop.ToRecord >= m_rows.Count())
        return false;
    const TRoomSearch& from = *m_rows.Items(drop.From.Record);
    const TRoomSearch& to = *m_rows.Items(drop.ToRecord);
    const QString id = from.ReservationIDs().value(drop.From.First);
    // A stay without a reservation ID has nothing to move.
    if (id.isEmpty())
        return false;
    // The reservation's own dates: the chart may show only part of the stay.
    TReservation reservation;
    // The reservation is gone since the chart was read, so the chart is brought up to date and
    // nothing is moved.
    if (!FrameManager->GetReservation(reservation, id)) {
        RefreshSection();
        return false;
    }
    const QDate checkIn = tmStr::SqlTextToDateTime(reservation.CheckInDate()).date();
    const QDate checkOut = tmStr::SqlTextToDateTime(reservation.CheckOutDate()).date();
    TStayMove move;
    move.ReservationID = id;
    move.FromRoomID = from.ID();
    move.ToRoomID = to.ID();
    // An end inside the period follows the drop directly; the check-out is the morning after the
    // last dropped night.
    move.CheckIn = drop.From.StartsBefore ? checkIn : m_startDate.addDays(drop.First);
    move.CheckOut = drop.From.EndsAfter ? checkOut : m_startDate.addDays(drop.Last + 1);
    if (drop.From.StartsBefore || drop.From.EndsAfter) {
        // A cut end keeps the reservation's own date, moved by as many days.
        const int shift = drop.First - drop.From.First;
        const int stretchEnd = drop.Last - drop.From.Last;
        if (drop.From.StartsBefore)
            move.CheckIn = checkIn.addDays(shift);
        if (drop.From.EndsAfter)
            move.CheckOut = checkOut.addDays(stretchEnd);
    }
    const QString guest = ChartGuest(drop.From);
    const QString dates = StayDatesText(move.CheckIn, move.CheckOut);
    QString question;
    // A new room is a move; the same room with the same number of nights is a shift in time; any
    // other change is a new length of stay.
    if (move.ToRoomID != move.FromRoomID)
        question = tr("Move %1 from %2 to %3, %4?").arg(guest, from.Name(), to.Name(), dates);
    else if (checkIn.daysTo(checkOut) == move.CheckIn.daysTo(move.CheckOut))
        question = tr("Move %1 in %2 to %3?").arg(guest, from.Name(), dates);
    else
        question = tr("Change the stay of %1 in %2 to %3?").arg(guest, from.Name(), dates);
    return ApplyMove(move, question);
}

bool TRoomSearchSectionForm::ApplyMove(const TStayMove& move, const QString& question)
{
    // An empty question skips the confirmation.
    if (!question.isEmpty() && !AskYesNo(this, question))
        return false;
    try {
        // The undo record is replaced only after a successful move, so a refused move leaves the
        // earlier undo in place.
        m_undo = MoveStay(*FrameManager, move);
    } catch (const std::runtime_error& refused) {
        // Nothing was written: the chart shows the stay where it was.
        ShowInfoFor(this, QString::fromStdString(refused.what()));
        RefreshSection();
        return false;
    }
    // The chart is read again after every successful move so the bars show the saved state.
    RefreshSection();
    return true;
}

bool TRoomSearchSectionForm::UndoLastMove()
{
    if (!m_undo)
        return false;
    // The record is copied and cleared before trying, so a failed undo is not offered again.
    const TStayMoveDone last = *m_undo;
    m_undo.reset(); // once
    try {
        // The undo's own result is not kept, so an undo cannot itself be undone.
        MoveStay(*FrameManager, last.Undo, last.UpdateTime);
    } catch (const std::runtime_error& refused) {
        ShowInfoFor(this, QString::fromStdString(refused.what()));
        RefreshSection();
        return false;
    }
    RefreshSection();
    return true;
}

void TRoomSearchSectionForm::MoveFocusedStay(bool roomFirst)
{
    const TTapeChart::TStay stay = m_chart->FocusedStay();
    // Needs a stay focused on the chart; the user is told otherwise.
    if (!stay.IsValid()) {
        ShowInfoFor(this, tr("Please choose a stay on the chart first."));
        return;
    }
    const TRoomSearch& from = *m_rows.Items(stay.Record);
    const QString id = from.ReservationIDs().value(stay.First);
    TReservation reservation;
    // A missing reservation means the chart is out of date, so it is read again and no dialog
    // opens.
    if (id.isEmpty() || !FrameManager->GetReservation(reservation, id)) {
        RefreshSection();
        return;
    }
    const QDate checkIn = tmStr::SqlTextToDateTime(reservation.CheckInDate()).date();
    const QDate checkOut = tmStr::SqlTextToDateTime(reservation.CheckOutDate()).date();

    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("StayMoveForm"));
    dialog.setWindowTitle(roomFirst ? tr("Move to Room") : tr("Change Dates"));
    auto* cbbRoom = new QComboBox(&dialog);
    cbbRoom->setObjectName(QStringLiteral("cbbRoom"));
    // Rooms are listed in row order, so combo index i is record i and the stay's record preselects
    // its own room.
    for (int i = 0; i < m_rows.Count(); ++i) {
        const TRoomSearch& room = *m_rows.Items(i);
        // A room with a type shows it in brackets after the name.
        cbbRoom->addItem(room.RoomType().isEmpty() ? room.Name()
                                                   : room.Name() + QStringLiteral("  (") + room.RoomType() +
                                                         QLatin1Char(')'),
                         room.ID());
    }
    cbbRoom->setCurrentIndex(stay.Record);
    auto* edtCheckIn = new TDateEdit(&dialog);
    edtCheckIn->setObjectName(QStringLiteral("edtCheckInDate"));
    edtCheckIn->setDate(checkIn);
    auto* edtCheckOut = new TDateEdit(&dialog);
    edtCheckOut->setObjectName(QStringLiteral("edtCheckOutDate"));
    edtCheckOut->setDate(checkOut);
    // The widgets are children of the dialog on the stack and go away with it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(tr("&Room"), cbbRoom);
    form->addRow(tr("Check &In"), edtCheckIn);
    form->addRow(tr("Check &Out"), edtCheckOut);
    form->addRow(buttons);
    (roomFirst ? static_cast<QWidget*>(cbbRoom) : edtCheckIn)->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return;

    TStayMove move;
    move.ReservationID = id;
    move.FromRoomID = from.ID();
    move.ToRoomID = cbbRoom->currentData().toString();
    move.CheckIn = edtCheckIn->date();
    move.CheckOut = edtCheckOut->date();
    // Nothing changed, so nothing is asked or saved.
    if (move.ToRoomID == move.FromRoomID && move.CheckIn == checkIn && move.CheckOut == checkOut)
        return;
    const QString guest = ChartGuest(stay);
    const QString dates = StayDatesText(move.CheckIn, move.CheckOut);
    // The target name is found by combo index, since the combo lists rooms in row order; the max
    // guards an index of -1.
    const QString toName = m_rows.Items(std::max(cbbRoom->currentIndex(), 0))->Name();
    const QString question = move.ToRoomID != move.FromRoomID
                                 ? tr("Move %1 from %2 to %3, %4?").arg(guest, from.Name(), toName, dates)
                                 : tr("Change the stay of %1 in %2 to %3?").arg(guest, from.Name(), dates);
    // The question is never empty here, so ApplyMove always asks before saving.
    ApplyMove(move, question);
}
