/*
 * Shows a data source's records in a QTreeView through a TGridRowModel that adds sorting, grouping
 * and summaries, with a custom header and delegate, a group-by box above and a summary footer
 * below. Columns declared with AddColumn are matched to header sections by column id; ApplyColumn
 * pushes a column's visibility and width into its section, and OnSectionResized turns only outside
 * resizes back into a chosen width. Widths flow from MeasureColumns (content width) through
 * FitColumns (fitted width, stretched to the viewport when auto width is on), guarded by
 * m_applying and m_fitting so the grid's own resizes are not taken as the user's. Model reset and
 * relayout signals reapply columns, restore which groups are open and report a changed focused
 * record. Snapshot copies the visible columns in view order, with their footer texts, for export.
 */
#include "widgets/grid/DataGrid.h"

#include "core/FloatFormat.h"
#include "widgets/grid/DataGridParts.h"
#include "widgets/grid/GridColor.h"
#include "widgets/grid/GridRoles.h"
#include "widgets/grid/GridRowModel.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A column fitted to its content grows at most this wide; a longer text is
// cut, with the whole text as the cell's hint.
constexpr int kMaxFittedWidth = 320;
// MeasureColumns clamps every measured width into kMinFittedWidth..kMaxFittedWidth, so a 400 px
// value becomes 320 and a 10 px caption becomes 24.
constexpr int kMinFittedWidth = 24;
// Rows read to find a column's typical width.
constexpr int kMeasuredRows = 200;

// Keeps the proportional stretch in step with the viewport's width.
class TViewportResizeFilter : public QObject
{
public:
    TViewportResizeFilter(QObject* parent, std::function<void()> onResize)
        : QObject(parent), m_onResize(std::move(onResize))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only resize events refit; the event is always passed on to the base filter, so it still
        // reaches the viewport.
        if (event->type() == QEvent::Resize)
            m_onResize();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onResize;
};

} // namespace

TDataGrid::TDataGrid(QWidget* parent) : QWidget(parent)
{
    // The row model finds columns by id through this callback, which searches m_columns when
    // called, so columns added later are found too.
    m_rows = new TGridRowModel([this](int columnId) -> const TGridColumn* { return ColumnById(columnId); }, this);
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("GridView"));
    m_header = new TGridHeader(*this);
    m_view->setHeader(m_header);
    m_view->setModel(m_rows);
    m_delegate = new TGridDelegate(*this);
    m_view->setItemDelegate(m_delegate);
    m_view->setUniformRowHeights(true);
    m_view->setRootIsDecorated(false);
    m_view->setAlternatingRowColors(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSortingEnabled(false); // the grid sorts itself on a header click...
    m_header->setSectionsClickable(true); // ...which that call switched off
    m_header->setSortIndicatorShown(true);
    m_view->setExpandsOnDoubleClick(true);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_header->setStretchLastSection(false);

    // The group-by box stays hidden until SetGroupByBoxVisible shows it.
    m_groupBox = new TGroupByBox(*this);
    m_groupBox->hide();
    m_footer = new TGridFooter(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    SetColors(GridColor::EvenRow(), GridColor::OddRow(), GridColor::Selection(), GridColor::GridLine());
    // Applies whatever mode m_selectionMode starts with, so the view and the field agree from the
    // start.
    ApplySelectionMode();

    connect(m_rows, &QAbstractItemModel::modelReset, this, &TDataGrid::AfterRowsReset);
    connect(m_rows, &QAbstractItemModel::layoutAboutToBeChanged, this, &TDataGrid::BeforeRowsRelayout);
    connect(m_rows, &QAbstractItemModel::layoutChanged, this, &TDataGrid::AfterRowsRelayout);
    connect(m_rows, &TGridRowModel::SummariesChanged, m_footer, [footer = m_footer] { footer->update(); });
    // A click on the column already sorted ascending sorts it descending; any other click sorts
    // ascending, so clicking column 3 three times gives ascending, descending, ascending.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int logical) {
        const bool again = SortColumnId() == logical && m_rows->SortOrder() == Qt::AscendingOrder;
        SortByColumn(logical, again ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(m_header, &QHeaderView::sectionResized, this, &TDataGrid::OnSectionResized);
    // Every header change that can shift a section, and every sideways scroll, repaints the
    // footer.
    auto repaintFooter = [footer = m_footer] { footer->update(); };
    connect(m_header, &QHeaderView::sectionMoved, m_footer, repaintFooter);
    connect(m_header, &QHeaderView::sectionCountChanged, m_footer, repaintFooter);
    connect(m_header, &QHeaderView::geometriesChanged, m_footer, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, repaintFooter);
    // Group rows have no record (RecordIndex below zero), so double-clicking them emits nothing.
    connect(m_view, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const int record = m_rows->RecordIndex(index);
        if (record >= 0)
            emit RecordDoubleClicked(record);
    });
    // Moving between cells of the same record changes the current index but emits nothing, since
    // only a different record index is reported.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        const int record = FocusedRecordIndex();
        if (record != m_lastFocused) {
            m_lastFocused = record;
            emit FocusedRecordChanged(record);
        }
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TDataGrid::SelectionChanged);
    // A wider or narrower viewport changes the room FitColumns shares out, so every viewport
    // resize refits.
    m_resizeFilter = new TViewportResizeFilter(this, [this] { FitColumns(); });
    m_view->viewport()->installEventFilter(m_resizeFilter);

    m_resetColumnsAction = new QAction(tr("Reset columns"), this);
    m_resetColumnsAction->setObjectName(QStringLiteral("ResetColumnsAction"));
    connect(m_resetColumnsAction, &QAction::triggered, this, &TDataGrid::ResetColumns);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, &TDataGrid::ShowHeaderMenu);
}

