#pragma once

#include "widgets/grid/GridColumn.h"

#include <QStringList>
#include <functional>
#include <vector>

class TGridRowModel;

struct TSnapshotColumn
{
    const TGridColumn* Column = nullptr;
    int ColumnId = -1;
    QString Caption; // on one line
    TColumnKind Kind = TColumnKind::Text;
    QString DisplayFormat;
    int Width = 64;
};

struct TSnapshotCell
{
    QString Text;      // as the grid shows it
    double Number = 0; // the value of a numeric or check cell
    bool IsNumber = false;
    bool IsFlag = false; // a check-box cell: Number is 0 or 1
};

struct TSnapshotRow
{
    bool IsGroup = false;
    int Level = 0;         // group depth; data rows sit one below the innermost group
    int RecordIndex = -1;  // the list index of a data row
    QString GroupText;     // a group row's value, count and summaries
    std::vector<TSnapshotCell> Cells; // data rows: one per snapshot column
};

// Every row of a grid for export: its visible columns in view order, its
// group rows expanded whatever the screen shows, and its footer. Rows are
// produced one at a time, so a writer can stream any number of them. The
// grid must outlive the snapshot and stay unchanged while it is read.
class TGridSnapshot
{
public:
    TGridSnapshot(const TGridRowModel& rows, std::vector<TSnapshotColumn> columns, QStringList footerTexts);

    const std::vector<TSnapshotColumn>& Columns() const { return m_columns; }
    int RowCount() const; // group rows plus data rows

    // Calls visit for every row in order; visit returns false to stop.
    // Returns false when stopped.
    bool ForEachRow(const std::function<bool(const TSnapshotRow&)>& visit) const;

    // One text per column, empty under columns without a footer summary.
    bool HasFooter() const;
    const QStringList& FooterTexts() const { return m_footerTexts; }

private:
    const TGridRowModel& m_rows;
    std::vector<TSnapshotColumn> m_columns;
    QStringList m_footerTexts;
};
