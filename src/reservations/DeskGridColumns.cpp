/*
 * Maps each desk column id to its grid name, English caption and kind, and adds the requested
 * columns to a grid in the order given. Captions are translated in the "DeskGridColumns" context,
 * and only money columns receive the format that is passed in.
 */
#include "reservations/DeskGridColumns.h"

#include "widgets/grid/DataGrid.h"

#include <QCoreApplication>

namespace DeskGridColumns {

namespace {

struct TColumn
{
    const char* Name;
    const char* Caption;
    TColumnKind Kind;
};

// The switch has no default branch. An id outside the listed cases falls through to an entry with
// an empty name and caption, of kind Text.
TColumn ColumnOf(EDeskColumn column)
{
    using C = EDeskColumn;
    using K = TColumnKind;
    switch (column) {
    case C::Code: return {"colCode", "Code", K::Text};
    case C::Guest: return {"colGuest", "Guest", K::Text};
    case C::CheckInDate: return {"colCheckInDate", "Check In", K::Date};
    case C::CheckOutDate: return {"colCheckOutDate", "Check Out", K::Date};
    case C::RoomNum: return {"colRoomNum", "Rooms", K::Integer};
    case C::DayNum: return {"colDayNum", "Nights", K::Integer};
    case C::AdultNum: return {"colAdultNum", "Adults", K::Integer};
    case C::ChildNum: return {"colChildNum", "Children", K::Integer};
    case C::Status: return {"colStatus", "Status", K::Text};
    case C::Total: return {"colTotal", "Total", K::Money};
    case C::Paid: return {"colPaid", "Paid", K::Money};
    case C::Balance: return {"colBalance", "Balance", K::Money};
    case C::Phone: return {"colPhone", "Phone", K::Text};
    case C::Email: return {"colEmail", "Email", K::Text};
    case C::BookTime: return {"colBookTime", "Book Time", K::Date};
    }
    return {"", "", K::Text};
}

} // namespace

void Add(TDataGrid& grid, std::initializer_list<EDeskColumn> columns, const QString& moneyFormat)
{
    for (EDeskColumn id : columns) {
        const TColumn column = ColumnOf(id);
        // Every other kind gets an empty format string.
        grid.AddColumn(QLatin1String(column.Name), ColumnId(id),
                       QCoreApplication::translate("DeskGridColumns", column.Caption), column.Kind,
                       column.Kind == TColumnKind::Money ? moneyFormat : QString());
    }
}

} // namespace DeskGridColumns
