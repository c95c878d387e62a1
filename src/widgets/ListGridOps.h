#pragma once

#include "widgets/grid/DataGrid.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <utility>

// List changes made through the grid that shows the list. Each change runs in
// one grid update bracket, so the grid repaints once, and leaves the focus
// where the user expects it.

// Opens a grid update bracket for its scope, closed also when an exception passes.
class TGridUpdate
{
public:
    explicit TGridUpdate(TDataGrid& grid) : m_grid(grid) { m_grid.BeginUpdate(); }
    ~TGridUpdate() { m_grid.EndUpdate(); }
    TGridUpdate(const TGridUpdate&) = delete;
    TGridUpdate& operator=(const TGridUpdate&) = delete;

private:
    TDataGrid& m_grid;
};

// The list index of the record in the first selected row; -1 when no row is
// selected or the index is not below the list's count.
int SelectedListIndex(const TDataGrid& grid, int listCount);

// Appends the record and focuses its row wherever the current sort puts it.
// Returns its list index.
template <class List>
int AppendAndFocus(TDataGrid& grid, List& list, std::unique_ptr<typename List::Record> record)
{
    int index = -1;
    {
        TGridUpdate update(grid);
        index = list.Add(std::move(record));
    }
    grid.SetFocusedRecordIndex(index);
    return index;
}

// Copies the edited record back into the listed one, has the grid read the
// values again and keeps the row focused (it may have moved in the sort).
template <class List>
void CopyBackAndFocus(TDataGrid& grid, List& list, int index, const typename List::Record& edited)
{
    {
        TGridUpdate update(grid);
        list.Items(index)->CopyFrom(edited);
    }
    grid.RefreshData();
    grid.SetFocusedRecordIndex(index);
}

// Removes and frees the record at index and moves the focus one row up (it
// stays on the first row when it was there); the first row when no row is
// selected afterwards.
template <class List> void RemoveAndFocusPrior(TDataGrid& grid, List& list, int index)
{
    int target = -1;
    {
        TGridUpdate update(grid);
        if (grid.SetFocusedRecordIndex(index) && !grid.IsFirstRowFocused() && grid.FocusPriorRow())
            target = grid.FocusedRecordIndex();
        list.Delete(index);
    }
    if (target > index)
        --target; // the list closed the gap
    if (target >= 0)
        grid.SetFocusedRecordIndex(target);
    if (grid.SelectedRecordIndexes().isEmpty())
        grid.FocusFirstRow();
}

// The editor (a function that shows a record in its dialog and says whether
// it ended with OK) runs on a new record; on OK the record is appended and
// its row focused. Its list index, or -1 when the editor was cancelled.
template <class List, class Edit>
int AddThroughEditor(TDataGrid& grid, List& list, std::unique_ptr<typename List::Record> record, Edit runEditor)
{
    if (!runEditor(*record))
        return -1;
    return AppendAndFocus(grid, list, std::move(record));
}

// The editor runs on a copy of the selected record; on OK the copy goes back
// into the list and its row stays focused. False when no row is selected or
// the editor was cancelled.
template <class List, class Edit> bool EditSelectedThroughEditor(TDataGrid& grid, List& list, Edit runEditor)
{
    const int index = SelectedListIndex(grid, list.Count());
    if (index < 0)
        return false;
    typename List::Record copy;
    copy.CopyFrom(*list.Items(index));
    if (!runEditor(copy))
        return false;
    CopyBackAndFocus(grid, list, index, copy);
    return true;
}

// Removes the selected record once confirm (given its list index: asks the
// user, deletes what is stored) agrees, and moves the focus one row up.
// False when no row is selected or confirm refused.
template <class List, class Confirm> bool RemoveSelected(TDataGrid& grid, List& list, Confirm confirm)
{
    const int index = SelectedListIndex(grid, list.Count());
    if (index < 0 || !confirm(index))
        return false;
    RemoveAndFocusPrior(grid, list, index);
    return true;
}

// Reads the list anew through reload and brings the reader back: the focus on
// the record with the same ID (the first row when it is gone), in the same
// column, at the same scroll place.
template <class List, class Reload> void ReloadKeepingPlace(TDataGrid& grid, List& list, Reload reload)
{
    const TDataGrid::TViewPlace place = grid.ViewPlace();
    const int focused = grid.FocusedRecordIndex();
    const QString id = focused >= 0 && focused < list.Count() ? list.Items(focused)->ID() : QString();
    reload();
    grid.RestoreViewPlace(place, std::max(list.IndexOfID(id), 0));
}