// Runs before the child widgets are destroyed by QObject, so the filter, the model's signals and
// the view are detached first.
TDataGrid::~TDataGrid()
{
    // The children outlive this part of the object: nothing they do while
    // going may call back into it.
    m_view->viewport()->removeEventFilter(m_resizeFilter);
    m_rows->setSourceModel(nullptr);
    // Drops every connection from the row model to this grid, so signals raised while the children
    // go never reach AfterRowsReset or the relayout slots.
    disconnect(m_rows, nullptr, this, nullptr);
    // Deleting the view here destroys the header and delegate, which hold a reference to this
    // grid, while the grid's members still exist.
    delete m_view;
}

void TDataGrid::SetDataSource(TGridDataSource* source)
{
    // m_source is kept for direct reads (row counts, cell values, update brackets) besides being
    // the row model's source.
    m_source = source;
    m_rows->setSourceModel(source);
}

TGridDataSource* TDataGrid::DataSource() const
{
    return m_source;
}

// ------------------------------------------------------------------- columns

TGridColumn* TDataGrid::AddColumn(const QString& name, int columnId, const QString& caption, TColumnKind kind,
                                  const QString& displayFormat)
{
    auto* column = new TGridColumn(this, name, columnId, caption, kind, displayFormat);
    m_columns << column;
    // A caption or format change re-measures just that column, then refits all columns, since one
    // width alters the shares of the others.
    connect(column, &TGridColumn::Changed, this, [this, column] {
        m_rows->CaptionsChanged();
        MeasureColumns(column);
        FitColumns();
        m_view->viewport()->update();
        m_footer->update();
        m_groupBox->update();
    });
    connect(column, &TGridColumn::WidthChanged, this, [this, column] { ApplyColumn(column); });
    connect(column, &TGridColumn::VisibilityChanged, this, [this, column] {
        ApplyColumn(column);
        FitColumns();
        m_footer->update();
    });
    // ApplyColumn skips a column whose id has no header section yet; ApplyAllColumns catches it up
    // after the next model reset.
    m_rows->CaptionsChanged();
    ApplyColumn(column);
    return column;
}

QList<TGridColumn*> TDataGrid::Columns() const
{
    return m_columns;
}

