/*
 * Implements the parts a TDataGrid is built from, each holding a reference to its grid and reading
 * the grid's current state (hooks, colours, row height, group columns, header geometry) on every
 * paint or event instead of caching it. The delegate draws and sizes cells and shows a hint for
 * cut-off text. The header runs sorting, column moves and the start of a group drag. The group-by
 * box paints the grouping as a row of chips and turns drops and double-clicks into GroupByColumn
 * and UngroupColumn calls. The footer lines its cells up with the header sections.
 */
#include "widgets/grid/DataGridParts.h"

#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridRoles.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeView>

// ------------------------------------------------------------------ delegate

TGridDelegate::TGridDelegate(TDataGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid)
{
}

void TGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Without a hook the cell keeps the standard look and the record index is never read.
    if (!m_grid.CustomDrawCell())
        return;
    // A negative RecordIndexRole value gets no hook call, so such rows always keep the standard
    // look.
    const int record = index.data(GridRoles::RecordIndexRole).toInt();
    if (record >= 0)
        m_grid.CustomDrawCell()(record, index.column(), *option);
}

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // Grid lines: the right and bottom edge of every cell.
    painter->save();
    painter->setPen(m_grid.GridLineColor());
    const QRect r = option.rect;
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    // Group rows get only the bottom line, so the whole group row reads as one band.
    if (!index.data(GridRoles::IsGroupRole).toBool())
        painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
}

QSize TGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The width comes from the standard measure; the height is always the grid's RowHeight, so
    // every row is the same height whatever its font.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(m_grid.RowHeight());
    return size;
}

bool TGridDelegate::TextFits(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The copy goes through the same initStyleOption, custom hook included, so the measured font
    // and text are the ones that will be drawn.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // An empty cell counts as fitting, so it never shows a hint.
    if (opt.text.isEmpty())
        return true;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The style's focus-frame margin plus one pixel is taken off both sides, as the item text is
    // laid out inside it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return QFontMetrics(opt.font).horizontalAdvance(opt.text) <= textRect.width() - 2 * margin;
}

bool TGridDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // A fitting cell hides any hint left from another cell and reports the event as handled, so no
    // hint appears.
    if (TextFits(option, index)) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Passing the cell rect makes the hint close once the pointer leaves that cell.
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view, option.rect);
    return true;
}

// -------------------------------------------------------------------- header

TGridHeader::TGridHeader(TDataGrid& grid) : QHeaderView(Qt::Horizontal, &grid), m_grid(grid)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    // Section -1 means no column shows a sort arrow until the first sort.
    setSortIndicator(-1, Qt::AscendingOrder);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAcceptDrops(true);
    setMinimumSectionSize(8);
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (m_grid.HeaderPainter()) {
        // Save and restore keep the hook's pen and brush from leaking into the standard drawing or
        // the next section.
        painter->save();
        const bool done = m_grid.HeaderPainter()(painter, rect, logicalIndex);
        painter->restore();
        if (done)
            return;
    }
    QHeaderView::paintSection(painter, rect, logicalIndex);
}

void TGridHeader::SetFixedHeight(int pixels)
{
    // A value of 0 or less leaves the standard height; updateGeometry makes the layout ask
    // sizeHint again.
    m_fixedHeight = pixels;
    updateGeometry();
}

QSize TGridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (m_fixedHeight > 0)
        size.setHeight(m_fixedHeight);
    return size;
}

void TGridHeader::mousePressEvent(QMouseEvent* event)
{
    // Only a left-button press on a section arms a group drag; the press point is the origin for
    // the drag thresholds.
    m_pressedSection = event->button() == Qt::LeftButton ? logicalIndexAt(event->position().toPoint()) : -1;
    m_pressPos = event->position().toPoint();
    m_sidewaysMove = false;
    m_swallowRelease = false;
    QHeaderView::mousePressEvent(event);
}

