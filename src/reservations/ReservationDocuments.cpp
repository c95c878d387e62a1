/*
 * Turns a reservation and its room/guest and service lines into a printable HTML confirmation or
 * folio, and connects it to preview, printing, PDF saving and a print menu. TReservationPrintData
 * holds copies of the records, and ReservationDocumentHtml writes the sections in a fixed order
 * through the THtml builder. ReservationDocumentJob wraps that in a TPrintJob whose Build callback
 * registers the logo image before setting the HTML. The menu asks a source for data at each click;
 * the stored source loads the reservation through the data manager and numbers a folio first.
 */
#include "reservations/ReservationDocuments.h"

#include "core/Clock.h"
#include "core/FloatFormat.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "widgets/AppConstants.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"
#include "widgets/ResourceManagerClasses.h"

#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace {

// Name of the running counter that IncNameCount advances to hand out invoice numbers.
const QString kInvoiceCounter = QStringLiteral("Invoice");
// The resource name the logo's img tag refers to; Build registers the logo image under this same
// URL so the text document can resolve it.
const QUrl kLogoUrl(QStringLiteral("kavrel-print:logo"));

// A stored SQL date-time text as a short date; empty when the text gives no valid moment or no
// date.
QString DateText(const QString& stored)
{
    const QDateTime moment = tmStr::SqlTextToDateTime(stored);
    if (!moment.isValid() || moment.date().isNull())
        return QString();
    return moment.date().toString(QLatin1String(kShortDateFormat));
}

// Like DateText, but a time of exactly 00:00 is taken as "no time" and shows only the date, while
// a moment at 14:30 shows both date and time.
QString MomentText(const QString& stored)
{
    const QDateTime moment = tmStr::SqlTextToDateTime(stored);
    if (!moment.isValid() || moment.date().isNull())
        return QString();
    if (moment.time() == QTime(0, 0))
        return moment.date().toString(QLatin1String(kShortDateFormat));
    return moment.toString(QLatin1String(kDateTimeFormat));
}

QDate DateOf(const QString& stored)
{
    return tmStr::SqlTextToDateTime(stored).date();
}

// The nights of the stay: from the dates, the stored count when they say none.
int NightsOf(const TReservation& reservation)
{
    // A check-in on the 3rd and a check-out on the 6th of a month give 3 nights; a missing date,
    // or a check-out not after the check-in, falls back to DayNum, and a negative stored count
    // prints as 0.
    const QDate in = DateOf(reservation.CheckInDate());
    const QDate out = DateOf(reservation.CheckOutDate());
    if (in.isValid() && out.isValid() && in < out)
        return static_cast<int>(in.daysTo(out));
    return std::max(0, reservation.DayNum());
}

// Builds one document's HTML: a few helpers around a growing text.
class THtml
{
public:
    explicit THtml(const QString& moneyFormat) : m_money(moneyFormat) {}

    // Amounts go through FormatFloat with the money format and are then escaped, so a format
    // holding characters such as & or < cannot break the markup.
    QString Money(double amount) const { return FormatFloat(m_money, amount).toHtmlEscaped(); }

    void Add(const QString& html) { m_text += html; }
    // The text is escaped here, so callers pass plain text and not HTML.
    void Heading(const QString& text)
    {
        m_text += QStringLiteral("<p style=\"font-size:12pt; font-weight:bold; margin-top:%1px; "
                                 "margin-bottom:%2px\">%3</p>")
                      .arg(QStringLiteral("14"), QStringLiteral("4"), HtmlText(text));
    }