QList<TGridColumn*> TDataGrid::ColumnsInViewOrder() const
{
    QList<TGridColumn*> ordered = m_columns;
    // Orders by visual position; a column without a section gets its id plus the section count, so
    // it sorts after all columns with sections (with 5 sections, id 7 sorts at 12), and
    // stable_sort keeps declaration order on ties.
    std::stable_sort(ordered.begin(), ordered.end(), [this](const TGridColumn* a, const TGridColumn* b) {
        const auto position = [this](const TGridColumn* c) {
            const int visual = c->ColumnId() < m_header->count() ? m_header->visualIndex(c->ColumnId()) : -1;
            return visual < 0 ? c->ColumnId() + m_header->count() : visual;
        };
        return position(a) < position(b);
    });
    return ordered;
}

TGridColumn* TDataGrid::ColumnById(int columnId) const
{
    // A linear search; if two columns share an id the first declared wins.
    for (TGridColumn* column : m_columns)
        if (column->ColumnId() == columnId)
            return column;
    return nullptr;
}

TGridColumn* TDataGrid::Column(const QString& name) const
{
    for (TGridColumn* column : m_columns)
        if (column->objectName() == name)
            return column;
    return nullptr;
}

void TDataGrid::ApplyColumn(TGridColumn* column)
{
    const int id = column->ColumnId();
    if (id < 0 || id >= m_header->count())
        return;
    // While m_applying is set, OnSectionResized ignores the header's resize signals; exchange
    // restores the previous value so a nested call does not clear it early.
    const bool applying = std::exchange(m_applying, true);
    m_header->setSectionHidden(id, !column->Visible());
    // A hidden column's section size is left alone, and an equal size is not set again, so no
    // needless sectionResized signal is raised.
    if (column->Visible() && m_header->sectionSize(id) != column->Width())
        m_header->resizeSection(id, column->Width());
    m_applying = applying;
}

void TDataGrid::ApplyAllColumns()
{
    // Adapter columns that no form declared stay out of sight.
    for (int section = 0; section < m_header->count(); ++section)
        if (!ColumnById(section))
            m_header->setSectionHidden(section, true);
    for (TGridColumn* column : m_columns)
        ApplyColumn(column);
    // Declared order is imposed only once, the first time the header has sections, so later resets
    // keep the order the user dragged the columns into.
    if (!m_arranged && m_header->count() > 0) {
        ArrangeDeclaredOrder();
        m_arranged = true;
    }
    MeasureColumns();
    FitColumns();
}

void TDataGrid::ArrangeDeclaredOrder()
{
    // visual counts only columns that have a section: with declared ids 4, 1, 2, section 4 goes to
    // visual 0, 1 to 1 and 2 to 2, and undeclared sections end up after them.
    int visual = 0;
    for (const TGridColumn* column : std::as_const(m_columns)) {
        const int id = column->ColumnId();
        if (id < 0 || id >= m_header->count())
            continue;
        if (m_header->visualIndex(id) != visual)
            m_header->moveSection(m_header->visualIndex(id), visual);
        ++visual;
    }
}

void TDataGrid::OnSectionResized(int logical, int, int newSize)
{
    // A border dragged by the user (or moved by a form) chooses the width;
    // the grid's own sizing does not.
    TGridColumn* column = ColumnById(logical);
    // A size of zero comes from hiding, not dragging, so it never becomes a chosen width.
    if (column && newSize > 0 && !m_header->isSectionHidden(logical) && !m_applying && !m_fitting)
        column->SetWidth(newSize);
    m_footer->update();
}

void TDataGrid::SetColumnAutoWidth(bool on)
{
    m_autoWidth = on;
    FitColumns();
}

void TDataGrid::ResetColumns()
{
    // With no chosen widths left, every column falls back to its measured content width in
    // FitColumns.
    for (TGridColumn* column : m_columns)
        column->ClearChosenWidth();
    ArrangeDeclaredOrder();
    MeasureColumns();
    FitColumns();
    // Scrolls back to the left edge, since the reset widths may leave the old scroll position past
    // the content.
    m_view->horizontalScrollBar()->setValue(0);
}

void TDataGrid::RefitColumns()
{
    MeasureColumns();
    FitColumns();
}

