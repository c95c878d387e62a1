/*
 * Moves one room line of a reservation and resets the stay dates. The move is refused, with a
 * translated message, when the reservation is gone, was saved since the given stamp, has no
 * nights, or would book a past night it did not already hold. Otherwise the line takes the new
 * room, the totals are recomputed over the new nights, and everything is saved as one Moved
 * change. The result is the reverse move with the new stamp, ready to undo. StayDatesText shortens
 * a date range to the parts that differ.
 */
#include "reservations/StayMove.h"

#include "core/Clock.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "records/ReservationChangeDSClasses.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "records/ReservationTotals.h"
#include "records/RoomDSClasses.h"

#include <QCoreApplication>
#include <QObject>

namespace {

// Translates under the "TStayMove" context, since a free function has no class of its own to
// supply one.
QString Tr(const char* text)
{
    return QCoreApplication::translate("TStayMove", text);
}

} // namespace

TStayMoveDone MoveStay(TFrameManager& frameManager, const TStayMove& move, const QString& expectedUpdateTime)
{
    TReservation reservation;
    if (!frameManager.GetReservation(reservation, move.ReservationID))
        throw EStayMoveRefused(Tr("The reservation was deleted at another desk.").toStdString());
    // An empty stamp skips this check; an undo passes the stamp returned by the earlier move.
    if (!expectedUpdateTime.isEmpty() && reservation.UpdateTime() != expectedUpdateTime)
        throw EStayMoveRefused(
            Tr("The reservation was changed since the move, so the move is not undone.").toStdString());
    // Zero nights, such as a CheckIn equal to CheckOut, is refused here before anything is loaded.
    if (!move.CheckIn.isValid() || move.CheckOut <= move.CheckIn)
        throw EStayMoveRefused(Tr("A stay needs at least one night.").toStdString());

    TReservationRoomGuestList lines;
    frameManager.GetReservationRoomGuests(lines, move.ReservationID);
    TReservationRoomGuest* moved = nullptr;
    // Takes the first line that holds FromRoomID.
    for (int i = 0; i < lines.Count() && !moved; ++i)
        if (lines.Items(i)->RoomID() == move.FromRoomID)
            moved = lines.Items(i);
    if (!moved)
        throw EStayMoveRefused(Tr("The room of this stay was changed at another desk.").toStdString());

    // The header keeps its dates as SQL text; only the date part matters for counting nights.
    const QDate oldIn = tmStr::SqlTextToDateTime(reservation.CheckInDate()).date();
    const QDate oldOut = tmStr::SqlTextToDateTime(reservation.CheckOutDate()).date();
    const bool roomChanges = move.ToRoomID != move.FromRoomID;
    // A night the move adds may not lie in the past; the nights the guest
    // already had stay as they are.
    const QDate today = ClockToday();
    // Only nights before today are checked. With today the 10th and an old stay of the 8th to the
    // 12th in the same room, a new stay of the 8th to the 14th passes (the 8th and 9th were held),
    // while the 6th to the 12th fails on the 6th.
    for (QDate night = move.CheckIn; night < move.CheckOut && night < today; night = night.addDays(1)) {
        // When the room changes, every past night counts as newly added, so a move to another room
        // must start today or later.
        const bool hadIt = !roomChanges && night >= oldIn && night < oldOut;
        if (!hadIt)
            throw EStayMoveRefused(Tr("The night of %1 is past: a stay is not moved onto it.")
                                       .arg(tmStr::DateToSqlText(night))
                                       .toStdString());
    }

    if (roomChanges) {
        TRoomList rooms;
        // An unfiltered list of every room, used here only to find the target by ID.
        frameManager.GetRooms(rooms, QString(), QString(), QDate(), QDate(), nullptr);
        const TRoom* target = nullptr;
        for (int i = 0; i < rooms.Count() && !target; ++i)
            if (rooms.Items(i)->ID() == move.ToRoomID)
                target = rooms.Items(i);
        if (!target)
            throw EStayMoveRefused(Tr("The room was deleted at another desk.").toStdString());
        // Only the room identity and type are copied onto the line.
        moved->SetRoomID(target->ID());
        moved->SetRoom(target->Name());
        moved->SetRoomTypeID(target->RoomTypeID());
        moved->SetRoomType(target->RoomType());
        // The agreed rate goes with the guest.
    }
    TReservationServiceList services;
    // Loads the services because the subtotal covers them as well as the room lines.
    frameManager.GetReservationServices(services, move.ReservationID);
    reservation.SetCheckInDate(tmStr::DateToSqlText(move.CheckIn));
    reservation.SetCheckOutDate(tmStr::DateToSqlText(move.CheckOut));
    // Nights are the day count between the dates: 16 to 18 Dec gives 2.
    ComputeSubtotal(reservation, static_cast<int>(move.CheckIn.daysTo(move.CheckOut)), lines, services);
    ComputeBalance(reservation);
    frameManager.SaveReservationWithLines(reservation, lines, services, ReservationChangeKind::Moved);

    TStayMoveDone done;
    // The undo swaps the rooms back and restores the dates the header had before the move.
    done.Undo = {move.ReservationID, move.ToRoomID, move.FromRoomID, oldIn, oldOut};
    // Read after the save, so an undo can pass it as expectedUpdateTime.
    done.UpdateTime = reservation.UpdateTime();
    return done;
}

QString StayDatesText(const QDate& checkIn, const QDate& checkOut)
{
    const QString dash = QStringLiteral("\u2013");
    // Different years show both full dates.
    if (checkIn.year() != checkOut.year())
        return checkIn.toString(QStringLiteral("d MMM yyyy")) + QLatin1Char(' ') + dash + QLatin1Char(' ') +
               checkOut.toString(QStringLiteral("d MMM yyyy"));
    // Same year but different months drops the year, for example "3 Mar – 5 Apr".
    if (checkIn.month() != checkOut.month())
        return checkIn.toString(QStringLiteral("d MMM")) + QLatin1Char(' ') + dash + QLatin1Char(' ') +
               checkOut.toString(QStringLiteral("d MMM"));
    // Same month and year: only the first day number goes before the dash, with no spaces around
    // it.
    return QString::number(checkIn.day()) + dash + checkOut.toString(QStringLiteral("d MMM"));
}
