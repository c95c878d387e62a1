/*
 * Turns a data grid of room searches into a tape chart: one row per room and one column per day
 * from a start date, with each run of days booked by one stay drawn as a single bar. One delegate
 * paints both the grid and a frozen room column, which is a second tree view laid over the grid's
 * left edge; the two share its model, selection and vertical scrolling. The event filter on the
 * grid's viewport turns Ctrl+wheel into a DayWidthWanted request and a press, drag and release on
 * a bar into a ghost preview and a StayDropped signal. StayAt derives stays from runs of guest
 * names, and DayX and DayAt convert between day indices and viewport x. RowsRead must supply the
 * start date before day headers or ghost dates mean anything.
 */
#include "widgets/grid/TapeChart.h"

#include "core/Clock.h"
#include "records/ReservationDSClasses.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridColor.h"
#include "widgets/grid/GridRoles.h"
#include "widgets/grid/GridRowModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeView>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr int kBarGap = 3;   // pixels left free at each end of a bar
constexpr int kGrabZone = 6; // pixels at a bar's end that stretch it

// Shared by the rows, the day headers and the legend; the legend finds its today entry by
// comparing against TodayTint.
QColor WeekendTint()
{
    return QColor(0xEE, 0xF1, 0xF8);
}

QColor TodayTint()
{
    return QColor(0xFF, 0xF6, 0xD5);
}

QColor TodayLine()
{
    return QColor(0xE0, 0x6C, 0x00);
}

// Two named days belong to one stay when their reservation IDs match. With both IDs empty, the
// guest names must match: IDs "" and "" with guests "Ann" and "Bob" give false. Where the ID list
// is too short for either day, any two named days join.
bool SameStay(const TRoomSearch& room, int a, int b)
{
    const QStringList& guests = room.GuestNames();
    if (guests.at(a).isEmpty() || guests.at(b).isEmpty())
        return false;
    const QStringList& ids = room.ReservationIDs();
    const bool haveIds = a < ids.size() && b < ids.size();
    if (haveIds && ids.at(a) != ids.at(b))
        return false;
    return !haveIds || !ids.at(a).isEmpty() || guests.at(a) == guests.at(b);
}

int StatusOf(const TRoomSearch& room, int day)
{
    // Days past the end of the status list count as having no reservation.
    return day < room.Statuses().size() ? room.Statuses().at(day) : NoReservationStatus;
}

// The dragged bar where it would land.
class TDragGhost : public QWidget
{
public:
    explicit TDragGhost(QWidget* parent) : QWidget(parent)
    {
        // Clicks pass through the ghost, so the viewport under it keeps receiving the drag's moves
        // and its release.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    QString Text;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = GridColor::Selection();
        // Partly transparent, so the cells under the landing place stay readable.
        fill.setAlpha(200);
        painter.setBrush(fill);
        painter.setPen(QPen(QColor(0x40, 0x40, 0xA0), 2, Qt::DashLine));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
        painter.setPen(GridColor::StatusText());
        painter.drawText(rect().adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(Text, Qt::ElideRight, width() - 10));
    }
};

} // namespace