void TDataGrid::ShowHeaderMenu(const QPoint& pos)
{
    // The menu lives on the stack; exec blocks until it closes, and the action it shows belongs to
    // the grid and is reused each time.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("HeaderMenu"));
    menu.addAction(m_resetColumnsAction);
    menu.exec(m_header->mapToGlobal(pos));
}

void TDataGrid::MeasureColumns(TGridColumn* only)
{
    // The header caption with room for the sort mark, the widest of the
    // first rows and a typical value of the column's kind, and the footer.
    const QFontMetrics cellMetrics(m_view->font());
    const QFontMetrics headerMetrics(m_header->font());
    QStyle* style = m_view->style();
    // The cell padding sums the style's focus and frame margins plus 8 pixels; with a focus margin
    // of 2 and frame width of 1 it is 2*3 + 2 + 8 = 16.
    const int cellPadding = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1)
                            + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_view) + 8;
    const int headerPadding = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header)
                              + style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, m_header) + 8;
    // At most kMeasuredRows source rows are read, in source order, whatever the sorting or
    // grouping.
    const int rows = m_source ? std::min(m_source->RowCount(), kMeasuredRows) : 0;
    for (TGridColumn* column : m_columns) {
        // A chosen width is kept whatever the content (a chart's many days).
        if ((only && column != only) || column->HasChosenWidth())
            continue;
        // Only the first line of a multi-line caption is measured.
        int width = headerMetrics.horizontalAdvance(column->Caption().split(QLatin1Char('\n')).constFirst())
                    + headerPadding;
        const auto take = [&](const QString& text) {
            if (!text.isEmpty())
                width = std::max(width, cellMetrics.horizontalAdvance(text) + cellPadding);
        };
        // A typical value per kind sets a floor, so a money column whose first rows are small
        // still fits 9999.99 in its display format; Check and Text columns rely on their content
        // alone.
        switch (column->Kind()) {
        case TColumnKind::Date: take(QStringLiteral("0000-00-00")); break;
        case TColumnKind::Money: take(column->DisplayText(9999.99)); break;
        case TColumnKind::Integer: take(column->DisplayText(999)); break;
        case TColumnKind::Check:
        case TColumnKind::Text: break;
        }
        for (int row = 0; row < rows; ++row)
            take(column->DisplayText(m_source->CellValue(row, column->ColumnId())));
        take(FooterText(column->ColumnId()));
        // Stored as the content width, which FitColumns uses when no width was chosen.
        column->SetContentWidth(std::clamp(width, kMinFittedWidth, kMaxFittedWidth));
    }
}

void TDataGrid::FitColumns()
{
    // Calls that arrive while fitting, such as the viewport resize filter reacting to a scrollbar
    // appearing, return at once.
    if (m_fitting)
        return;
    // Each column wants its chosen width, or else the width of its content.
    const auto wanted = [](const TGridColumn* column) {
        if (column->HasChosenWidth())
            return column->ChosenWidth();
        // A content width of zero means the column was never measured, so its current width is
        // kept.
        return column->ContentWidth() > 0 ? column->ContentWidth() : column->Width();
    };
    QList<TGridColumn*> visible;
    int total = 0;
    for (TGridColumn* column : m_columns) {
        // Columns without a header section take no share of the room.
        if (column->Visible() && column->ColumnId() < m_header->count()) {
            visible << column;
            total += wanted(column);
        }
    }
    m_fitting = true;
    const int available = m_view->viewport()->width();
    if (!m_autoWidth || visible.isEmpty() || total <= 0 || available <= 0 || total >= available) {
        // Too wide for the grid (or no stretching): each column as wanted,
        // and the grid scrolls sideways.
        for (TGridColumn* column : std::as_const(visible))
            column->SetFittedWidth(wanted(column));
    } else {
        // Spare room: shared out in proportion, so the columns fill the grid.
        int left = available;
        // Each column gets its share of the viewport rounded, and the last gets whatever is left,
        // so the widths sum exactly to the viewport: 301 px over three columns wanting 100 each
        // gives 100, 100 and 101.
        for (int i = 0; i < visible.size(); ++i) {
            const bool last = i + 1 == visible.size();
            const int width =
                last ? left : static_cast<int>(std::lround(double(wanted(visible[i])) * available / total));
            // The 8 px floor applies to the set width only; left still drops by the unclamped
            // share.
            visible[i]->SetFittedWidth(std::max(8, width));
            left -= width;
        }
    }
    m_fitting = false;
}

