/*
 * Holds the reservation status names, the field table of TReservation, and the grid sources and
 * helpers that show reservations and build their search text. A status value is an index into
 * ReservationStatusNames, and the grids read it through ReservationStatusText, so an out-of-range
 * status shows as a blank cell. TReservationDataSource and TDeskDataSource read rows of a
 * TReservationList, each through its own column enum. ReservationSearchKey builds one case-folded
 * key per reservation, and ReservationSearchTexts prepares typed text in the same form.
 */
#include "records/ReservationDSClasses.h"

const QStringList& ReservationStatusNames()
{
    // The index is the status value: 0 is "Pending" and 5 is "Cancel".
    static const QStringList names = {
        QStringLiteral("Pending"),   QStringLiteral("Confirmed"), QStringLiteral("Check In"),
        QStringLiteral("Check Out"), QStringLiteral("No Show"),   QStringLiteral("Cancel"),
    };
    return names;
}

QString ReservationStatusText(int status)
{
    const QStringList& names = ReservationStatusNames();
    // A negative or too-large status gives empty text, which both grids turn into a null cell.
    return status >= 0 && status < names.size() ? names.at(status) : QString();
}

const TFieldList<TReservation>& TReservation::Fields()
{
    using R = TReservation;
    // This order is the order in which the change log lists header columns; the three DateTime
    // fields are rewritten in one format before they are compared and logged.
    static const TFieldList<R> fields = {
        {"ID", &R::m_ID},
        {"Code", &R::m_Code},
        {"Status", &R::m_Status},
        {"CheckInDate", &R::m_CheckInDate, EDateKind::DateTime},
        {"CheckOutDate", &R::m_CheckOutDate, EDateKind::DateTime},
        {"DayNum", &R::m_DayNum},
        {"RoomNum", &R::m_RoomNum},
        {"AdultNum", &R::m_AdultNum},
        {"ChildNum", &R::m_ChildNum},
        {"HasCar", &R::m_HasCar},
        {"GuestTitle", &R::m_GuestTitle},
        {"FirstName", &R::m_FirstName},
        {"MiddleName", &R::m_MiddleName},
        {"LastName", &R::m_LastName},
        {"CompanyName", &R::m_CompanyName},
        {"HouseNo", &R::m_HouseNo},
        {"Address1", &R::m_Address1},
        {"Address2", &R::m_Address2},
        {"City", &R::m_City},
        {"Country", &R::m_Country},
        {"PostCode", &R::m_PostCode},
        {"Phone", &R::m_Phone},
        {"Email", &R::m_Email},
        {"PayMethodID", &R::m_PayMethodID},
        {"PayMethod", &R::m_PayMethod},
        {"NameOnCard", &R::m_NameOnCard},
        {"CardNo", &R::m_CardNo},
        {"SecurityCode", &R::m_SecurityCode},
        {"ExpireYear", &R::m_ExpireYear},
        {"ExpireMonth", &R::m_ExpireMonth},
        {"ReferNo", &R::m_ReferNo},
        {"RoomTotal", &R::m_RoomTotal},
        {"ServiceTotal", &R::m_ServiceTotal},
        {"Total", &R::m_Total},
        {"Discount", &R::m_Discount},
        {"Tax", &R::m_Tax},
        {"FinalTotal", &R::m_FinalTotal},
        {"Paid", &R::m_Paid},
        {"Balance", &R::m_Balance},
        {"InvoiceNo", &R::m_InvoiceNo},
        {"SpecialDetails", &R::m_SpecialDetails},
        {"BookTime", &R::m_BookTime, EDateKind::DateTime},
        {"UpdateTime", &R::m_UpdateTime, EDateKind::DateTime},
        {"IsDelete", &R::m_IsDelete},
    };
    return fields;
}

// The column count is GuestName plus one, so GuestName must stay the last EReservationColumn.
TReservationDataSource::TReservationDataSource(TReservationList& list, QObject* parent)
    : TListDataSource(list, ColumnId(EReservationColumn::GuestName) + 1, parent)
{
}

