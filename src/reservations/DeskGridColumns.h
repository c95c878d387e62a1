#pragma once

#include "records/ReservationDSClasses.h"

#include <QString>
#include <initializer_list>

class TDataGrid;

// The reservation grids of the front desk (its day's lists, the bookings
// found) and of the editor's guest history share the desk adapter's columns:
// each declared once here, with its name, kind and caption.
namespace DeskGridColumns {

// Adds the columns given, in that order; money columns take moneyFormat.
void Add(TDataGrid& grid, std::initializer_list<EDeskColumn> columns, const QString& moneyFormat);

} // namespace DeskGridColumns