// Draws every cell of the chart, in both the grid and its frozen room column.
// A day cell draws its slice of the whole bar of its stay, clipped to the
// cell, so a bar reads as one piece with its name once whatever the zoom.
class TTapeChartDelegate : public QStyledItemDelegate
{
public:
    // Parented to the chart, so one delegate lives as long as the chart and serves both views.
    TTapeChartDelegate(TTapeChart& chart, TDataGrid& grid) : QStyledItemDelegate(&chart), m_chart(chart), m_grid(grid)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int record = index.data(GridRoles::RecordIndexRole).toInt();
        // Rows without a valid record index in the list get the base delegate's plain painting.
        if (record < 0 || record >= m_chart.m_rows.Count()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const TRoomSearch& room = *m_chart.m_rows.Items(record);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QRect r = option.rect;
        painter->save();
        const QColor base = index.row() % 2 ? GridColor::OddRow() : GridColor::EvenRow();
        const int day = DayOfColumn(index.column());
        // Any column that is not a day is painted as the room cell.
        if (day < 0) {
            PaintRoom(painter, option, room, selected ? GridColor::Selection() : base);
        } else {
            const QDate date = m_chart.m_startDate.addDays(day);
            QColor fill = base;
            // Today's tint outranks the weekend tint, and selection outranks both.
            if (date == ClockToday())
                fill = TodayTint();
            else if (date.dayOfWeek() >= 6)
                fill = WeekendTint();
            if (selected)
                fill = GridColor::Selection();
            painter->fillRect(r, fill);
            const TTapeChart::TStay stay = m_chart.StayAt(record, day);
            // Grid lines under the bars; none inside a stay, so a bar reads
            // as one piece.
            painter->setPen(m_grid.GridLineColor());
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            // The right edge is drawn only outside a stay or on its last day, so inner day
            // boundaries disappear under the bar.
            if (!stay.IsValid() || day == stay.Last)
                painter->drawLine(r.topRight(), r.bottomRight());
            // The today line is drawn before the bar, so a bar covers it.
            if (date == ClockToday())
                painter->fillRect(QRect(r.left(), r.top(), 2, r.height()), TodayLine());
            if (stay.IsValid())
                PaintBarSlice(painter, option, room, stay, selected);
        }
        // The room cell's PaintRoom fill covers the whole cell, so its grid lines are drawn
        // afterwards.
        if (day < 0) {
            painter->setPen(m_grid.GridLineColor());
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            QPen pen(QColor(0x40, 0x40, 0xA0), 1, Qt::DotLine);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r.adjusted(1, 1, -2, -2));
        }
        // Also undoes the clip PaintBarSlice sets.
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Both views use this delegate, so forcing the grid's row height keeps the frozen rows
        // level with the grid's rows.
        size.setHeight(m_grid.RowHeight());
        return size;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const int record = index.data(GridRoles::RecordIndexRole).toInt();
        const int day = DayOfColumn(index.column());
        const TTapeChart::TStay stay = record >= 0 && day >= 0 ? m_chart.StayAt(record, day) : TTapeChart::TStay();
        // Returning true even with nothing to show keeps the base class from showing a tooltip of
        // its own.
        if (!stay.IsValid() || !m_chart.CardText) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The tip stays up while the cursor is within the whole bar, not just the hovered cell.
        QToolTip::showText(event->globalPos(), m_chart.CardText(stay), view, m_chart.BarRect(stay));
        return true;
    }

