#pragma once

#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "widgets/print/HotelDetails.h"
#include "widgets/print/PrintJob.h"

#include <functional>
#include <memory>

class QMenu;
class QWidget;
class TFrameManager;

// The papers a guest is handed: a booking confirmation when booking, a folio
// (the bill, with its invoice number) when leaving.
enum class EReservationDocument { Confirmation, Folio };
enum class EPrintCommand { Preview, Print, SavePdf };

// A reservation with its room/guest and service lines, copied, as a document
// prints it; a preview repaints from it long after the form it came from
// changed.
class TReservationPrintData
{
public:
    TReservationPrintData() = default;
    TReservationPrintData(const TReservation& reservation, const TReservationRoomGuestList& roomGuests,
                          const TReservationServiceList& services);

    // The stored reservation of this ID with its lines; false when it is gone.
    bool Load(TFrameManager& manager, const QString& id);

    TReservation Reservation;
    TReservationRoomGuestList RoomGuests;
    TReservationServiceList Services;
};

// A folio's invoice number: the reservation's own when it has one; else a
// new one from the running "Invoice" counter, put on the reservation (the
// caller stores it). True when a number was handed out.
bool AssignInvoiceNo(TReservation& reservation, TFrameManager& manager);

// The document as HTML, amounts in the given money format (the settings'
// currency format), dates as the program shows them.
QString ReservationDocumentHtml(EReservationDocument kind, const TReservationPrintData& data,
                                const THotelDetails& hotel, const QString& moneyFormat);

// The print job of the document with the hotel of the settings file.
TPrintJob ReservationDocumentJob(EReservationDocument kind, std::shared_ptr<const TReservationPrintData> data,
                                 const QString& configFile, const QString& moneyFormat);

// The PDF file name first offered: the document, the code and the guest,
// with characters no file system takes left out ("Folio 202405010001 Dupont.pdf").
QString ReservationDocumentFileName(EReservationDocument kind, const TReservation& reservation);

// Runs a print command on the document with the session's settings.
void RunReservationDocument(EReservationDocument kind, EPrintCommand command,
                            std::shared_ptr<const TReservationPrintData> data, QWidget* parent);

// The menu of a "Print" button: "Booking Confirmation" and "Folio / Invoice",
// each with Print Preview, Print and Save as PDF. source gives the data of
// the reservation at hand, or null when there is none (nothing happens).
using TReservationPrintSource = std::function<std::shared_ptr<TReservationPrintData>(EReservationDocument)>;
QMenu* NewReservationPrintMenu(QWidget* parent, TReservationPrintSource source);

// The source of a list: the stored reservation of the ID that currentId
// gives (empty: none). A folio without an invoice number gets one, stored on
// the reservation through the data manager's save.
TReservationPrintSource StoredReservationPrintSource(std::function<QString()> currentId);
