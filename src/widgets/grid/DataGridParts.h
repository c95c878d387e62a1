#pragma once

// The pieces TDataGrid is assembled from; nothing outside the grid uses them.

#include <QHeaderView>
#include <QPoint>
#include <QStyledItemDelegate>
#include <QWidget>

class TDataGrid;

// Mime types of the two drags that group and ungroup.
inline const QString kColumnDragMime = QStringLiteral("application/x-kavrel-grid-column");
inline const QString kGroupDragMime = QStringLiteral("application/x-kavrel-grid-group");

// Draws cells: the form's custom look, grid lines, a fixed row height, and a
// hint with the whole text when a cell's text does not fit.
class TGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TGridDelegate(TDataGrid& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Whether the cell's text is cut off at the given width.
    bool TextFits(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TDataGrid& m_grid;
};

// The column header: click sorts, a sideways drag moves a column, a drag down
// out of the header carries the column to the group-by box; dropping a group
// back on it ungroups.
class TGridHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TGridHeader(TDataGrid& grid);

    void SetFixedHeight(int pixels);
    void SetGroupDragEnabled(bool on) { m_groupDragEnabled = on; }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool AcceptsDrop(const QDropEvent* event) const;

    TDataGrid& m_grid;
    int m_fixedHeight = 0;
    bool m_groupDragEnabled = false;
    int m_pressedSection = -1;
    QPoint m_pressPos;
    bool m_sidewaysMove = false;
    bool m_swallowRelease = false;
};

// The band above the rows that holds the grouping columns, outermost first.
class TGroupByBox : public QWidget
{
    Q_OBJECT

public:
    explicit TGroupByBox(TDataGrid& grid);

    QSize sizeHint() const override;
    // The level a drop at x would take.
    int LevelAt(int x) const;
    QRect ChipRect(int level) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Accepts(const QDropEvent* event) const;
    int ChipAt(const QPoint& pos) const;

    TDataGrid& m_grid;
    int m_pressedChip = -1;
    QPoint m_pressPos;
};

// The footer band: one cell under each visible column with its summaries,
// following the header's sizes, order and horizontal scroll.
class TGridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit TGridFooter(TDataGrid& grid);

    QSize sizeHint() const override;
    // Where the cell under a column is drawn, in footer coordinates.
    QRect CellRect(int columnId) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TDataGrid& m_grid;
};