private:
    // The room's name in bold and its type beside it, lighter.
    void PaintRoom(QPainter* painter, const QStyleOptionViewItem& option, const TRoomSearch& room,
                   const QColor& fill) const
    {
        const QRect r = option.rect;
        painter->fillRect(r, fill);
        QFont bold = option.font;
        bold.setBold(true);
        const QRect text = r.adjusted(6, 0, -4, 0);
        painter->setFont(bold);
        painter->setPen(option.palette.color(QPalette::WindowText));
        const QFontMetrics boldMetrics(bold);
        const QString name = boldMetrics.elidedText(room.Name(), Qt::ElideRight, text.width());
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
        // The 8 pixels are the gap between the name and the type; the type is drawn only if room
        // is left after them.
        const int used = boldMetrics.horizontalAdvance(name) + 8;
        if (used < text.width() && !room.RoomType().isEmpty()) {
            QFont small = option.font;
            small.setPointSizeF(small.pointSizeF() * 0.85);
            painter->setFont(small);
            painter->setPen(QColor(0x70, 0x70, 0x70));
            const QRect typeRect = text.adjusted(used, 0, 0, 0);
            painter->drawText(typeRect, Qt::AlignVCenter | Qt::AlignLeft,
                              QFontMetrics(small).elidedText(room.RoomType(), Qt::ElideRight, typeRect.width()));
        }
    }

    void PaintBarSlice(QPainter* painter, const QStyleOptionViewItem& option, const TRoomSearch& room,
                       const TTapeChart::TStay& stay, bool selected) const
    {
        const QRect cell = option.rect;
        // The span covers the whole stay in viewport x, so every day cell computes the same bar.
        const auto [left, right] = m_chart.BarSpan(stay);
        const QRect barRect(QPoint(left, cell.top() + 2), QPoint(right, cell.bottom() - 3));
        // Clipping to the cell paints only this day's slice of the bar; neighbouring cells paint
        // the rest.
        painter->setClipRect(cell);
        // The stay's first day decides the colour of the whole bar.
        const int status = StatusOf(room, stay.First);
        QColor fill = GridColor::StatusFill(status);
        if (!fill.isValid())
            fill = QColor(0xE8, 0xE8, 0xE8);
        const QColor edge = fill.darker(150);
        const TTapeChart::TStay focused = m_chart.FocusedStay();
        // A stay is identified by its record and first day, so each cell of the focused stay draws
        // the heavier border.
        const bool isFocused = focused.Record == stay.Record && focused.First == stay.First;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(fill);
        painter->setPen(QPen(isFocused ? QColor(0x20, 0x20, 0x80) : edge, isFocused ? 2 : 1));
        // Capping the radius at half the height turns a short bar into a pill rather than a
        // malformed shape.
        const qreal radius = std::min(6.0, barRect.height() / 2.0);
        painter->drawRoundedRect(QRectF(barRect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        if (selected && !isFocused) { // the focused stay shows by its border
            QColor veil = GridColor::Selection();
            veil.setAlpha(140);
            painter->fillRect(cell, veil);
        }
        // The name once, from the bar's visible start.
        const QString guest = room.GuestNames().at(stay.First);
        // The name starts after whichever comes later, the bar's start or the frozen column's
        // right edge, so it stays visible while the bar scrolls under that column. A bar starting
        // at -200 behind a 120-pixel room column puts the text at 125.
        const int visibleLeft = std::max(barRect.left(), m_chart.FrozenWidth()) + 5;
        const QRect textRect(visibleLeft, barRect.top(), barRect.right() - visibleLeft - 3, barRect.height());
        const QString shown = option.fontMetrics.elidedText(guest, Qt::ElideRight, textRect.width());
        // A bar too short for a letter of the name stays plain: its card names the guest.
        if (textRect.intersects(cell) && shown.size() > 1) {
            painter->setPen(GridColor::StatusText());
            painter->setFont(option.font);
            painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shown);
        }
        painter->setClipping(false);
    }

    TTapeChart& m_chart;
    TDataGrid& m_grid;
};

// ----------------------------------------------------------------- the chart

TTapeChart::TTapeChart(TDataGrid& grid, const TRoomSearchList& rows)
    : QObject(&grid), m_grid(grid), m_rows(rows), m_delegate(new TTapeChartDelegate(*this, grid))
{
    QTreeView* view = grid.View();
    m_view = view;
    m_viewport = view->viewport();
    // Installed on the viewport for mouse, wheel and resize events, and on the view for its
    // resize, show and Escape key.
    view->setItemDelegate(m_delegate);
    view->header()->setSectionsMovable(false); // days stay in date order
    // Mouse tracking lets moves without a button reach the filter, so the resize cursor can show
    // over a bar's ends.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);

    // The room column, frozen: a view of the same rows and selection laid
    // over the grid's left edge, scrolled up and down with it.
    m_frozen = new QTreeView(view);
    m_frozen->setObjectName(QStringLiteral("FrozenRoomColumn"));
    m_frozen->setModel(view->model());
    // The shared selection model keeps a selected row highlighted in both views at once.
    m_frozen->setSelectionModel(view->selectionModel());
    m_frozen->setItemDelegate(m_delegate);
    // Keyboard focus stays with the grid, whose current index drives FocusedStay.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setRootIsDecorated(false);
    m_frozen->setUniformRowHeights(true);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setSelectionMode(view->selectionMode());
    m_frozen->setSelectionBehavior(view->selectionBehavior());
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->header()->setSectionsClickable(false);
    m_frozen->header()->setSectionsMovable(false);
    m_frozen->header()->setStretchLastSection(false);
    m_frozen->setPalette(view->palette());
    m_frozenViewport = m_frozen->viewport();
    m_frozenViewport->installEventFilter(this);
    // Any new or reshuffled columns would otherwise appear in the frozen view, so the day columns
    // are hidden again.
    connect(view->model(), &QAbstractItemModel::columnsInserted, this, [this] { HideDayColumnsOfFrozenView(); });
    connect(view->model(), &QAbstractItemModel::modelReset, this, [this] { HideDayColumnsOfFrozenView(); });
    connect(view->model(), &QAbstractItemModel::layoutChanged, this, [this] { HideDayColumnsOfFrozenView(); });
    connect(view->header(), &QHeaderView::sectionResized, this, [this](int logical) {
        // Only a change in the room column's width moves or resizes the overlay.
        if (logical == ColumnId(ERoomSearchColumn::Room))
            PlaceFrozenView();
    });
    connect(view->header(), &QHeaderView::geometriesChanged, this, [this] { PlaceFrozenView(); });
    // The two-way link does not loop, because a scroll bar emits valueChanged only when its value
    // actually changes.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, view->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { KeepCurrentClearOfFrozenView(current); });
    // A child of the viewport, so BarRect's viewport coordinates place it directly.
    m_ghost = new TDragGhost(view->viewport());
    grid.SetHeaderPainter([this](QPainter* painter, const QRect& rect, int columnId) {
        // Returns false for columns that are not days, or before any start date is set.
        return PaintDayHeader(painter, rect, columnId);
    });
    HideDayColumnsOfFrozenView();
    PlaceFrozenView();
}

