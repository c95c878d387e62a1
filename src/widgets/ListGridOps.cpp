/*
 * Maps the grid's first selected record to a list index, refusing indexes past the list's end.
 */
#include "widgets/ListGridOps.h"

int SelectedListIndex(const TDataGrid& grid, int listCount)
{
    const QList<int> selected = grid.SelectedRecordIndexes();
    if (selected.isEmpty())
        return -1;
    const int index = selected.first();
    return index < listCount ? index : -1;
}
