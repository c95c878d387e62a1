// The booking confirmation and the folio of a reservation, printed to PDF and
// read back as text: every figure of a worked example, the folio's night
// lines and its invoice number, hotel and guest names in any script.

#include "data/FrameManager.h"
#include "DialogDriver.h"
#include "HotelFixture.h"
#include "PdfReader.h"
#include "ProgramSession.h"
#include "records/ReservationServiceDSClasses.h"
#include "records/ReservationTotals.h"
#include "records/ServiceDSClasses.h"
#include "reservations/ReservationDocuments.h"
#include "reservations/ReservationEditFrm.h"
#include "widgets/AppGlobals.h"
#include "widgets/print/HotelDetails.h"
#include "widgets/ResourceManagerClasses.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Rates 50 and 70 for the three nights from 2024-05-01, a service 2 x 15,
// discount 40, tax 19.5, paid 100: total 369.5, balance 269.5.
class TSession : public TProgramSession
{
public:
    TSession()
    {
        THotel hotel(*FrameManager);
        const TRoom standard = hotel.Room(QStringLiteral("101"), hotel.RoomType(QStringLiteral("Standard"), 50));
        const TRoom deluxe = hotel.Room(QStringLiteral("202"), hotel.RoomType(QStringLiteral("Deluxe"), 70));
        const TService breakfast = hotel.Service(QStringLiteral("Breakfast"), 15);

        TReservation r;
        r.SetCode(QStringLiteral("202404010007"));
        r.SetStatus(StatusConfirmed);
        r.SetFirstName(QStringLiteral("Zo\u00eb"));
        r.SetLastName(QStringLiteral("Li \u5317\u4eac"));
        r.SetCity(QStringLiteral("M\u00fcnchen"));
        r.SetCheckInDate(QStringLiteral("2024-05-01"));
        r.SetCheckOutDate(QStringLiteral("2024-05-04"));
        r.SetBookTime(QStringLiteral("2024-04-01 09:30:00"));
        r.SetPayMethod(QStringLiteral("Cash"));
        TReservationRoomGuestList lines;
        lines.Add(NewRoomGuestLine(standard, QStringLiteral("Zo\u00eb Li")));
        lines.Add(NewRoomGuestLine(deluxe, QStringLiteral("\u5317\u4eac Guest")));
        TReservationServiceList services;
        services.Add(NewServiceLine(breakfast, 2, QStringLiteral("2024-05-02")));
        ComputeSubtotal(r, 3, lines, services);
        r.SetDiscount(40);
        r.SetTax(19.5);
        r.SetPaid(100);
        ComputeBalance(r);
        FrameManager->SaveReservationWithLines(r, lines, services);
        Id = r.ID();

        THotelDetails details;
        details.Name = QStringLiteral("H\u00f4tel du Lac");
        details.Address = QStringLiteral("1 Quai des Berges\n74000 Annecy");
        details.Phone = QStringLiteral("+33 4 50 00 00 00");
        details.TaxNumber = QStringLiteral("FR12345678901");
        details.FolioFooter = QStringLiteral("Thank you for staying with us.");
        details.Save(ConfigFile());
    }

    // The document as a PDF file and its text.
    QString Printed(EReservationDocument kind, const std::shared_ptr<TReservationPrintData>& data)
    {
        const QString file = m_out.filePath(QStringLiteral("document.pdf"));
        QFile::remove(file);
        LastFile = file;
        QString error;
        const TPrintJob job = ReservationDocumentJob(kind, data, ConfigFile(), ResourceManager->GetCurrencyDisplayFormat());
        if (!SavePrintJobAsPdf(job, file, &error))
            qWarning("%s", qPrintable(error));
        Pages = PdfReader::PageCount(file);
        // Kept beside the build for a person to look at, with the first page as a picture.
        const QDir samples(QStringLiteral(KAVREL_PRINT_SAMPLES));
        samples.mkpath(QStringLiteral("."));
        const QString kept = samples.filePath(kind == EReservationDocument::Folio ? QStringLiteral("folio")
                                                                                   : QStringLiteral("confirmation"));
        QFile::remove(kept + QStringLiteral(".pdf"));
        QFile::copy(file, kept + QStringLiteral(".pdf"));
        Png = PdfReader::PageToPng(file, 1, kept);
        return PdfReader::Text(file);
    }

    QString Id;
    int Pages = 0;
    QString Png;
    QString LastFile;

private:
    QTemporaryDir m_out;
};

// Lines of text with their runs of blanks made one, as a table row reads,
// and the printer's ligatures ("fi" as one glyph) taken apart again.
QString Rows(const QString& text)
{
    QStringList rows;
    for (const QString& line : text.normalized(QString::NormalizationForm_KC).split(QLatin1Char('\n')))
        rows << line.simplified();
    return rows.join(QLatin1Char('\n'));
}

} // namespace

class TestReservationDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void documents_data();
    void documents();
    void invoiceNumber();
    void logo_data();
    void logo();
    void editorFolio();
    void saveAsPdf();
    void fileName_data();
    void fileName();
};