void TGridHeader::mouseMoveEvent(QMouseEvent* event)
{
    // After a group drag started, the moves until the next press are not passed on, so the header
    // cannot start a column move.
    if (m_swallowRelease)
        return;
    const QPoint delta = event->position().toPoint() - m_pressPos;
    const int threshold = QApplication::startDragDistance();
    // The first direction to pass the drag distance wins: sideways hands the gesture to the header
    // for good, downward starts the group drag.
    if (m_pressedSection >= 0 && (event->buttons() & Qt::LeftButton) && m_groupDragEnabled && !m_sidewaysMove) {
        if (qAbs(delta.x()) >= threshold) {
            m_sidewaysMove = true; // the header moves the column
        } else if (qAbs(delta.y()) >= threshold) {
            auto* mime = new QMimeData;
            mime->setData(kColumnDragMime, QByteArray::number(m_pressedSection));
            auto* drag = new QDrag(this);
            drag->setMimeData(mime);
            // The drag image is the pressed section as drawn; the hot spot keeps the pointer where
            // it grabbed it, e.g. a press at x 130 on a section starting at 100 gives hot spot x
            // 30.
            const QRect section(sectionViewportPosition(m_pressedSection), 0, sectionSize(m_pressedSection), height());
            drag->setPixmap(grab(section));
            drag->setHotSpot(m_pressPos - section.topLeft());
            m_swallowRelease = true;
            // End the header's own press without a click or a move.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-10, -10), QPointF(-10, -10), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            // The release lies at (-10, -10), outside every section, so the base class neither
            // sorts nor moves a column.
            QHeaderView::mouseReleaseEvent(&release);
            drag->exec(Qt::MoveAction);
            return;
        }
    }
    QHeaderView::mouseMoveEvent(event);
}

void TGridHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // The release that ends a group-drag gesture is dropped, so it cannot count as a header click.
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

bool TGridHeader::AcceptsDrop(const QDropEvent* event) const
{
    // Only group-chip drags are taken, and only from a child widget of this grid or from a drag
    // with no source.
    return event->mimeData()->hasFormat(kGroupDragMime)
           && (!event->source() || event->source()->parent() == &m_grid);
}

void TGridHeader::dragEnterEvent(QDragEnterEvent* event)
{
    if (AcceptsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGridHeader::dragMoveEvent(QDragMoveEvent* event)
{
    if (AcceptsDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGridHeader::dropEvent(QDropEvent* event)
{
    if (!AcceptsDrop(event)) {
        event->ignore();
        return;
    }
    // Dropping a chip on the header removes its column from the grouping.
    m_grid.UngroupColumn(event->mimeData()->data(kGroupDragMime).toInt());
    event->acceptProposedAction();
}

// -------------------------------------------------------------- group-by box

namespace {
constexpr int kChipHeight = 20;
constexpr int kChipMargin = 6;
constexpr int kChipGap = 10;
} // namespace

TGroupByBox::TGroupByBox(TDataGrid& grid) : QWidget(&grid), m_grid(grid)
{
    setObjectName(QStringLiteral("GroupByBox"));
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Mid).lighter(150));
    setPalette(palette);
}

QSize TGroupByBox::sizeHint() const
{
    const int levels = static_cast<int>(m_grid.GroupColumnIds().size());
    // Each level past the first adds 4 pixels, matching the downward step of the chips; e.g. 3
    // levels give 12 + 20 + 8 = 40.
    return QSize(200, kChipMargin * 2 + kChipHeight + std::max(0, levels - 1) * 4);
}

QRect TGroupByBox::ChipRect(int level) const
{
    const QList<int> groups = m_grid.GroupColumnIds();
    // Chips run left to right, each its caption width plus 16 and 10 apart, each level 4 pixels
    // lower; e.g. captions 50 and 30 wide give chips at x 6 (width 66) and x 82 (width 46).
    int x = kChipMargin;
    for (int i = 0; i < groups.size(); ++i) {
        const TGridColumn* column = m_grid.ColumnById(groups.at(i));
        const QString caption = column ? column->Caption().simplified() : QString::number(groups.at(i));
        const int width = fontMetrics().horizontalAdvance(caption) + 16;
        const QRect rect(x, kChipMargin + i * 4, width, kChipHeight);
        if (i == level)
            return rect;
        x += width + kChipGap;
    }
    // A level past the last chip gets a zero-width rect where the next chip would start.
    return QRect(x, kChipMargin, 0, kChipHeight);
}

int TGroupByBox::LevelAt(int x) const
{
    const int levels = static_cast<int>(m_grid.GroupColumnIds().size());
    for (int level = 0; level < levels; ++level)
        if (x < ChipRect(level).center().x())
            return level;
    return levels;
}

int TGroupByBox::ChipAt(const QPoint& pos) const
{
    for (int level = 0; level < m_grid.GroupColumnIds().size(); ++level)
        if (ChipRect(level).contains(pos))
            return level;
    return -1;
}

void TGroupByBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QList<int> groups = m_grid.GroupColumnIds();
    // With no grouping the box shows a prompt in place of chips.
    if (groups.isEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect().adjusted(kChipMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         tr("Drag a column header here to group by that column"));
        return;
    }
    for (int level = 0; level < groups.size(); ++level) {
        const QRect chip = ChipRect(level);
        const TGridColumn* column = m_grid.ColumnById(groups.at(level));
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(palette().color(QPalette::Button));
        painter.drawRect(chip.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(chip, Qt::AlignCenter, column ? column->Caption().simplified() : QString());
        if (level + 1 < groups.size()) { // a connector to the next level
            const QRect next = ChipRect(level + 1);
            painter.setPen(palette().color(QPalette::Dark));
            // The connector runs from the right edge of this chip to the next chip's left edge, at
            // this chip's height.
            painter.drawLine(chip.right(), chip.center().y(), next.left(), chip.center().y());
        }
    }
}

void TGroupByBox::mousePressEvent(QMouseEvent* event)
{
    // Only a left-button press on a chip arms a drag.
    m_pressedChip = event->button() == Qt::LeftButton ? ChipAt(event->position().toPoint()) : -1;
    m_pressPos = event->position().toPoint();
}

void TGroupByBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedChip < 0 || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    const int columnId = m_grid.GroupColumnIds().value(m_pressedChip, -1);
    // Clearing the pressed chip makes one press start at most one drag.
    m_pressedChip = -1;
    if (columnId < 0)
        return;
    auto* mime = new QMimeData;
    mime->setData(kGroupDragMime, QByteArray::number(columnId));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // Dropped where nobody takes it: the column leaves the grouping.
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction)
        m_grid.UngroupColumn(columnId);
}

void TGroupByBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int chip = ChipAt(event->position().toPoint());
    if (chip >= 0)
        m_grid.UngroupColumn(m_grid.GroupColumnIds().at(chip));
}

bool TGroupByBox::Accepts(const QDropEvent* event) const
{
    const QMimeData* mime = event->mimeData();
    // A drag from another grid's header or box is refused; one without a
    // known source (another program's) carries nothing harmful.
    if (mime->hasFormat(kColumnDragMime))
        return !event->source() || event->source() == m_grid.m_header;
    if (mime->hasFormat(kGroupDragMime))
        return !event->source() || event->source() == this;
    return false;
}

void TGroupByBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (Accepts(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGroupByBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (Accepts(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TGroupByBox::dropEvent(QDropEvent* event)
{
    if (!Accepts(event)) {
        event->ignore();
        return;
    }
    const QMimeData* mime = event->mimeData();
    const bool fromHeader = mime->hasFormat(kColumnDragMime);
    const int columnId = (fromHeader ? mime->data(kColumnDragMime) : mime->data(kGroupDragMime)).toInt();
    int level = LevelAt(event->position().toPoint().x());
    const int current = static_cast<int>(m_grid.GroupColumnIds().indexOf(columnId));
    // E.g. moving the level-0 chip to after level 1 gives LevelAt 2, which becomes 1.
    if (current >= 0 && current < level)
        --level; // it leaves its own place first
    m_grid.GroupByColumn(columnId, level);
    event->acceptProposedAction();
}

// -------------------------------------------------------------------- footer

TGridFooter::TGridFooter(TDataGrid& grid) : QWidget(&grid), m_grid(grid)
{
    setObjectName(QStringLiteral("Footer"));
    setAutoFillBackground(true);
}

QSize TGridFooter::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 10);
}

QRect TGridFooter::CellRect(int columnId) const
{
    const QTreeView* view = m_grid.m_view;
    const QHeaderView* header = view->header();
    // The column ID is taken as the header's logical section; an unknown or hidden one gets an
    // empty rect, which paintEvent skips.
    if (columnId < 0 || columnId >= header->count() || header->isSectionHidden(columnId))
        return QRect();
    // The footer and the viewport are both mapped into grid coordinates, so this is the viewport's
    // left edge in footer coordinates; adding the section's viewport position, which follows the
    // horizontal scroll, puts each cell under its header section.
    const int origin = view->viewport()->mapTo(&m_grid, QPoint(0, 0)).x() - mapTo(&m_grid, QPoint(0, 0)).x();
    return QRect(origin + header->sectionViewportPosition(columnId), 1, header->sectionSize(columnId),
                 height() - 2);
}

void TGridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QTreeView* view = m_grid.m_view;
    const int left = view->viewport()->mapTo(&m_grid, QPoint(0, 0)).x() - mapTo(&m_grid, QPoint(0, 0)).x();
    // The clip keeps cells scrolled left of the viewport, and the top line, from drawing outside
    // the viewport's span.
    painter.setClipRect(QRect(left, 0, view->viewport()->width(), height()));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    for (const TGridColumn* column : m_grid.m_columns) {
        const QRect cell = CellRect(column->ColumnId());
        if (cell.isEmpty())
            continue;
        const QString text = m_grid.FooterText(column->ColumnId());
        if (text.isEmpty())
            continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(1, 1, -2, -2));
        painter.setPen(palette().color(QPalette::WindowText));
        // The text is shortened with an ellipsis to leave 4 pixels on each side.
        const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 8);
        painter.drawText(cell.adjusted(4, 0, -4, 0), column->Alignment(), shown);
    }
}