// The grid deletes its view before its other children: the filters go with
// this object, nothing is left to undo.
TTapeChart::~TTapeChart() = default;

QTreeView* TTapeChart::FrozenView() const
{
    return m_frozen;
}

// The start date gives each day column its date, which headers, tints and ghost texts derive from.
void TTapeChart::RowsRead(const QDate& startDate)
{
    m_startDate = startDate;
    // The rows just read may have brought new columns, so the frozen view hides its day columns
    // again before both viewports repaint.
    HideDayColumnsOfFrozenView();
    m_grid.View()->viewport()->update();
    m_frozen->viewport()->update();
}

void TTapeChart::HideDayColumnsOfFrozenView()
{
    QHeaderView* header = m_frozen->header();
    const int room = ColumnId(ERoomSearchColumn::Room);
    // Every section except the room column is hidden, whatever number of day columns there is.
    for (int section = 0; section < header->count(); ++section)
        header->setSectionHidden(section, section != room);
    // Matching header heights keeps the first frozen row level with the grid's first row.
    m_frozen->header()->setFixedHeight(m_grid.View()->header()->height());
    PlaceFrozenView();
}

// A day's header: its number and month above, its weekday below, shortened
// as the zoom narrows the column; weekends and today tinted as in the rows.
bool TTapeChart::PaintDayHeader(QPainter* painter, const QRect& rect, int columnId) const
{
    const int day = DayOfColumn(columnId);
    if (day < 0 || !m_startDate.isValid())
        return false;
    const QDate date = m_startDate.addDays(day);
    const bool today = date == ClockToday();
    QColor fill = m_grid.View()->header()->palette().color(QPalette::Button);
    if (today)
        fill = TodayTint();
    else if (date.dayOfWeek() >= 6)
        fill = WeekendTint();
    painter->fillRect(rect, fill);
    painter->setPen(m_grid.View()->header()->palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (today)
        painter->fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), TodayLine());
    QFont font = m_grid.View()->header()->font();
    font.setBold(today);
    painter->setFont(font);
    painter->setPen(m_grid.View()->header()->palette().color(QPalette::ButtonText));
    const QFontMetrics metrics(font);
    const int width = rect.width() - 4;
    // The month is offered on the first column and on each first of a month.
    const bool monthShown = day == 0 || date.day() == 1;
    QString top = QString::number(date.day());
    const QString month = date.toString(QStringLiteral("MMM"));
    const QString withMonth = top + QLatin1Char(' ') + month;
    // At 30 pixels, "1 Mar" may not fit; on a first of the month "Mar" is tried next, and
    // otherwise only the day number shows.
    if (monthShown && metrics.horizontalAdvance(withMonth) <= width)
        top = withMonth;
    else if (date.day() == 1 && metrics.horizontalAdvance(month) <= width)
        top = month; // narrow days: a new month still shows where it starts
    QString weekday = date.toString(QStringLiteral("ddd"));
    if (metrics.horizontalAdvance(QStringLiteral("Wed")) > width) // the widest: all days alike
        weekday = weekday.left(1);
    const QRect upper(rect.left() + 2, rect.top() + 1, width, rect.height() / 2);
    // The two halves overlap by two pixels so both lines fit in a short header.
    const QRect lower(rect.left() + 2, rect.top() + rect.height() / 2 - 1, width, rect.height() / 2);
    painter->drawText(upper, Qt::AlignCenter, top);
    painter->drawText(lower, Qt::AlignCenter, weekday);
    return true;
}

