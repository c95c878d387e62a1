#pragma once

#include "records/GridDataSource.h"
#include "widgets/grid/GridColumn.h"
#include "widgets/grid/GridSnapshot.h"
#include "widgets/grid/GridSummary.h"

#include <QColor>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QPainter;
class QTreeView;
class QModelIndex;
class QItemSelection;
class TGridRowModel;
class TGridHeader;
class TGridFooter;
class TGroupByBox;
class TGridDelegate;

// Gives a cell its own look before it is drawn: font, colours, background.
// recordIndex is the list index of the row; columnId the adapter's column.
using TCustomDrawCell = std::function<void(int recordIndex, int columnId, QStyleOptionViewItem& option)>;
// Draws a header section in place of the standard look; false leaves the
// section to the standard look.
using THeaderPainter = std::function<bool(QPainter* painter, const QRect& rect, int columnId)>;

// The one grid of the program: a read-only view over a TGridDataSource.
// Forms declare the columns; the user sorts by clicking a header, groups by
// dragging a header into the group-by box, and reads counts and sums in the
// footer and the group rows. Every record index it reports is the list index,
// however the rows are sorted or grouped.
class TDataGrid : public QWidget
{
    Q_OBJECT

public:
    enum class TSelectionMode
    {
        SingleRow, // one whole row at a time
        MultiBlock // several rows and a rectangular block of cells
    };

    explicit TDataGrid(QWidget* parent = nullptr);
    ~TDataGrid() override;

    // The adapter stays the caller's; attach it after declaring the columns
    // or before, as the form likes.
    void SetDataSource(TGridDataSource* source);
    TGridDataSource* DataSource() const;

    // Columns ---------------------------------------------------------------
    TGridColumn* AddColumn(const QString& name, int columnId, const QString& caption,
                           TColumnKind kind = TColumnKind::Text, const QString& displayFormat = QString());
    QList<TGridColumn*> Columns() const;            // in declaration order
    QList<TGridColumn*> ColumnsInViewOrder() const; // visible and hidden, as the header orders them
    TGridColumn* ColumnById(int columnId) const;
    TGridColumn* Column(const QString& name) const;
    // Stretch the visible columns to fill the grid's width, in proportion,
    // never narrower than their header and content: wider columns than the
    // grid scroll sideways.
    void SetColumnAutoWidth(bool on);
    // Every column back to the width that fits its header and content, and
    // to its declared place; the header's pop-up menu offers it as
    // "Reset columns" ("ResetColumnsAction").
    void ResetColumns();
    // Measures the columns again and sizes those whose width was not chosen.
    void RefitColumns();
    QAction* ResetColumnsAction() const { return m_resetColumnsAction; }

    // Look -------------------------------------------------------------------
    void SetRowHeight(int pixels);
    int RowHeight() const { return m_rowHeight; }
    void SetHeaderHeight(int pixels);
    // Every grid starts with the standard GridColor set.
    void SetColors(const QColor& evenRow, const QColor& oddRow, const QColor& selection, const QColor& gridLine);
    QColor GridLineColor() const { return m_gridLineColor; }
    void SetCustomDrawCell(TCustomDrawCell hook);
    const TCustomDrawCell& CustomDrawCell() const { return m_customDraw; }
    void SetHeaderPainter(THeaderPainter painter);
    const THeaderPainter& HeaderPainter() const { return m_headerPainter; }

    // Selection and focus -----------------------------------------------------
    void SetSelectionMode(TSelectionMode mode);
    TSelectionMode SelectionMode() const { return m_selectionMode; }
    int RecordCount() const;
    int FocusedRecordIndex() const; // -1 when no data row has the focus
    // Focuses and selects the row of a record; false when there is none.
    bool SetFocusedRecordIndex(int recordIndex);
    QList<int> SelectedRecordIndexes() const; // in selection order, each once
    QList<int> SelectedColumnIds() const;     // in column (view) order
    // Moves along the data rows as shown; false at the end.
    bool FocusFirstRow();
    bool FocusLastRow();
    bool FocusPriorRow();
    bool FocusNextRow();
    bool IsFirstRowFocused() const;
    bool IsLastRowFocused() const;

