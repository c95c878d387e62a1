/*
 * A fixed palette for grid drawing, handed out one colour per function so every grid and form
 * takes the same values. StatusFill maps each listed reservation status to a light fill and gives
 * an invalid QColor for any other value.
 */
#include "widgets/grid/GridColor.h"

#include "records/ReservationDSClasses.h"

namespace GridColor {

QColor EvenRow()
{
    return QColor(0xFF, 0xFF, 0xFF);
}

QColor OddRow()
{
    return QColor(0xF2, 0xF2, 0xF2);
}

QColor Selection()
{
    return QColor(0xD7, 0xD7, 0xFF);
}

QColor GridLine()
{
    return QColor(0xDF, 0xDF, 0xFF);
}

QColor LineGridLine()
{
    // Sharing Selection's value keeps both colours changing together.
    return Selection();
}

QColor GroupRow()
{
    return QColor(0xFF, 0xFF, 0xFF);
}

QColor StatusFill(int status)
{
    // Light tints that keep dark text readable and stay apart from the
    // selection's lavender.
    switch (status) {
    case StatusPending: return QColor(0xFF, 0xEB, 0xB0);
    case StatusConfirmed: return QColor(0xC8, 0xEC, 0xE6);
    case StatusCheckIn: return QColor(0xD6, 0xEF, 0xC2);
    case StatusCheckOut: return QColor(0xE2, 0xE2, 0xE2);
    case StatusNoShow: return QColor(0xF6, 0xD0, 0xD0);
    default: return QColor();
    }
}

QColor StatusText()
{
    return QColor(0x00, 0x00, 0x00);
}

} // namespace GridColor
