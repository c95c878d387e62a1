#pragma once

#include <QDate>
#include <QString>
#include <stdexcept>

class TFrameManager;

// A change of one room line of a reservation made on the occupancy chart: the
// line that holds FromRoomID goes to ToRoomID, and the reservation's stay
// becomes CheckIn to CheckOut (for all its rooms, as dates belong to the
// reservation).
struct TStayMove
{
    QString ReservationID;
    QString FromRoomID;
    QString ToRoomID;
    QDate CheckIn;
    QDate CheckOut;
};

// What a move did: the move that puts it back, and the reservation's stamp
// right after it (an undo is refused once another save changed it).
struct TStayMoveDone
{
    TStayMove Undo;
    QString UpdateTime;
};

// Saves a move in one transaction through the data manager (header dates,
// the line's room, the nights, the totals), logged as a move. Throws
// EStayMoveRefused with a message for the user when the reservation is gone,
// was changed since expectedUpdateTime (when given), or a night would be
// added before today; a night taken by another stay fails as the save does
// ("Room ... is already booked ..."), writing nothing.
TStayMoveDone MoveStay(TFrameManager& frameManager, const TStayMove& move, const QString& expectedUpdateTime = {});

class EStayMoveRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The dates of a stay as the question names them: "16–18 Dec", "30 Nov – 2 Dec",
// "30 Dec 2026 – 2 Jan 2027".
QString StayDatesText(const QDate& checkIn, const QDate& checkOut);
