#pragma once

#include <Qt>

// Item roles the grid's row model answers beyond Qt's own.
namespace GridRoles {
enum : int
{
    RecordIndexRole = Qt::UserRole + 1, // the list index of a data row; -1 on a group row
    RawValueRole,                       // the adapter's value (int, double or text)
    IsGroupRole,                        // true on a group row
    GroupLevelRole                      // 0 for the outermost group
};
}
