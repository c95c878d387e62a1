/*
 * Turns a grid's row model into rows for export, one at a time. ForEachRow walks the model through
 * VisitRows and refills a single reused row for each visit, either with group text or with one
 * cell per snapshot column. It then hands the row to the caller's visitor. RowCount and HasFooter
 * answer from the model and the footer texts without walking any rows.
 */
#include "widgets/grid/GridSnapshot.h"

#include "widgets/grid/GridRowModel.h"

TGridSnapshot::TGridSnapshot(const TGridRowModel& rows, std::vector<TSnapshotColumn> columns, QStringList footerTexts)
    : m_rows(rows), m_columns(std::move(columns)), m_footerTexts(std::move(footerTexts))
{
}

int TGridSnapshot::RowCount() const
{
    return m_rows.TotalRowCount();
}

bool TGridSnapshot::HasFooter() const
{
    for (const QString& text : m_footerTexts)
        if (!text.isEmpty())
            return true;
    // An empty footer list, or one whose texts are all empty, gives false.
    return false;
}

bool TGridSnapshot::ForEachRow(const std::function<bool(const TSnapshotRow&)>& visit) const
{
    TSnapshotRow row; // reused, so a row costs no allocation once warm
    // Sized once, so Cells[i] always pairs with m_columns[i].
    row.Cells.resize(m_columns.size());
    bool completed = true;
    m_rows.VisitRows([&](int record, int level, const QString& groupText) {
        row.Level = level;
        row.RecordIndex = record;
        row.IsGroup = record < 0;
        row.GroupText = groupText;
        if (!row.IsGroup) {
            for (size_t i = 0; i < m_columns.size(); ++i) {
                const TSnapshotColumn& column = m_columns[i];
                TSnapshotCell& cell = row.Cells[i];
                const QVariant value = m_rows.RawValue(record, column.ColumnId);
                cell.IsFlag = column.Kind == TColumnKind::Check;
                // A null value in a numeric column leaves the cell non-numeric with Number 0.
                cell.IsNumber = value.isValid()
                                && (column.Kind == TColumnKind::Integer || column.Kind == TColumnKind::Money);
                cell.Number = (cell.IsNumber || cell.IsFlag) ? value.toDouble() : 0.0;
                if (cell.IsFlag)
                    cell.Number = value.toInt() == 1 ? 1.0 : 0.0;
                cell.Text = column.Column->DisplayText(value);
            }
        }
        completed = visit(row);
        // Returning the visitor's answer lets a false stop the walk; the same flag becomes
        // ForEachRow's result.
        return completed;
    });
    return completed;
}
