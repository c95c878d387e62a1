#pragma once

#include <QColor>

// Every colour a grid is drawn with, named once. Grids start with the
// standard set; a form that wants another look passes these to SetColors.
namespace GridColor {

QColor EvenRow();
QColor OddRow();
QColor Selection(); // drawn with the window-text colour, focused or not
QColor GridLine();
// The reservation editor's line grids draw their lines in the selection's
// lavender.
QColor LineGridLine();
QColor GroupRow(); // bold text on it

// The fill of a booked night in the occupancy chart, one calm colour per
// reservation status; invalid for a free night (-1) and for any status
// holding no room.
QColor StatusFill(int status);
// The text on a status fill: the fills are light, whatever the theme.
QColor StatusText();

} // namespace GridColor