QVariant TReservationDataSource::CellValue(int row, int columnId) const
{
    const TReservation* r = SourceList().Items(row);
    using C = EReservationColumn;
    switch (static_cast<C>(columnId)) {
    case C::Code: return r->Code();
    case C::Status: {
        const QString status = ReservationStatusText(r->Status());
        return status.isEmpty() ? QVariant() : QVariant(status);
    }
    case C::CheckInDate: return r->CheckInDate();
    case C::CheckOutDate: return r->CheckOutDate();
    case C::DayNum: return r->DayNum();
    case C::RoomNum: return r->RoomNum();
    case C::AdultNum: return r->AdultNum();
    case C::ChildNum: return r->ChildNum();
    case C::HasCar: return r->HasCar() == 1 ? QStringLiteral("Yes") : QStringLiteral("No");
    case C::GuestTitle: return r->GuestTitle();
    case C::CompanyName: return r->CompanyName();
    case C::Phone: return r->Phone();
    case C::Email: return r->Email();
    // The Total column shows FinalTotal, not the Total field.
    case C::Total: return r->FinalTotal();
    case C::BookTime: return r->BookTime();
    case C::GuestName: return GuestFullNameOf(*r);
    default: return QVariant();
    }
}

QString GuestNameOf(const TReservation& reservation)
{
    // Only the first and last names are used, each trimmed; an empty part is skipped, so no stray
    // space appears.
    QStringList parts;
    for (const QString& part : {reservation.FirstName().trimmed(), reservation.LastName().trimmed()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

QString ReservationSearchKey(const QString& code, const QString& firstName, const QString& lastName,
                             const QString& company, const QString& email, const QString& phone)
{
    // Code "R1", names "Ann" and "Lee", a blank company and email, and phone "0161 555" give
    // "r1|ann lee|||0161555"; two blank names give an empty field.
    QString name = firstName.trimmed() + QLatin1Char(' ') + lastName.trimmed();
    QString digits = phone;
    digits.remove(QLatin1Char(' '));
    return QStringList{code.trimmed(), name.trimmed(), company.trimmed(), email.trimmed(), digits}
        .join(QLatin1Char('|'))
        .toCaseFolded();
}

QString ReservationSearchKey(const TReservation& reservation)
{
    return ReservationSearchKey(reservation.Code(), reservation.FirstName(), reservation.LastName(),
                                reservation.CompanyName(), reservation.Email(), reservation.Phone());
}

QStringList ReservationSearchTexts(const QString& text)
{
    // Whitespace is collapsed and case folded as in the key; a text with spaces also yields a
    // spaceless form, so "0161 555" can find the stored "0161555".
    const QString needle = text.simplified().toCaseFolded();
    if (needle.isEmpty())
        return {};
    QStringList texts{needle};
    if (needle.contains(QLatin1Char(' ')))
        texts << QString(needle).remove(QLatin1Char(' '));
    return texts;
}

QString GuestFullNameOf(const TReservation& reservation)
{
    const QString title = reservation.GuestTitle().trimmed();
    const QString name = GuestNameOf(reservation);
    // A space goes in only when both parts exist: "Mr" with "Ann Lee" gives "Mr Ann Lee", and with
    // no title the result is "Ann Lee".
    return title.isEmpty() || name.isEmpty() ? title + name : title + QLatin1Char(' ') + name;
}

// The column count is BookTime plus one, so BookTime must stay the last EDeskColumn.
TDeskDataSource::TDeskDataSource(TReservationList& list, QObject* parent)
    : TListDataSource(list, ColumnId(EDeskColumn::BookTime) + 1, parent)
{
}

QVariant TDeskDataSource::CellValue(int row, int columnId) const
{
    const TReservation* r = SourceList().Items(row);
    using C = EDeskColumn;
    switch (static_cast<C>(columnId)) {
    case C::Code: return r->Code();
    case C::Guest: return GuestNameOf(*r);
    case C::CheckInDate: return r->CheckInDate();
    case C::CheckOutDate: return r->CheckOutDate();
    case C::RoomNum: return r->RoomNum();
    case C::DayNum: return r->DayNum();
    case C::AdultNum: return r->AdultNum();
    case C::ChildNum: return r->ChildNum();
    case C::Status: {
        const QString status = ReservationStatusText(r->Status());
        return status.isEmpty() ? QVariant() : QVariant(status);
    }
    case C::Total: return r->FinalTotal();
    case C::Paid: return r->Paid();
    case C::Balance: return r->Balance();
    case C::Phone: return r->Phone();
    case C::Email: return r->Email();
    case C::BookTime: return r->BookTime();
    default: return QVariant();
    }
}