// ---------------------------------------------------------------------- look

void TDataGrid::SetRowHeight(int pixels)
{
    m_rowHeight = pixels;
    // Makes the view lay its rows out again, so the new m_rowHeight takes effect without a model
    // change.
    m_view->doItemsLayout();
}

void TDataGrid::SetHeaderHeight(int pixels)
{
    m_header->SetFixedHeight(pixels);
}

void TDataGrid::SetColors(const QColor& evenRow, const QColor& oddRow, const QColor& selection, const QColor& gridLine)
{
    QPalette palette = m_view->palette();
    // Both the Active and Inactive groups are set so the colours stay the same when the window
    // loses focus; the Disabled group keeps the style's colours.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, evenRow);
        palette.setColor(group, QPalette::AlternateBase, oddRow);
        palette.setColor(group, QPalette::Highlight, selection);
        // Selected text keeps the ordinary text colour instead of the style's highlighted text
        // colour.
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::WindowText));
    }
    m_view->setPalette(palette);
    m_gridLineColor = gridLine;
}

void TDataGrid::SetCustomDrawCell(TCustomDrawCell hook)
{
    m_customDraw = std::move(hook);
    m_view->viewport()->update();
}

void TDataGrid::SetHeaderPainter(THeaderPainter painter)
{
    m_headerPainter = std::move(painter);
    m_header->viewport()->update();
}

// ------------------------------------------------------- selection and focus

void TDataGrid::SetSelectionMode(TSelectionMode mode)
{
    m_selectionMode = mode;
    ApplySelectionMode();
}

void TDataGrid::ApplySelectionMode()
{
    // SingleRow selects one whole row with focus drawn across it; every other mode selects single
    // cells with extended (shift and ctrl) selection.
    const bool rows = m_selectionMode == TSelectionMode::SingleRow;
    m_view->setSelectionBehavior(rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    m_view->setSelectionMode(rows ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    m_view->setAllColumnsShowFocus(rows);
}

int TDataGrid::RecordCount() const
{
    // Counts the source's rows, so the group rows the row model adds are not included.
    return m_source ? m_source->rowCount() : 0;
}

QModelIndex TDataGrid::FocusIndex() const
{
    return m_view->selectionModel()->currentIndex();
}

int TDataGrid::FocusedRecordIndex() const
{
    // Gives a negative value when nothing is focused or the focus is on a group row.
    return m_rows->RecordIndex(FocusIndex());
}

bool TDataGrid::FocusIndexOf(const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    // Every ancestor group is opened so the target row can be shown and scrolled to.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_view->expand(parent);
    QModelIndex target = index;
    if (m_selectionMode == TSelectionMode::MultiBlock) {
        // Keep the focused column when moving between rows of a block grid.
        const QModelIndex current = FocusIndex();
        if (current.isValid() && !m_header->isSectionHidden(current.column()))
            target = index.siblingAtColumn(current.column());
    } else if (m_header->isSectionHidden(target.column())) {
        // The focus sits on the first column shown.
        for (int visual = 0; visual < m_header->count(); ++visual) {
            const int logical = m_header->logicalIndex(visual);
            if (!m_header->isSectionHidden(logical)) {
                target = index.siblingAtColumn(logical);
                break;
            }
        }
    }
    // NoUpdate adds no flags, so outside SingleRow this is just ClearAndSelect and only the
    // focused cell stays selected.
    const auto flags = QItemSelectionModel::ClearAndSelect
                       | (m_selectionMode == TSelectionMode::SingleRow ? QItemSelectionModel::Rows
                                                                       : QItemSelectionModel::NoUpdate);
    m_view->selectionModel()->setCurrentIndex(target, flags);
    m_view->scrollTo(target);
    return true;
}

bool TDataGrid::SetFocusedRecordIndex(int recordIndex)
{
    // An unknown record gives an invalid index, so the call returns false and the focus stays
    // where it was.
    return FocusIndexOf(m_rows->IndexOfRecord(recordIndex));
}

QList<int> TDataGrid::SelectedRecordIndexes() const
{
    QList<int> records;
    const QItemSelection selection = m_view->selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Each selected row is read at its range's left column; group rows give a negative
            // record and are skipped, and a record is listed once, in the order its range was met.
            const int record = m_rows->RecordIndex(m_rows->index(row, range.left(), range.parent()));
            if (record >= 0 && !records.contains(record))
                records << record;
        }
    }
    return records;
}