// Everything that avoids the overlay uses this width, so a hidden room column counts as no overlay
// at all.
int TTapeChart::FrozenWidth() const
{
    QTreeView* view = m_grid.View();
    const int room = ColumnId(ERoomSearchColumn::Room);
    return view->header()->isSectionHidden(room) ? 0 : view->header()->sectionSize(room);
}

void TTapeChart::PlaceFrozenView()
{
    QTreeView* view = m_grid.View();
    const int width = FrozenWidth();
    // A zero width hides the overlay rather than leaving an empty strip.
    m_frozen->setVisible(width > 0);
    m_frozen->setColumnWidth(ColumnId(ERoomSearchColumn::Room), width);
    m_frozen->header()->setFixedHeight(view->header()->height());
    const int frame = view->frameWidth();
    // The height spans the header and the viewport, so the frozen header sits over the grid's
    // header.
    m_frozen->setGeometry(frame, frame, width, view->viewport()->height() + view->header()->height());
    // Copied now so a newly placed overlay lines up before the next scroll.
    m_frozen->verticalScrollBar()->setValue(view->verticalScrollBar()->value());
}

// A day cell reached by the keyboard is scrolled out from under the frozen column.
void TTapeChart::KeepCurrentClearOfFrozenView(const QModelIndex& current)
{
    if (!current.isValid() || DayOfColumn(current.column()) < 0)
        return;
    QTreeView* view = m_grid.View();
    const QRect cell = view->visualRect(current);
    // With a 150-pixel room column and a cell starting at x 100, 50 pixels are hidden and the
    // scroll value drops by 50.
    const int hidden = FrozenWidth() - cell.left();
    if (hidden > 0)
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() - hidden);
}

int TTapeChart::DayX(int day) const
{
    QTreeView* view = m_grid.View();
    // Every day is taken as wide as the first day column, with the origin moving as the grid
    // scrolls.
    const int first = DayColumnId(0);
    const int width = view->header()->count() > first ? view->header()->sectionSize(first) : DefaultDayWidth;
    // Before any day column exists, days are laid out from the room column's edge at the default
    // width.
    const int origin = view->header()->count() > first ? view->columnViewportPosition(first) : FrozenWidth();
    // With the first day at 80 and a width of 40, day 3 starts at x 200.
    return origin + day * width;
}

int TTapeChart::DayAt(int x) const
{
    QTreeView* view = m_grid.View();
    const int first = DayColumnId(0);
    const int width = std::max(1, view->header()->count() > first ? view->header()->sectionSize(first) : 1);
    const int offset = x - DayX(0);
    // Rounds down, so points left of day 0 give negative days. With a width of 40, offsets -1 and
    // -40 give -1 and -41 gives -2.
    return offset >= 0 ? offset / width : -((-offset + width - 1) / width);
}

int TTapeChart::RecordAt(const QPoint& pos) const
{
    QTreeView* view = m_grid.View();
    // Clamping x to 0 still finds the row when the cursor is left of the viewport.
    const QModelIndex index = view->indexAt(QPoint(std::max(pos.x(), 0), pos.y()));
    if (!index.isValid())
        return -1;
    return index.data(GridRoles::RecordIndexRole).toInt();
}

