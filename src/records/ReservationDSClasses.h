#pragma once

#include "records/GridDataSource.h"
#include "records/RecordFields.h"
#include "records/RecordList.h"
#include "records/RecordProperty.h"

#include <QString>
#include <QStringList>

// Reservation status codes.
enum EReservationStatus {
    StatusPending = 0,
    StatusConfirmed = 1,
    StatusCheckIn = 2,
    StatusCheckOut = 3,
    StatusNoShow = 4,
    StatusCancel = 5, // holds no room nights
};

// "Pending", "Confirmed", "Check In", "Check Out", "No Show", "Cancel", in code order.
const QStringList& ReservationStatusNames();
// The status text, or empty text for a code outside 0 to 5.
QString ReservationStatusText(int status);

// One booking (table Reservation). The derived values (nights, counts, money)
// are plain stored values: the reservation editor computes them.
class TReservation
{
    KAVREL_PROPERTY(QString, ID)
    KAVREL_PROPERTY(QString, Code)
    KAVREL_PROPERTY(int, Status)
    KAVREL_PROPERTY(QString, CheckInDate)
    KAVREL_PROPERTY(QString, CheckOutDate)
    KAVREL_PROPERTY(int, DayNum)
    KAVREL_PROPERTY(int, RoomNum)
    KAVREL_PROPERTY(int, AdultNum)
    KAVREL_PROPERTY(int, ChildNum)
    KAVREL_PROPERTY(int, HasCar)
    KAVREL_PROPERTY(QString, GuestTitle)
    KAVREL_PROPERTY(QString, FirstName)
    KAVREL_PROPERTY(QString, MiddleName)
    KAVREL_PROPERTY(QString, LastName)
    KAVREL_PROPERTY(QString, CompanyName)
    KAVREL_PROPERTY(QString, HouseNo)
    KAVREL_PROPERTY(QString, Address1)
    KAVREL_PROPERTY(QString, Address2)
    KAVREL_PROPERTY(QString, City)
    KAVREL_PROPERTY(QString, Country)
    KAVREL_PROPERTY(QString, PostCode)
    KAVREL_PROPERTY(QString, Phone)
    KAVREL_PROPERTY(QString, Email)
    KAVREL_PROPERTY(QString, PayMethodID)
    KAVREL_PROPERTY(QString, PayMethod)
    KAVREL_PROPERTY(QString, NameOnCard)
    KAVREL_PROPERTY(QString, CardNo)
    KAVREL_PROPERTY(QString, SecurityCode)
    KAVREL_PROPERTY(int, ExpireYear)
    KAVREL_PROPERTY(int, ExpireMonth)
    KAVREL_PROPERTY(QString, ReferNo)
    KAVREL_PROPERTY(double, RoomTotal)
    KAVREL_PROPERTY(double, ServiceTotal)
    KAVREL_PROPERTY(double, Total)
    KAVREL_PROPERTY(double, Discount)
    KAVREL_PROPERTY(double, Tax)
    KAVREL_PROPERTY(double, FinalTotal)
    KAVREL_PROPERTY(double, Paid)
    KAVREL_PROPERTY(double, Balance)
    KAVREL_PROPERTY(QString, InvoiceNo)
    KAVREL_PROPERTY(QString, SpecialDetails)
    KAVREL_PROPERTY(QString, BookTime)
    KAVREL_PROPERTY(QString, UpdateTime)
    KAVREL_PROPERTY(int, IsDelete)

public:
    void CopyFrom(const TReservation& source) { *this = source; }
    void LoadFromDataSet(const QSqlRecord& row) { LoadFields(*this, row); }
    static constexpr const char* TableName = "Reservation";
    static const TFieldList<TReservation>& Fields();
};

class TReservationList : public TRecordList<TReservation>
{
};

// Reservations grid: colCode, colStatus (text), colCheckInDate,
// colCheckOutDate, colDayNum, colRoomNum, colAdultNum, colChildNum,
// colHasCar ("Yes"/"No"), colGuestTitle, colCompanyName, colPhone,
// colEmail, colTotal (FinalTotal), colBookTime, colGuestName (title, first
// and last name).
enum class EReservationColumn {
    Code,
    Status,
    CheckInDate,
    CheckOutDate,
    DayNum,
    RoomNum,
    AdultNum,
    ChildNum,
    HasCar,
    GuestTitle,
    CompanyName,
    Phone,
    Email,
    Total,
    BookTime,
    GuestName,
};

class TReservationDataSource : public TListDataSource<TReservationList>
{
public:
    explicit TReservationDataSource(TReservationList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};

// The front desk's grids (arrivals, departures, in house, found bookings,
// guest history): colCode, colGuest (first and last name), colCheckInDate,
// colCheckOutDate, colRoomNum, colDayNum, colAdultNum, colChildNum,
// colStatus (text), colTotal (FinalTotal), colPaid, colBalance, colPhone,
// colEmail, colBookTime.
enum class EDeskColumn {
    Code,
    Guest,
    CheckInDate,
    CheckOutDate,
    RoomNum,
    DayNum,
    AdultNum,
    ChildNum,
    Status,
    Total,
    Paid,
    Balance,
    Phone,
    Email,
    BookTime,
};

// "First Last", either part left out when empty.
QString GuestNameOf(const TReservation& reservation);
// "Title First Last", each part left out when empty.
QString GuestFullNameOf(const TReservation& reservation);

// What finding a booking looks through, kept by the data manager with every
// save: the code, "first last", the company, the email and the phone without
// spaces, each case-folded, joined by "|".
QString ReservationSearchKey(const QString& code, const QString& firstName, const QString& lastName,
                             const QString& company, const QString& email, const QString& phone);
QString ReservationSearchKey(const TReservation& reservation);
// What a key must hold to match a text a desk looks for: the text
// case-folded, and, when it holds spaces, the same without them (phone
// numbers are kept without). Empty for a blank text.
QStringList ReservationSearchTexts(const QString& text);

class TDeskDataSource : public TListDataSource<TReservationList>
{
public:
    explicit TDeskDataSource(TReservationList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