QList<int> TDataGrid::SelectedColumnIds() const
{
    QList<int> columns;
    const QItemSelection selection = m_view->selectionModel()->selection();
    // A column counts when it is shown and the top row of its range is a data row; the result is
    // then put in visual order.
    for (const QItemSelectionRange& range : selection)
        for (int column = range.left(); column <= range.right(); ++column)
            if (!columns.contains(column) && !m_header->isSectionHidden(column)
                && m_rows->RecordIndex(m_rows->index(range.top(), column, range.parent())) >= 0)
                columns << column;
    std::sort(columns.begin(), columns.end(),
              [this](int a, int b) { return m_header->visualIndex(a) < m_header->visualIndex(b); });
    return columns;
}

// The next (or previous) data row after index in tree order.
QModelIndex TDataGrid::DataRowFrom(QModelIndex index, bool down) const
{
    // Walks the tree in pre-order: first child, else the next sibling of the row or of its nearest
    // ancestor that has one; an invalid start gives the first top-level row.
    const auto next = [this](const QModelIndex& i) -> QModelIndex {
        if (!i.isValid())
            return m_rows->index(0, 0);
        if (m_rows->rowCount(i) > 0)
            return m_rows->index(0, 0, i);
        for (QModelIndex at = i; at.isValid(); at = at.parent()) {
            const QModelIndex sibling = at.sibling(at.row() + 1, 0);
            if (sibling.isValid())
                return sibling;
        }
        return QModelIndex();
    };
    // The reverse walk: the previous sibling's deepest last descendant, else the parent; an
    // invalid start gives the deepest last row of the tree.
    const auto previous = [this](const QModelIndex& i) -> QModelIndex {
        QModelIndex at;
        if (!i.isValid()) {
            at = m_rows->index(m_rows->rowCount() - 1, 0);
        } else if (i.row() > 0) {
            at = i.sibling(i.row() - 1, 0);
        } else {
            return i.parent();
        }
        while (at.isValid() && m_rows->rowCount(at) > 0)
            at = m_rows->index(m_rows->rowCount(at) - 1, 0, at);
        return at;
    };
    // Siblings and children are taken at column 0, so the walk starts from column 0 as well.
    index = index.isValid() ? index.siblingAtColumn(0) : index;
    // Group rows are stepped over: with groups A (a1, a2) and B (b1), going down from a2 reaches
    // B, skips it and stops at b1; past the last row the result is invalid.
    do {
        index = down ? next(index) : previous(index);
    } while (index.isValid() && m_rows->RecordIndex(index) < 0);
    return index;
}

TDataGrid::TViewPlace TDataGrid::ViewPlace() const
{
    const QModelIndex focus = FocusIndex();
    // The focused column is -1 when nothing has focus.
    return {focus.isValid() ? focus.column() : -1, m_view->horizontalScrollBar()->value(),
            m_view->verticalScrollBar()->value()};
}

bool TDataGrid::RestoreViewPlace(const TViewPlace& place, int recordIndex)
{
    // The saved column is used only when it exists under the row's parent and is shown; otherwise
    // FocusIndexOf picks the column.
    QModelIndex index = m_rows->IndexOfRecord(recordIndex);
    if (index.isValid() && place.FocusedColumn >= 0 && place.FocusedColumn < m_rows->columnCount(index.parent())
        && !m_header->isSectionHidden(place.FocusedColumn))
        index = index.siblingAtColumn(place.FocusedColumn);
    const bool found = FocusIndexOf(index);
    // After the focus, which scrolls its cell into view.
    m_view->horizontalScrollBar()->setValue(place.HorizontalScroll);
    m_view->verticalScrollBar()->setValue(place.VerticalScroll);
    return found;
}