TTapeChart::TStay TTapeChart::StayAt(int record, int day) const
{
    if (record < 0 || record >= m_rows.Count())
        return {};
    const TRoomSearch& room = *m_rows.Items(record);
    const QStringList& guests = room.GuestNames();
    // An empty guest name means the day has no stay.
    if (day < 0 || day >= guests.size() || guests.at(day).isEmpty())
        return {};
    TStay stay;
    stay.Record = record;
    stay.First = day;
    // Each neighbour is compared with the day asked for, not with the next day in. With guests "",
    // "Ann", "Ann", "Bob" and no IDs, day 2 spans days 1 to 2.
    while (stay.First > 0 && SameStay(room, stay.First - 1, day))
        --stay.First;
    stay.Last = day;
    while (stay.Last + 1 < guests.size() && SameStay(room, stay.Last + 1, day))
        ++stay.Last;
    // Where the period's edges cut a stay, the cut end is drawn running on,
    // square, and cannot be grabbed.
    stay.StartsBefore = stay.First == 0 && room.ContinuesBefore();
    stay.EndsAfter = stay.Last == guests.size() - 1 && room.ContinuesAfter();
    return stay;
}

std::pair<int, int> TTapeChart::BarSpan(const TStay& stay) const
{
    const int width = DayX(1) - DayX(0);
    // Cut ends run 8 pixels past the day's edge instead of stopping kBarGap short of it.
    const int left = DayX(stay.First) + (stay.StartsBefore ? -8 : kBarGap);
    // With DayX(0) at 100 and a width of 40, days 2 to 3 with no cuts span 183 to 256.
    const int right = DayX(stay.Last) + width - 1 - (stay.EndsAfter ? -8 : kBarGap);
    return {left, right};
}

QRect TTapeChart::BarRect(const TStay& stay) const
{
    // The row's top comes from the record's first column; the left and right come from the day
    // geometry.
    const QRect cell = m_grid.View()->visualRect(m_grid.RowModel()->IndexOfRecord(stay.Record, 0));
    const auto [left, right] = BarSpan(stay);
    // A minimum height of 8 keeps the bar from collapsing in very short rows.
    return QRect(QPoint(left, cell.top() + 2), QPoint(right, cell.top() + std::max(cell.height(), 8) - 4));
}

TTapeChart::TStay TTapeChart::FocusedStay() const
{
    const QModelIndex current = m_grid.View()->currentIndex();
    if (!current.isValid())
        return {};
    // Gives an invalid stay when the current cell is not a day inside a stay.
    return StayAt(current.data(GridRoles::RecordIndexRole).toInt(), DayOfColumn(current.column()));
}

TTapeChart::TGrab TTapeChart::GrabAt(const QPoint& pos, TStay* stay) const
{
    QTreeView* view = m_grid.View();
    // Presses over the frozen room column never grab a bar underneath it.
    if (pos.x() < FrozenWidth())
        return TGrab::None;
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid())
        return TGrab::None;
    const TStay at = StayAt(index.data(GridRoles::RecordIndexRole).toInt(), DayOfColumn(index.column()));
    if (!at.IsValid())
        return TGrab::None;
    if (stay)
        *stay = at;
    const int width = DayX(1) - DayX(0);
    const int left = DayX(at.First);
    const int right = DayX(at.Last) + width;
    // A narrow day shrinks the grab zone to a quarter of its width, so a Move stays possible in
    // the middle.
    const int zone = std::min(kGrabZone, width / 4);
    // End is tested first, so it wins where the two zones overlap on a short bar; cut ends are
    // never grabbed.
    if (!at.EndsAfter && pos.x() >= right - zone - kBarGap)
        return TGrab::End;
    if (!at.StartsBefore && pos.x() <= left + zone + kBarGap)
        return TGrab::Start;
    return TGrab::Move;
}

// The bar follows the mouse by whole days (counted from the day pressed, so
// scrolling on the way does not shift it) and rows; an end grabbed moves
// only that end.
TTapeChart::TDrop TTapeChart::DropFor(const QPoint& release) const
{
    TDrop drop;
    if (m_grab == TGrab::None || !m_pressStay.IsValid())
        return drop;
    drop.From = m_pressStay;
    // Counted from the day pressed, so a scroll during the drag does not add days.
    const int shift = DayAt(release.x()) - m_pressDay;
    drop.First = drop.From.First;
    drop.Last = drop.From.Last;
    drop.ToRecord = drop.From.Record;
    switch (m_grab) {
    case TGrab::Move: {
        drop.First += shift;
        drop.Last += shift;
        const int record = RecordAt(release);
        // Dropping over no row keeps the stay's own room.
        if (record >= 0)
            drop.ToRecord = record;
        break;
    }
    // A start dragged past the end is clamped to it, leaving a one-day stay; the end is clamped in
    // the same way.
    case TGrab::Start: drop.First = std::min(drop.First + shift, drop.Last); break;
    case TGrab::End: drop.Last = std::max(drop.Last + shift, drop.First); break;
    case TGrab::None: break;
    }
    return drop;
}