void TestReservationDocuments::initTestCase()
{
    KAVREL_SKIP_WITHOUT_SERVER();
    if (!PdfReader::Available())
        QFAIL("pdftotext and pdftoppm are missing: install poppler-utils (scripts/packages.txt)");
}

void TestReservationDocuments::documents_data()
{
    QTest::addColumn<bool>("folio");
    QTest::addColumn<QStringList>("lines"); // each a line of the page, blanks made one
    QTest::newRow("confirmation") << false
                                  << QStringList{
                                         "Booking Confirmation",
                                         "101 Standard Zo\u00eb Li 1 0 $50.00 3 $150.00",
                                         "202 Deluxe \u5317\u4eac Guest 1 0 $70.00 3 $210.00",
                                         "Booked 2024-04-01 09:30:00",
                                     };
    QTest::newRow("folio") << true
                           << QStringList{
                                  "Folio / Invoice",
                                  "Invoice No.: 0001",
                                  "2024-05-01 101 Standard Zo\u00eb Li $50.00",
                                  "2024-05-01 202 Deluxe \u5317\u4eac Guest $70.00",
                                  "2024-05-02 101 Standard Zo\u00eb Li $50.00",
                                  "2024-05-02 202 Deluxe \u5317\u4eac Guest $70.00",
                                  "2024-05-03 101 Standard Zo\u00eb Li $50.00",
                                  "2024-05-03 202 Deluxe \u5317\u4eac Guest $70.00",
                                  "Paid (Cash) $100.00",
                                  "Balance Due $269.50",
                                  "Thank you for staying with us.",
                              };
}

void TestReservationDocuments::documents()
{
    QFETCH(bool, folio);
    QFETCH(QStringList, lines);
    TSession session;
    const EReservationDocument kind = folio ? EReservationDocument::Folio : EReservationDocument::Confirmation;
    auto source = StoredReservationPrintSource([&] { return session.Id; });
    const QString text = Rows(session.Printed(kind, source(kind)));

    QVERIFY2(QImage(session.Png).width() > 0, qPrintable(session.Png));
    QCOMPARE(session.Pages, 1);
    // Hotel, guest, stay, and every figure in the currency format.
    for (const QString& expected :
         QStringList{"H\u00f4tel du Lac", "74000 Annecy", "Tax Number: FR12345678901", "Zo\u00eb Li \u5317\u4eac",
                     "M\u00fcnchen", "Reservation: 202404010007", "Check In 2024-05-01", "Check Out 2024-05-04",
                     "Nights 3", "2024-05-02 Breakfast 2 $15.00 $30.00", "Rooms $360.00", "Services $30.00",
                     "Subtotal $390.00", "Discount $40.00", "Tax $19.50", "Total $369.50", "$100.00", "$269.50",
                     "Page 1 of 1"} + lines) {
        QVERIFY2(text.contains(expected), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(expected, text)));
    }
    // A night is charged once per room, the day of leaving not at all.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("^2024-05-0\\d \\d{3} "), QRegularExpression::MultilineOption)),
             folio ? 6 : 0);
    QVERIFY(!text.contains(QStringLiteral("2024-05-04 101")));
    QCOMPARE(text.contains(QStringLiteral("Invoice No.")), folio);
}

// A folio without an invoice number takes the next running number and keeps
// it on the stored reservation; later folios show the same one, a number
// typed in by the user is kept, and a confirmation hands out none.
void TestReservationDocuments::invoiceNumber()
{
    TSession session;
    auto source = StoredReservationPrintSource([&] { return session.Id; });
    QVERIFY(source(EReservationDocument::Confirmation)->Reservation.InvoiceNo().isEmpty());
    QCOMPARE(source(EReservationDocument::Folio)->Reservation.InvoiceNo(), QStringLiteral("0001"));
    TReservation stored;
    QVERIFY(FrameManager->GetReservation(stored, session.Id));
    QCOMPARE(stored.InvoiceNo(), QStringLiteral("0001"));
    QCOMPARE(source(EReservationDocument::Folio)->Reservation.InvoiceNo(), QStringLiteral("0001"));

    stored.SetInvoiceNo(QStringLiteral("INV/77"));
    FrameManager->SaveReservation(stored);
    QCOMPARE(source(EReservationDocument::Folio)->Reservation.InvoiceNo(), QStringLiteral("INV/77"));
    QCOMPARE(FrameManager->IncNameCount(QStringLiteral("Invoice")), 2); // only one number was handed out

    auto none = StoredReservationPrintSource([] { return QString(); });
    QVERIFY(!none(EReservationDocument::Folio));
}

void TestReservationDocuments::logo_data()
{
    QTest::addColumn<bool>("picture"); // a picture file, or a name of none
    QTest::newRow("picture") << true;
    QTest::newRow("missing file") << false;
}