bool TDataGrid::FocusFirstRow()
{
    return FocusIndexOf(DataRowFrom(QModelIndex(), true));
}

bool TDataGrid::FocusLastRow()
{
    return FocusIndexOf(DataRowFrom(QModelIndex(), false));
}

bool TDataGrid::FocusPriorRow()
{
    const QModelIndex current = FocusIndex();
    // Without a focus, or with no data row further on, the result is false and the focus does not
    // move.
    return current.isValid() && FocusIndexOf(DataRowFrom(current, false));
}

bool TDataGrid::FocusNextRow()
{
    const QModelIndex current = FocusIndex();
    return current.isValid() && FocusIndexOf(DataRowFrom(current, true));
}

bool TDataGrid::IsFirstRowFocused() const
{
    const int record = FocusedRecordIndex();
    // False when nothing is focused, as FocusedRecordIndex is then negative.
    return record >= 0 && m_rows->RecordIndex(DataRowFrom(QModelIndex(), true)) == record;
}

bool TDataGrid::IsLastRowFocused() const
{
    const int record = FocusedRecordIndex();
    return record >= 0 && m_rows->RecordIndex(DataRowFrom(QModelIndex(), false)) == record;
}

// ------------------------------------------------------- sorting and grouping

void TDataGrid::SortByColumn(int columnId, Qt::SortOrder order)
{
    // The indicator is set directly because the view's own sorting is off.
    m_header->setSortIndicator(columnId, order);
    m_rows->sort(columnId, order);
}

int TDataGrid::SortColumnId() const
{
    return m_rows->SortColumn();
}

void TDataGrid::SetGroupByBoxVisible(bool visible)
{
    // Dragging a header section into groups is allowed only while the box is shown.
    m_groupBox->setVisible(visible);
    m_header->SetGroupDragEnabled(visible);
}

bool TDataGrid::GroupByBoxVisible() const
{
    // isHidden reports the box's own flag, so the answer holds even before the grid itself is
    // shown.
    return !m_groupBox->isHidden();
}

void TDataGrid::SetGroupColumns(const QList<int>& columns)
{
    m_rows->SetGroupColumns(columns);
    // The box's size hint can change with the number of group columns, so its layout is asked to
    // recompute.
    m_groupBox->updateGeometry();
    m_groupBox->update();
}

void TDataGrid::GroupByColumn(int columnId, int level)
{
    if (!ColumnById(columnId))
        return;
    // A column already grouped is moved rather than added twice; an out-of-range level appends.
    // Groups [2, 5] with GroupByColumn(5, 0) become [5, 2]; GroupByColumn(7, -1) gives [2, 5, 7].
    QList<int> groups = m_rows->GroupColumns();
    groups.removeAll(columnId);
    if (level < 0 || level > groups.size())
        level = static_cast<int>(groups.size());
    groups.insert(level, columnId);
    SetGroupColumns(groups);
}

void TDataGrid::UngroupColumn(int columnId)
{
    QList<int> groups = m_rows->GroupColumns();
    // Nothing is reset when the column was not grouped.
    if (groups.removeAll(columnId) > 0)
        SetGroupColumns(groups);
}

QList<int> TDataGrid::GroupColumnIds() const
{
    return m_rows->GroupColumns();
}

void TDataGrid::ExpandAllGroups()
{
    m_view->expandAll();
}

void TDataGrid::CollapseAllGroups()
{
    m_view->collapseAll();
}

// -------------------------------------------------------- summaries, footer

void TDataGrid::AddSummary(const TGridSummary& summary)
{
    m_summaries.push_back(summary);
    // The whole list is passed each time, so the row model's summary positions match m_summaries,
    // which FooterText relies on.
    m_rows->SetSummaries(m_summaries);
}

void TDataGrid::SetFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool TDataGrid::FooterVisible() const
{
    return !m_footer->isHidden();
}

