#pragma once

class TReservation;
class TReservationRoomGuestList;
class TReservationServiceList;

// The derived values of a reservation, as the reservation editor keeps them
// current after every change of its stay, lines or money inputs. No amount is
// rounded or checked: negative discounts, taxes, payments and balances are
// kept as they come.

// From the nights of the stay and the lines: DayNum := nights, RoomNum := the
// number of room/guest lines, AdultNum and ChildNum := the lines' sums,
// RoomTotal := the lines' nightly rates times the nights, ServiceTotal := the
// service lines' stored totals, Total := RoomTotal + ServiceTotal.
void ComputeSubtotal(TReservation& reservation, int nights, const TReservationRoomGuestList& roomGuests,
                     const TReservationServiceList& services);

// From Total, Discount, Tax and Paid (discount and tax plain amounts, not
// rates): FinalTotal := (Total - Discount) + Tax, Balance := FinalTotal - Paid.
void ComputeBalance(TReservation& reservation);