    // A ruled table: headers (a leading '>' aligns a column right) and rows
    // of ready HTML cells.
    void Table(const QStringList& headers, const QList<QStringList>& rows)
    {
        // right records, for each header position, whether that column is right-aligned; the row
        // loop reads it by cell index, and cells beyond the header count fall back to left
        // alignment.
        QList<bool> right;
        m_text += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"%1\" border=\"1\" "
                                 "style=\"border-collapse:collapse; border-color:#a0a0a0\"><thead><tr>")
                      .arg(QStringLiteral("3"));
        // header is taken by value so the '>' marker can be stripped without changing the caller's
        // list.
        for (QString header : headers) {
            right << header.startsWith(QLatin1Char('>'));
            if (right.last())
                header.remove(0, 1);
            m_text += QStringLiteral("<th bgcolor=\"#e6e6f0\" align=\"%1\">%2</th>")
                          .arg(right.last() ? QStringLiteral("right") : QStringLiteral("left"), HtmlText(header));
        }
        m_text += QStringLiteral("</tr></thead>");
        // Row cells are inserted unescaped, so callers must build them with HtmlText or Money.
        for (const QStringList& row : rows) {
            m_text += QStringLiteral("<tr>");
            for (int i = 0; i < row.size(); ++i)
                m_text += (i < right.size() && right[i] ? QStringLiteral("<td align=\"right\">")
                                                         : QStringLiteral("<td>")) +
                          row[i] + QStringLiteral("</td>");
            m_text += QStringLiteral("</tr>");
        }
        m_text += QStringLiteral("</table>");
    }

    const QString& Text() const { return m_text; }

private:
    QString m_money;
    QString m_text;
};

// Blank lines are dropped and the rest trimmed, escaped and joined with <br>, so an empty address
// line leaves no gap; an all-blank list gives an empty string.
QString Lines(const QStringList& lines)
{
    QStringList kept;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            kept << HtmlText(line.trimmed());
    return kept.join(QStringLiteral("<br>"));
}

// Joins the non-blank parts, each trimmed, with single spaces; nothing is escaped here, so callers
// escape the result, as Lines does.
QString Joined(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    return kept.join(QLatin1Char(' '));
}

// Writes the top row (an optional logo cell, the hotel name with its contact lines, and on the
// right the document title with the reservation facts), then a horizontal rule.
void HotelAndTitle(THtml& html, EReservationDocument kind, const TReservationPrintData& data,
                   const THotelDetails& hotel, bool hasLogo)
{
    const TReservation& r = data.Reservation;
    html.Add(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"));
    // The caller sets hasLogo only for a file that loads as an image; the img tag names kLogoUrl,
    // which resolves only when Build has added that image to the document.
    if (hasLogo)
        html.Add(QStringLiteral("<td valign=\"top\" width=\"%1\"><img src=\"%2\" height=\"%3\"></td>")
                     .arg(QStringLiteral("88"), kLogoUrl.toString(), QStringLiteral("72")));
    // A multi-line address gives one contact line per line of text; phone, email and tax number
    // lines are added only when set.
    QStringList contact = hotel.Address.split(QLatin1Char('\n'));
    if (!hotel.Phone.isEmpty())
        contact << QObject::tr("Phone: %1").arg(hotel.Phone);
    if (!hotel.Email.isEmpty())
        contact << QObject::tr("Email: %1").arg(hotel.Email);
    if (!hotel.TaxNumber.isEmpty())
        contact << QObject::tr("Tax Number: %1").arg(hotel.TaxNumber);
    html.Add(QStringLiteral("<td valign=\"top\"><p style=\"font-size:16pt; font-weight:bold\">%1</p>%2</td>")
                 .arg(HtmlText(hotel.Name), Lines(contact)));

    const bool folio = kind == EReservationDocument::Folio;
    QStringList facts;
    facts << QObject::tr("Reservation: %1").arg(r.Code());
    // Only the folio shows the invoice number; the date shown is the day of printing, not the
    // booking date.
    if (folio)
        facts << QObject::tr("Invoice No.: %1").arg(r.InvoiceNo());
    facts << QObject::tr("Date: %1").arg(ClockToday().toString(QLatin1String(kShortDateFormat)));
    html.Add(QStringLiteral("<td valign=\"top\" align=\"right\"><p style=\"font-size:16pt; font-weight:bold\">"
                            "%1</p>%2</td></tr></table><hr>")
                 .arg(HtmlText(folio ? QObject::tr("Folio / Invoice") : QObject::tr("Booking Confirmation")),
                      Lines(facts)));
}

void GuestAndStay(THtml& html, const TReservationPrintData& data)
{
    const TReservation& r = data.Reservation;
    // The name parts, the house and street, and the postcode and city are each joined onto one
    // line; Lines then drops whichever lines stay empty.
    const QStringList guest = {
        Joined({r.GuestTitle(), r.FirstName(), r.MiddleName(), r.LastName()}),
        r.CompanyName(),
        Joined({r.HouseNo(), r.Address1()}),
        r.Address2(),
        Joined({r.PostCode(), r.City()}),
        r.Country(),
        r.Phone(),
        r.Email(),
    };
    // Guests are summed over all room/guest lines: two rooms with 2 adults and 1 child each print
    // as 4 adults, 2 children.
    int adults = 0;
    int children = 0;
    for (int i = 0; i < data.RoomGuests.Count(); ++i) {
        adults += data.RoomGuests.Items(i)->AdultNum();
        children += data.RoomGuests.Items(i)->ChildNum();
    }
    const QList<QPair<QString, QString>> stay = {
        {QObject::tr("Check In"), DateText(r.CheckInDate())},
        {QObject::tr("Check Out"), DateText(r.CheckOutDate())},
        {QObject::tr("Nights"), QString::number(NightsOf(r))},
        {QObject::tr("Rooms"), QString::number(data.RoomGuests.Count())},
        {QObject::tr("Guests"), QObject::tr("%1 adult(s), %2 child(ren)").arg(adults).arg(children)},
        {QObject::tr("Status"), ReservationStatusText(r.Status())},
        {QObject::tr("Booked"), MomentText(r.BookTime())},
    };
    QString stayRows;
    // Captions and values are plain text and are escaped here.
    for (const auto& [caption, value] : stay)
        stayRows += QStringLiteral("<tr><td style=\"padding-right:10px\"><b>%1</b></td><td>%2</td></tr>").arg(HtmlText(caption), HtmlText(value));

    html.Add(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                            "<td valign=\"top\" width=\"50%\"><p style=\"font-weight:bold\">%1</p>%2</td>"
                            "<td valign=\"top\"><p style=\"font-weight:bold\">%3</p>"
                            "<table cellspacing=\"0\" cellpadding=\"%4\">%5</table></td></tr></table>")
                 .arg(HtmlText(QObject::tr("Guest")), Lines(guest), HtmlText(QObject::tr("Stay")), QStringLiteral("1"),
                      stayRows));
}