// Near the grid's edges a drag scrolls on, a day or a row at a time.
void TTapeChart::ScrollNearEdges(const QPoint& pos)
{
    QTreeView* view = m_grid.View();
    constexpr int kEdge = 16;
    const int dayWidth = DayX(1) - DayX(0);
    QScrollBar* across = view->horizontalScrollBar();
    QScrollBar* down = view->verticalScrollBar();
    // The left band begins at the room column's edge, not at the viewport's edge.
    if (pos.x() > view->viewport()->width() - kEdge)
        across->setValue(across->value() + dayWidth);
    else if (pos.x() < FrozenWidth() + kEdge)
        across->setValue(across->value() - dayWidth);
    if (pos.y() > view->viewport()->height() - kEdge)
        down->setValue(down->value() + 1);
    else if (pos.y() < kEdge)
        down->setValue(down->value() - 1);
}

void TTapeChart::ShowGhost(const TDrop& drop)
{
    TStay target;
    // The target keeps no cut-end flags, so the ghost always shows kBarGap insets at both ends.
    target.Record = drop.ToRecord;
    target.First = drop.First;
    target.Last = drop.Last;
    const QRect bar = BarRect(target);
    m_ghost->setGeometry(bar);
    // The caller passes only drops with a record index of 0 or more.
    const TRoomSearch& room = *m_rows.Items(drop.ToRecord);
    static_cast<TDragGhost*>(m_ghost)->Text =
        room.Name() + QStringLiteral(": ") + m_startDate.addDays(drop.First).toString(QStringLiteral("d MMM")) +
        QStringLiteral(" – ") + m_startDate.addDays(drop.Last + 1).toString(QStringLiteral("d MMM"));
    m_ghost->show();
    m_ghost->raise();
    m_ghost->update();
}

bool TTapeChart::eventFilter(QObject* watched, QEvent* event)
{
    // The watched widgets are told apart by the pointers kept when they were
    // first watched: while the grid is being torn down, its view and the
    // frozen view still send events here, and neither may be asked anything.
    QTreeView* view = m_view;
    if (watched == view) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            PlaceFrozenView();
        // Escape is swallowed only during a drag; at other times it reaches the grid.
        if (event->type() == QEvent::KeyPress && m_dragging &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape drops the drag: the bar stays where it was.
            m_dragging = false;
            m_grab = TGrab::None;
            m_ghost->hide();
            view->viewport()->unsetCursor();
            return true;
        }
        return false;
    }
    if (watched == m_frozenViewport) {
        if (event->type() == QEvent::Wheel) {
            // Scrolling over the room names scrolls the grid.
            QApplication::sendEvent(view->viewport(), event);
            return true;
        }
        return false;
    }
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::Resize: // a scroll bar came or went
        PlaceFrozenView();
        return false;
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!wheel->modifiers().testFlag(Qt::ControlModifier))
            return false;
        const int width = DayX(1) - DayX(0);
        // One notch is 120 units, so smaller deltas give 0 steps. With a width of 40, each notch
        // asks for 5 more pixels.
        const int steps = wheel->angleDelta().y() / 120;
        if (steps != 0)
            emit DayWidthWanted(std::clamp(width + steps * std::max(2, width / 8), MinDayWidth, MaxDayWidth));
        // Swallowed, so Ctrl+wheel zooms instead of scrolling.
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_dragging = false;
        m_pressStay = TStay();
        // Only a plain left press can grab a bar; every other press clears any grab left from
        // before.
        m_grab = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier
                     ? GrabAt(mouse->position().toPoint(), &m_pressStay)
                     : TGrab::None;
        m_pressPos = mouse->position().toPoint();
        // The press day is the origin that DropFor counts shifts from.
        m_pressDay = DayAt(m_pressPos.x());
        return false; // the grid still focuses the cell pressed
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        if (!mouse->buttons().testFlag(Qt::LeftButton)) {
            // Without a button held, only the cursor changes, to show where an end can be
            // stretched.
            const TGrab grab = GrabAt(pos, nullptr);
            if (grab == TGrab::Start || grab == TGrab::End)
                view->viewport()->setCursor(Qt::SizeHorCursor);
            else
                view->viewport()->unsetCursor();
            return false;
        }
        if (m_grab == TGrab::None)
            return false;
        // Moves below the platform's drag distance are swallowed, so the view does not act on them
        // while a drag may still start.
        if (!m_dragging && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return true;
        m_dragging = true;
        ScrollNearEdges(pos);
        const TDrop drop = DropFor(pos);
        if (drop.ToRecord >= 0)
            ShowGhost(drop);
        view->viewport()->setCursor(m_grab == TGrab::Move ? Qt::ClosedHandCursor : Qt::SizeHorCursor);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool dragged = m_dragging;
        // The drop is computed before m_grab is cleared, because DropFor reads it.
        const TDrop drop = dragged ? DropFor(mouse->position().toPoint()) : TDrop();
        m_dragging = false;
        m_grab = TGrab::None;
        m_ghost->hide();
        view->viewport()->unsetCursor();
        // A press and release without a drag pass through as an ordinary click.
        if (!dragged)
            return false;
        const bool moved = drop.From.IsValid() && (drop.ToRecord != drop.From.Record ||
                                                   drop.First != drop.From.First || drop.Last != drop.From.Last);
        // A drop that changes nothing emits no signal, but the release is still swallowed.
        if (moved)
            emit StayDropped(drop);
        return true;
    }
    default: return false;
    }
}

