/*
 * Recomputes a reservation's derived counts and money from its lines and money inputs.
 * ComputeSubtotal sets the Total that ComputeBalance reads, so it must run first for the balance
 * to be current.
 */
#include "records/ReservationTotals.h"

#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"

void ComputeSubtotal(TReservation& reservation, int nights, const TReservationRoomGuestList& roomGuests,
                     const TReservationServiceList& services)
{
    int adults = 0;
    int children = 0;
    double rates = 0;
    // Example: rates 80 and 100 over 3 nights give RoomTotal (80 + 100) * 3 = 540.
    for (int i = 0; i < roomGuests.Count(); ++i) {
        const TReservationRoomGuest* line = roomGuests.Items(i);
        adults += line->AdultNum();
        children += line->ChildNum();
        rates += line->Rate();
    }
    double serviceTotal = 0;
    for (int i = 0; i < services.Count(); ++i)
        serviceTotal += services.Items(i)->Total();

    reservation.SetDayNum(nights);
    reservation.SetRoomNum(roomGuests.Count());
    reservation.SetAdultNum(adults);
    reservation.SetChildNum(children);
    reservation.SetRoomTotal(rates * nights);
    reservation.SetServiceTotal(serviceTotal);
    reservation.SetTotal(reservation.RoomTotal() + reservation.ServiceTotal());
}

void ComputeBalance(TReservation& reservation)
{
    // Example: Total 600, Discount 50, Tax 30 and Paid 200 give FinalTotal 580 and Balance 380.
    reservation.SetFinalTotal((reservation.Total() - reservation.Discount()) + reservation.Tax());
    reservation.SetBalance(reservation.FinalTotal() - reservation.Paid());
}