void RoomLines(THtml& html, EReservationDocument kind, const TReservationPrintData& data)
{
    const TReservation& r = data.Reservation;
    const int nights = NightsOf(r);
    QList<QStringList> rows;
    // The confirmation lists each room line once, with its nightly rate, the night count and their
    // product; the folio below lists one row per night and room.
    if (kind == EReservationDocument::Confirmation) {
        for (int i = 0; i < data.RoomGuests.Count(); ++i) {
            const TReservationRoomGuest& line = *data.RoomGuests.Items(i);
            // A rate of 80 over 3 nights prints an amount of 240, both in the money format.
            rows << QStringList{HtmlText(line.Room()),
                                HtmlText(line.RoomType()),
                                HtmlText(line.GuestName()),
                                QString::number(line.AdultNum()),
                                QString::number(line.ChildNum()),
                                html.Money(line.Rate()),
                                QString::number(nights),
                                html.Money(line.Rate() * nights)};
        }
        html.Heading(QObject::tr("Rooms"));
        html.Table({QObject::tr("Room"), QObject::tr("Room Type"), QObject::tr("Guest"), QObject::tr(">Adults"),
                    QObject::tr(">Children"), QObject::tr(">Rate per Night"), QObject::tr(">Nights"),
                    QObject::tr(">Amount")},
                   rows);
        return;
    }
    // The folio: one line per night and room, night by night.
    const QDate first = DateOf(r.CheckInDate());
    // Rows run night by night, then line by line: 2 nights and 3 room lines give 6 rows. With 0
    // nights the table still prints, with headers only.
    for (int night = 0; night < nights; ++night) {
        // Without a valid check-in date the night cell stays blank while the rows are still
        // listed.
        const QString day = first.isValid() ? first.addDays(night).toString(QLatin1String(kShortDateFormat)) : QString();
        for (int i = 0; i < data.RoomGuests.Count(); ++i) {
            const TReservationRoomGuest& line = *data.RoomGuests.Items(i);
            rows << QStringList{HtmlText(day), HtmlText(line.Room()), HtmlText(line.RoomType()),
                                HtmlText(line.GuestName()), html.Money(line.Rate())};
        }
    }
    html.Heading(QObject::tr("Room Charges"));
    html.Table({QObject::tr("Night"), QObject::tr("Room"), QObject::tr("Room Type"), QObject::tr("Guest"),
                QObject::tr(">Rate")},
               rows);
}