QString TDataGrid::FooterText(int columnId) const
{
    // The row model keeps the figures over every row as they change.
    QStringList texts;
    // i is the same position the row model was given, so SummaryValue(i) is this summary's figure.
    for (size_t i = 0; i < m_summaries.size(); ++i) {
        const TGridSummary& summary = m_summaries[i];
        if (summary.Place != TGridSummary::TPlace::Footer || summary.ColumnId != columnId)
            continue;
        // A ratio without a divisor has no value: nothing is shown.
        if (const double value = m_rows->SummaryValue(i); !std::isnan(value))
            texts << FormatFloat(summary.DisplayFormat, value);
    }
    // Several footer summaries on one column are joined with a space; none gives an empty text.
    return texts.join(QLatin1Char(' '));
}

// ------------------------------------------------------------------- updates

void TDataGrid::BeginUpdate()
{
    // Without a source these bracket calls do nothing.
    if (m_source)
        m_source->BeginUpdate();
}

void TDataGrid::EndUpdate()
{
    if (m_source)
        m_source->EndUpdate();
}

void TDataGrid::RefreshData()
{
    if (m_source)
        m_source->ListChanged();
}

void TDataGrid::AfterRowsReset()
{
    // Sections may be new after a reset, so columns are reapplied and remeasured; clearing the
    // closed groups before UpdateGroupView opens every group.
    ApplyAllColumns();
    m_collapsedGroups.clear();
    UpdateGroupView();
    m_footer->update();
    EmitFocusChange();
}

void TDataGrid::BeforeRowsRelayout()
{
    // Closed groups are noted before the relayout so UpdateGroupView can leave them closed
    // afterwards.
    m_collapsedGroups.clear();
    for (const QModelIndex& group : m_rows->GroupIndexes())
        if (!m_view->isExpanded(group))
            m_collapsedGroups << group;
}

void TDataGrid::AfterRowsRelayout()
{
    // Focus and selection moved with their rows; new group rows open, the
    // ones the reader closed stay closed.
    UpdateGroupView();
    // Cleared once used, so a later reset or relayout does not see stale entries.
    m_collapsedGroups.clear();
    m_footer->update();
    EmitFocusChange();
}

void TDataGrid::EmitFocusChange()
{
    // Shared with the currentChanged handler through m_lastFocused, so a reset that leaves the
    // focus on the same record emits nothing.
    const int record = FocusedRecordIndex();
    if (record != m_lastFocused) {
        m_lastFocused = record;
        emit FocusedRecordChanged(record);
    }
}

void TDataGrid::UpdateGroupView()
{
    const QList<QModelIndex> groups = m_rows->GroupIndexes();
    // The tree's expand marks appear only while grouping produces group rows.
    m_view->setRootIsDecorated(!groups.isEmpty());
    // Opened before spanning: the view lays its rows out once, at the first span.
    for (const QModelIndex& group : groups)
        if (!m_collapsedGroups.contains(group))
            m_view->expand(group);
    // Each group row spans all columns, so its caption can use the whole width.
    for (const QModelIndex& group : groups)
        m_view->setFirstColumnSpanned(group.row(), group.parent(), true);
}

// -------------------------------------------------------------------- export

TGridSnapshot TDataGrid::Snapshot() const
{
    std::vector<TSnapshotColumn> columns;
    QStringList footer;
    for (const TGridColumn* column : ColumnsInViewOrder()) {
        // Hidden columns and those past the row model's column count are left out; the rest follow
        // view order.
        if (!column->Visible() || column->ColumnId() >= m_rows->columnCount())
            continue;
        TSnapshotColumn shot;
        shot.Column = column;
        shot.ColumnId = column->ColumnId();
        // simplified folds a multi-line caption into one line with single spaces.
        shot.Caption = column->Caption().simplified();
        shot.Kind = column->Kind();
        shot.DisplayFormat = column->DisplayFormat();
        shot.Width = column->Width();
        columns.push_back(shot);
        // One footer entry per snapshot column, empty when the footer is hidden, so the two lists
        // line up by position.
        footer << (FooterVisible() ? FooterText(column->ColumnId()) : QString());
    }
    return TGridSnapshot(*m_rows, std::move(columns), footer);
}

QTreeView* TDataGrid::View() const
{
    return m_view;
}