// ---------------------------------------------------------------- the legend

namespace {

struct TLegendEntry
{
    QString Text;
    QColor Fill;
    bool IsBar;
};

// Five status bars followed by the two day tints; the list is rebuilt on every call.
QList<TLegendEntry> LegendEntries()
{
    QList<TLegendEntry> entries;
    for (int status : {StatusPending, StatusConfirmed, StatusCheckIn, StatusCheckOut, StatusNoShow})
        entries.append({ReservationStatusText(status), GridColor::StatusFill(status), true});
    entries.append({QCoreApplication::translate("TTapeChart", "Weekend"), WeekendTint(), false});
    entries.append({QCoreApplication::translate("TTapeChart", "Today"), TodayTint(), false});
    return entries;
}

constexpr int kSwatchWidth = 26;

} // namespace

TTapeChartLegend::TTapeChartLegend(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Same order as the swatches painted.
QStringList TTapeChartLegend::Entries() const
{
    QStringList texts;
    for (const TLegendEntry& entry : LegendEntries())
        texts << entry.Text;
    return texts;
}

QSize TTapeChartLegend::sizeHint() const
{
    int width = 0;
    for (const TLegendEntry& entry : LegendEntries())
        width += kSwatchWidth + 6 + fontMetrics().horizontalAdvance(entry.Text) + 14;
    return QSize(width, fontMetrics().height() + 8);
}

void TTapeChartLegend::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    int x = 2;
    const int h = fontMetrics().height();
    const int top = (height() - h) / 2;
    for (const TLegendEntry& entry : LegendEntries()) {
        const QRectF swatch(x + 0.5, top + 0.5, kSwatchWidth, h - 1);
        painter.setBrush(entry.Fill);
        // Bars get a darker outline like the chart's bars; tints get a darkened grid-line outline.
        painter.setPen(entry.IsBar ? entry.Fill.darker(150) : GridColor::GridLine().darker(120));
        if (entry.IsBar)
            painter.drawRoundedRect(swatch, 5, 5);
        else
            painter.drawRect(swatch);
        // Today is recognised by its colour, so it gets the same 2-pixel marker as the chart.
        if (entry.Fill == TodayTint())
            painter.fillRect(QRectF(swatch.left(), swatch.top(), 2, swatch.height()), TodayLine());
        x += kSwatchWidth + 6;
        painter.setPen(palette().color(QPalette::WindowText));
        const int textWidth = fontMetrics().horizontalAdvance(entry.Text);
        painter.drawText(QRect(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, entry.Text);
        x += textWidth + 14;
    }
}