void ServiceLines(THtml& html, const TReservationPrintData& data)
{
    // Unlike the room section, the service section is left out entirely when there are no service
    // lines.
    if (data.Services.Count() == 0)
        return;
    QList<QStringList> rows;
    for (int i = 0; i < data.Services.Count(); ++i) {
        const TReservationService& line = *data.Services.Items(i);
        rows << QStringList{HtmlText(DateText(line.ServiceTime())), HtmlText(line.Service()),
                            QString::number(line.Quantity()), html.Money(line.Rate()), html.Money(line.Total())};
    }
    html.Heading(QObject::tr("Services"));
    html.Table({QObject::tr("Date"), QObject::tr("Service"), QObject::tr(">Quantity"), QObject::tr(">Rate"),
                QObject::tr(">Total")},
               rows);
}

// The sums are read from the reservation's stored amounts, not recomputed from the lines.
void Sums(THtml& html, EReservationDocument kind, const TReservationPrintData& data)
{
    const TReservation& r = data.Reservation;
    const bool folio = kind == EReservationDocument::Folio;
    QString paid = QObject::tr("Paid");
    // The pay method is named only on a folio, and only when it is not blank.
    if (folio && !r.PayMethod().trimmed().isEmpty())
        paid = QObject::tr("Paid (%1)").arg(r.PayMethod().trimmed());
    const QList<QPair<QString, double>> sums = {
        {QObject::tr("Rooms"), r.RoomTotal()},
        {QObject::tr("Services"), r.ServiceTotal()},
        {QObject::tr("Subtotal"), r.Total()},
        {QObject::tr("Discount"), r.Discount()},
        {QObject::tr("Tax"), r.Tax()},
        {QObject::tr("Total"), r.FinalTotal()},
        {paid, r.Paid()},
        {folio ? QObject::tr("Balance Due") : QObject::tr("Balance"), r.Balance()},
    };
    QString rows;
    for (int i = 0; i < sums.size(); ++i) {
        const auto& [caption, amount] = sums[i];
        // Index 5 is the Total entry and the last index is the balance; reordering or inserting
        // entries in the list above must keep this index in step.
        const bool strong = i == 5 || i == sums.size() - 1; // the total and the balance
        rows += QStringLiteral("<tr><td>%1%2%3</td><td align=\"right\">%1%4%3</td></tr>")
                    .arg(strong ? QStringLiteral("<b>") : QString(), HtmlText(caption),
                         strong ? QStringLiteral("</b>") : QString(), html.Money(amount));
    }
    // The sums table is aligned right at 40% width; the notes that may follow start with a
    // clearing break so that they begin below it.
    html.Add(QStringLiteral("<p></p><table align=\"right\" cellspacing=\"0\" cellpadding=\"%1\" width=\"40%\">%2</table>")
                 .arg(QStringLiteral("2"), rows));
}

} // namespace

// Each line is copied into a new object that this data owns, so later edits to the form's lists do
// not change a document built from it.
TReservationPrintData::TReservationPrintData(const TReservation& reservation,
                                             const TReservationRoomGuestList& roomGuests,
                                             const TReservationServiceList& services)
{
    Reservation.CopyFrom(reservation);
    for (int i = 0; i < roomGuests.Count(); ++i)
        RoomGuests.Add(std::make_unique<TReservationRoomGuest>(*roomGuests.Items(i)));
    for (int i = 0; i < services.Count(); ++i)
        Services.Add(std::make_unique<TReservationService>(*services.Items(i)));
}

