#pragma once

#include <QString>

class TDataGrid;

// The room/guest and service line grids look alike in the reservation editor
// and the reservations section: the columns of the line adapters, in their
// order and with their kinds, and the captions of those columns.
namespace LineGridColumns {

void AddRoomGuestColumns(TDataGrid& grid);
void AddServiceColumns(TDataGrid& grid);

// For a form's LoadCaptions: the captions, and the money format on the rate
// and total columns (none when empty).
void SetRoomGuestCaptions(TDataGrid& grid, const QString& moneyFormat);
void SetServiceCaptions(TDataGrid& grid, const QString& moneyFormat);

} // namespace LineGridColumns