// The logo picture of the settings is printed at the head; a file that is
// gone or no picture leaves the page without one, and the rest as it was.
void TestReservationDocuments::logo()
{
    QFETCH(bool, picture);
    TSession session;
    QTemporaryDir folder;
    THotelDetails details = THotelDetails::Load(session.ConfigFile());
    details.LogoFile = folder.filePath(QStringLiteral("logo.png"));
    if (picture) {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(0x20, 0x60, 0xa0));
        QVERIFY(image.save(details.LogoFile));
    }
    details.Save(session.ConfigFile());

    auto source = StoredReservationPrintSource([&] { return session.Id; });
    const QString text = session.Printed(EReservationDocument::Confirmation, source(EReservationDocument::Confirmation));
    QVERIFY(text.contains(QStringLiteral("Total")));
    QCOMPARE(session.Pages, 1);
    const QString images = PdfReader::Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), session.LastFile});
    QCOMPARE(images.contains(QRegularExpression(QStringLiteral("image\\s+120\\s+80\\s"))), picture);
}

// The editor's Print menu: a folio's preview shows the reservation as the
// inputs hold it, its new invoice number goes into the invoice input and is
// stored with OK, not before.
void TestReservationDocuments::editorFolio()
{
    TSession session;
    TReservation reservation;
    QVERIFY(FrameManager->GetReservation(reservation, session.Id));
    TReservationEditForm editor;
    editor.InitDialog(reservation);
    editor.show();
    auto* menu = editor.findChild<QPushButton*>(QStringLiteral("btnPrint"))->menu();
    QVERIFY(menu);
    auto* preview = menu->findChild<QAction*>(QStringLiteral("actFolioPreview"));
    QVERIFY(preview);
    auto* invoice = editor.findChild<QLineEdit*>(QStringLiteral("edtInvoiceNo"));
    QVERIFY(invoice->text().isEmpty());

    int pages = 0;
    TModalDriver driver(QStringLiteral("PrintPreviewDialog"), [&](QDialog& shown) {
        auto* widget = shown.findChild<QPrintPreviewWidget*>();
        QVERIFY(widget);
        QTRY_VERIFY(widget->pageCount() > 0);
        pages = widget->pageCount();
        shown.resize(900, 700);
        QDir(QStringLiteral(KAVREL_PRINT_SAMPLES)).mkpath(QStringLiteral("."));
        QVERIFY(shown.grab().save(QStringLiteral(KAVREL_PRINT_SAMPLES "/folio-preview.png")));
    });
    preview->trigger();
    QVERIFY(driver.Ran());
    QCOMPARE(pages, 1);
    QCOMPARE(invoice->text(), QStringLiteral("0001"));
    QVERIFY(reservation.InvoiceNo().isEmpty()); // the caller's record waits for OK

    TReservation stored;
    QVERIFY(FrameManager->GetReservation(stored, session.Id));
    QVERIFY(stored.InvoiceNo().isEmpty());
    editor.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    QVERIFY(FrameManager->GetReservation(stored, session.Id));
    QCOMPARE(stored.InvoiceNo(), QStringLiteral("0001"));
}

// Save as PDF offers the name made from the document, code and guest; a name
// typed without the extension gets ".pdf".
void TestReservationDocuments::saveAsPdf()
{
    TSession session;
    QTemporaryDir folder;
    auto source = StoredReservationPrintSource([&] { return session.Id; });
    QString offered;
    TModalDriver driver(QStringLiteral("PdfSaveDialog"), [&](QDialog& shown) {
        auto* name = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        offered = name->text();
        name->setText(folder.filePath(QStringLiteral("bill")));
        QMetaObject::invokeMethod(&shown, "accept");
    });
    RunReservationDocument(EReservationDocument::Folio, EPrintCommand::SavePdf,
                           source(EReservationDocument::Folio), nullptr);
    QVERIFY(driver.Ran());
    QCOMPARE(offered, QStringLiteral("Folio 202404010007 Li \u5317\u4eac.pdf"));
    const QString saved = folder.filePath(QStringLiteral("bill.pdf"));
    QVERIFY(QFile::exists(saved));
    QVERIFY(Rows(PdfReader::Text(saved)).contains(QStringLiteral("Balance Due $269.50")));
}

void TestReservationDocuments::fileName_data()
{
    QTest::addColumn<bool>("folio");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("expected");
    QTest::newRow("last name") << true << "Anna" << "Dupont" << "Folio 202404010007 Dupont.pdf";
    QTest::newRow("no last name") << false << "Anna" << "" << "Confirmation 202404010007 Anna.pdf";
    QTest::newRow("no guest") << true << "" << "" << "Folio 202404010007.pdf";
    QTest::newRow("unsafe characters") << true << "" << "A/B: C*?" << "Folio 202404010007 AB C.pdf";
    QTest::newRow("other scripts") << false << "" << "\u5317\u4eac" << "Confirmation 202404010007 \u5317\u4eac.pdf";
}

void TestReservationDocuments::fileName()
{
    QFETCH(bool, folio);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, expected);
    TReservation r;
    r.SetCode(QStringLiteral("202404010007"));
    r.SetFirstName(first);
    r.SetLastName(last);
    QCOMPARE(ReservationDocumentFileName(folio ? EReservationDocument::Folio : EReservationDocument::Confirmation, r),
             expected);
}

QTEST_MAIN(TestReservationDocuments)
#include "tst_reservationdocuments.moc"