// The lines are loaded only once the reservation is found; their loads report nothing, so a
// reservation without lines still returns true.
bool TReservationPrintData::Load(TFrameManager& manager, const QString& id)
{
    if (!manager.GetReservation(Reservation, id))
        return false;
    manager.GetReservationRoomGuests(RoomGuests, id);
    manager.GetReservationServices(Services, id);
    return true;
}

// A number already on the reservation is kept and the counter is not touched; otherwise the
// counter advances and its value is padded to four digits, so 37 gives 0037 while 12345 stays
// 12345.
bool AssignInvoiceNo(TReservation& reservation, TFrameManager& manager)
{
    if (!reservation.InvoiceNo().trimmed().isEmpty())
        return false;
    const int number = manager.IncNameCount(kInvoiceCounter);
    reservation.SetInvoiceNo(QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
    return true;
}

QString ReservationDocumentHtml(EReservationDocument kind, const TReservationPrintData& data,
                                const THotelDetails& hotel, const QString& moneyFormat)
{
    THtml html(moneyFormat);
    html.Add(QStringLiteral("<html><body>"));
    // The logo is used only when a file is named and loads as an image; otherwise no logo cell is
    // written.
    HotelAndTitle(html, kind, data, hotel, !hotel.LogoFile.isEmpty() && !QImage(hotel.LogoFile).isNull());
    GuestAndStay(html, data);
    RoomLines(html, kind, data);
    ServiceLines(html, data);
    Sums(html, kind, data);
    // Notes appear only on the confirmation, after the sums.
    const QString notes = data.Reservation.SpecialDetails().trimmed();
    if (kind == EReservationDocument::Confirmation && !notes.isEmpty()) {
        html.Add(QStringLiteral("<br clear=\"all\">"));
        html.Heading(QObject::tr("Notes"));
        html.Add(QStringLiteral("<p>%1</p>").arg(HtmlText(notes)));
    }
    html.Add(QStringLiteral("</body></html>"));
    return html.Text();
}

TPrintJob ReservationDocumentJob(EReservationDocument kind, std::shared_ptr<const TReservationPrintData> data,
                                 const QString& configFile, const QString& moneyFormat)
{
    // The hotel details are read from the settings file once, when the job is made; the lambda
    // captures copies of them, the logo and the shared data, so the job can rebuild its document
    // later without the caller.
    const THotelDetails hotel = THotelDetails::Load(configFile);
    const QImage logo = hotel.LogoFile.isEmpty() ? QImage() : QImage(hotel.LogoFile);
    TPrintJob job;
    // Build can run more than once; each run registers the logo on the document it is given and
    // only then sets the HTML that refers to it.
    job.Build = [kind, data, hotel, logo, moneyFormat](QTextDocument& document) {
        if (!logo.isNull())
            document.addResource(QTextDocument::ImageResource, kLogoUrl, logo);
        // When the logo did not load, its file name is cleared on a copy so that
        // ReservationDocumentHtml skips the logo without trying to load the file again.
        THotelDetails shown = hotel;
        if (logo.isNull())
            shown.LogoFile.clear();
        document.setHtml(ReservationDocumentHtml(kind, *data, shown, moneyFormat));
    };
    const bool folio = kind == EReservationDocument::Folio;
    job.Title = (folio ? QObject::tr("Folio %1") : QObject::tr("Confirmation %1")).arg(data->Reservation.Code());
    job.HeadLeft = hotel.Name;
    job.HeadRight = job.Title;
    // A folio ends with the configured folio footer text; a confirmation ends with the hotel's
    // phone and email joined.
    job.FootText = folio ? hotel.FolioFooter : Joined({hotel.Phone, hotel.Email});
    return job;
}

QString ReservationDocumentFileName(EReservationDocument kind, const TReservation& reservation)
{
    // When the last name is blank, GuestNameOf stands in for it; Joined drops blank parts, so an
    // empty code leaves no double space.
    QString name = Joined({kind == EReservationDocument::Folio ? QObject::tr("Folio") : QObject::tr("Confirmation"),
                           reservation.Code(), reservation.LastName().trimmed().isEmpty()
                                                   ? GuestNameOf(reservation)
                                                   : reservation.LastName()});
    // Removes backslash, slash, colon, asterisk, question mark, double quote, angle brackets, pipe
    // and control characters; simplified then collapses the spaces they leave.
    static const QRegularExpression kUnsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.remove(kUnsafe);
    return name.simplified() + QStringLiteral(".pdf");
}

void RunReservationDocument(EReservationDocument kind, EPrintCommand command,
                            std::shared_ptr<const TReservationPrintData> data, QWidget* parent)
{
    // The settings file and currency format are read at each run, so changed hotel details or
    // money formats show on the next command.
    const TPrintJob job = ReservationDocumentJob(kind, data, ResourceManager->ConfigFile(),
                                                 ResourceManager->GetCurrencyDisplayFormat());
    switch (command) {
    case EPrintCommand::Preview: PreviewPrintJob(job, parent); break;
    case EPrintCommand::Print: PrintPrintJob(job, parent); break;
    case EPrintCommand::SavePdf:
        SavePrintJobAsPdfAsked(job, ReservationDocumentFileName(kind, data->Reservation), parent);
        break;
    }
}

// Builds one sub-menu per document with one action per command; object names combine the document
// and command names, as in actFolioPdf.
QMenu* NewReservationPrintMenu(QWidget* parent, TReservationPrintSource source)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PrintMenu"));
    const struct
    {
        EReservationDocument Kind;
        QString Caption;
        const char* Name;
    } documents[] = {
        {EReservationDocument::Confirmation, QObject::tr("Booking &Confirmation"), "Confirmation"},
        {EReservationDocument::Folio, QObject::tr("&Folio / Invoice"), "Folio"},
    };
    const struct
    {
        EPrintCommand Command;
        QString Caption;
        const char* Name;
    } commands[] = {
        {EPrintCommand::Preview, QObject::tr("Print Pre&view..."), "Preview"},
        {EPrintCommand::Print, QObject::tr("&Print..."), "Print"},
        {EPrintCommand::SavePdf, QObject::tr("Save as P&DF..."), "Pdf"},
    };
    for (const auto& document : documents) {
        QMenu* sub = menu->addMenu(document.Caption);
        sub->setObjectName(QStringLiteral("PrintMenu%1").arg(QLatin1String(document.Name)));
        for (const auto& command : commands) {
            QAction* action = sub->addAction(command.Caption);
            action->setObjectName(
                QStringLiteral("act%1%2").arg(QLatin1String(document.Name), QLatin1String(command.Name)));
            // With parent as the connection's context, the actions stop firing once parent is
            // destroyed. The source is asked at each click, so the document reflects the
            // reservation at that moment, and a null result does nothing.
            QObject::connect(action, &QAction::triggered, parent,
                             [parent, source, kind = document.Kind, run = command.Command] {
                                 if (std::shared_ptr<TReservationPrintData> data = source(kind))
                                     RunReservationDocument(kind, run, std::move(data), parent);
                             });
        }
    }
    return menu;
}

TReservationPrintSource StoredReservationPrintSource(std::function<QString()> currentId)
{
    // currentId is copied into the lambda and called at each request, so the ID is the one current
    // at the moment of the click.
    return [currentId](EReservationDocument kind) -> std::shared_ptr<TReservationPrintData> {
        const QString id = currentId();
        if (id.isEmpty())
            return nullptr;
        auto data = std::make_shared<TReservationPrintData>();
        // A failed load is taken as the reservation having been deleted elsewhere; the user is
        // told and nothing is printed.
        if (!data->Load(*FrameManager, id)) {
            ShowInfo(QObject::tr("The reservation is no longer there; another desk may have deleted it."));
            return nullptr;
        }
        // A folio that has just been given an invoice number is saved right away, so the number is
        // stored before the document is built; a confirmation never changes the stored
        // reservation.
        if (kind == EReservationDocument::Folio && AssignInvoiceNo(data->Reservation, *FrameManager))
            FrameManager->SaveReservation(data->Reservation);
        return data;
    };
}