    // Where the reader is: the focused column and the scroll position, to come
    // back to after the rows were read anew.
    struct TViewPlace
    {
        int FocusedColumn = -1;
        int HorizontalScroll = 0;
        int VerticalScroll = 0;
    };
    TViewPlace ViewPlace() const;
    // Focuses the record in the remembered column and scrolls back; false
    // (the scroll position still restored) when the record is not there.
    bool RestoreViewPlace(const TViewPlace& place, int recordIndex);

    // Sorting and grouping ----------------------------------------------------
    void SortByColumn(int columnId, Qt::SortOrder order = Qt::AscendingOrder);
    int SortColumnId() const;
    void SetGroupByBoxVisible(bool visible);
    bool GroupByBoxVisible() const;
    // level -1 appends an innermost level.
    void GroupByColumn(int columnId, int level = -1);
    void UngroupColumn(int columnId);
    QList<int> GroupColumnIds() const;
    void ExpandAllGroups();
    void CollapseAllGroups();

    // Summaries and footer ----------------------------------------------------
    void AddSummary(const TGridSummary& summary);
    void SetFooterVisible(bool visible);
    bool FooterVisible() const;
    // The text under a column: its footer summaries, joined by a blank.
    QString FooterText(int columnId) const;

    // Updates -----------------------------------------------------------------
    // Any number of list changes inside the bracket repaint once.
    void BeginUpdate();
    void EndUpdate();
    // Reads every value again (after records changed in place).
    void RefreshData();

    TGridSnapshot Snapshot() const;

    QTreeView* View() const;
    TGridRowModel* RowModel() const { return m_rows; }

signals:
    void FocusedRecordChanged(int recordIndex);
    void RecordDoubleClicked(int recordIndex);
    void SelectionChanged();

private:
    friend class TGroupByBox;
    friend class TGridFooter;

    void ApplyColumn(TGridColumn* column);
    void ApplyAllColumns();
    void ApplySelectionMode();
    void AfterRowsReset();
    void BeforeRowsRelayout();
    void AfterRowsRelayout();
    void EmitFocusChange();
    void OnSectionResized(int logical, int oldSize, int newSize);
    void FitColumns();
    // Every column's content width, or only the one given.
    void MeasureColumns(TGridColumn* only = nullptr);
    // The columns in the order the form declared them.
    void ArrangeDeclaredOrder();
    void ShowHeaderMenu(const QPoint& pos);
    void UpdateGroupView();
    QModelIndex FocusIndex() const;
    bool FocusIndexOf(const QModelIndex& index);
    QModelIndex DataRowFrom(QModelIndex index, bool down) const;
    void SetGroupColumns(const QList<int>& columns);

    TGridRowModel* m_rows = nullptr;
    QPointer<TGridDataSource> m_source;
    QTreeView* m_view = nullptr;
    TGridHeader* m_header = nullptr;
    TGridFooter* m_footer = nullptr;
    TGroupByBox* m_groupBox = nullptr;
    TGridDelegate* m_delegate = nullptr;
    QObject* m_resizeFilter = nullptr;
    QList<TGridColumn*> m_columns;
    std::vector<TGridSummary> m_summaries;
    TCustomDrawCell m_customDraw;
    THeaderPainter m_headerPainter;
    TSelectionMode m_selectionMode = TSelectionMode::SingleRow;
    int m_rowHeight = 22;
    QColor m_gridLineColor;
    bool m_autoWidth = false;
    bool m_fitting = false;
    bool m_applying = false; // the grid itself resizes a header section
    bool m_arranged = false; // the header took the declared order once
    QAction* m_resetColumnsAction = nullptr;
    // The groups the reader closed, kept closed across a re-sort or regrouping.
    QList<QPersistentModelIndex> m_collapsedGroups;
    int m_lastFocused = -1;
};
