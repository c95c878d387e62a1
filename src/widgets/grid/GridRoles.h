#pragma once

#include "records/GridDataSource.h"

#include <Qt>

// Item roles the grid's row model answers beyond Qt's own.
namespace GridRoles {
enum : int
{
    RawValueRole = GridRawValueRole, // the adapter's value (int, double or text), as its source hands it out
    RecordIndexRole,                 // the list index of a data row; -1 on a group row
    IsGroupRole,                     // true on a group row
    GroupLevelRole                   // 0 for the outermost group
};
}
