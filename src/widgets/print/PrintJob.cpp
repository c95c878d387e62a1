/*
 * Lays a print job out on pages and sends it to a PDF file, the print preview or a printer. Each
 * entry point sets up a QPrinter on the A4 default layout and passes it to PaintPrintJob.
 * PaintPrintJob builds the body for that printer, cuts it into slices of the height left between
 * the head and foot bands, and paints head, slice and foot on each page. The save dialog adds a
 * missing .pdf suffix, and failures are shown through ShowInfo.
 */
#include "widgets/print/PrintJob.h"

#include "widgets/DialogUtils.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

QFont PageFont(double points)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    return font;
}

void PrepareDocument(const TPrintJob& job, QTextDocument& document, QPrinter& printer)
{
    // Laying the document out against the printer measures its fonts and lengths at the printer's
    // resolution, so the page count and breaks match what is painted.
    document.documentLayout()->setPaintDevice(&printer);
    document.setDefaultFont(PageFont(10));
    // No margin of its own: the page layout's margins already frame the body, and the slices below
    // assume the text starts at y 0.
    document.setDocumentMargin(0);
    if (job.Build)
        job.Build(document);
}

} // namespace

QPageLayout DefaultPageLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

int PaintPrintJob(const TPrintJob& job, QPrinter& printer)
{
    printer.setPageOrientation(job.Orientation);
    printer.setDocName(job.Title);
    QPainter painter;
    // A printer that cannot start gives 0 pages, which the callers take as failure.
    if (!painter.begin(&printer))
        return 0;

    const double dpi = printer.resolution();
    // Device pixels per screen pixel; at 1200 dpi that is 12.5, used to scale the rule's width and
    // the foot's spacing.
    const double px = dpi / 96.0;
    const QRectF paper = printer.pageLayout().paintRectPixels(printer.resolution());
    const double width = paper.width();

    const QFont headFont = PageFont(8);
    const QFontMetricsF metrics(headFont, &printer);
    const double band = metrics.height() * 2.2; // a line of text and the gap to the body
    const double bodyHeight = paper.height() - 2 * band;

    QTextDocument document;
    PrepareDocument(job, document, printer);
    document.setPageSize(QSizeF(width, bodyHeight));
    // An empty document still prints one page, so the head and foot always appear.
    const int pages = std::max(1, document.pageCount());

    const QPen rule(QColor(0x80, 0x80, 0x80), std::max(1.0, px * 0.75));
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer.newPage();
        painter.setFont(headFont);
        painter.setPen(Qt::black);
        const QRectF headRect(0, 0, width, metrics.height());
        // The hotel gets up to 60% of the width, cut at its end, and the title up to 38%, cut at
        // its start, so the two never overlap.
        painter.drawText(headRect, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(job.HeadLeft, Qt::ElideRight, width * 0.6));
        painter.drawText(headRect, Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(job.HeadRight, Qt::ElideLeft, width * 0.38));
        painter.setPen(rule);
        painter.drawLine(QPointF(0, metrics.height() * 1.3), QPointF(width, metrics.height() * 1.3));

        painter.save();
        // Shifting up by page * bodyHeight brings this page's slice of the one long document to
        // just under the head band; with a body 1000 high, page 2 shows document y 2000 to 3000.
        painter.translate(0, band - page * bodyHeight);
        // The clip is in document coordinates and keeps the neighbouring slices from spilling into
        // the bands.
        const QRectF clip(0, page * bodyHeight, width, bodyHeight);
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        const double footTop = paper.height() - metrics.height();
        painter.setPen(rule);
        painter.drawLine(QPointF(0, footTop - metrics.height() * 0.3), QPointF(width, footTop - metrics.height() * 0.3));
        painter.setPen(Qt::black);
        painter.setFont(headFont);
        const QRectF footRect(0, footTop, width, metrics.height());
        const QString pageText = QObject::tr("Page %1 of %2").arg(page + 1).arg(pages);
        painter.drawText(footRect, Qt::AlignRight | Qt::AlignVCenter, pageText);
        // simplified() folds line breaks, so a multi-line foot text stays on the one foot line; it
        // is cut to leave room for the page number.
        const QString foot = job.FootText.simplified();
        painter.drawText(footRect, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(foot, Qt::ElideRight, width - metrics.horizontalAdvance(pageText) - 4 * px));
    }
    painter.end();
    return pages;
}

bool SavePrintJobAsPdf(const TPrintJob& job, const QString& fileName, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(DefaultPageLayout(job.Orientation));
    printer.setOutputFileName(fileName);
    printer.setCreator(QStringLiteral("Kavrel"));
    // A PDF counts as written only when pages were painted and the file on disk is not empty.
    if (PaintPrintJob(job, printer) > 0 && QFileInfo(fileName).size() > 0)
        return true;
    if (error)
        *error = QObject::tr("The PDF file \"%1\" could not be written. Check that the folder exists and that "
                             "you may write to it.")
                     .arg(QDir::toNativeSeparators(fileName));
    return false;
}

void PreviewPrintJob(const TPrintJob& job, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(DefaultPageLayout(job.Orientation));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreviewDialog"));
    dialog.setWindowTitle(QObject::tr("Print Preview - %1").arg(job.Title));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&job](QPrinter* target) { PaintPrintJob(job, *target); });
    dialog.exec();
}

void PrintPrintJob(const TPrintJob& job, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(DefaultPageLayout(job.Orientation));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QObject::tr("Print - %1").arg(job.Title));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (PaintPrintJob(job, printer) == 0)
        ShowInfo(QObject::tr("The printer \"%1\" could not start printing.").arg(printer.printerName()));
}

void SavePrintJobAsPdfAsked(const TPrintJob& job, const QString& suggestedName, QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PdfSaveDialog"));
    dialog.setWindowTitle(QObject::tr("Save as PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program's own dialog, as the export's: alike everywhere, an
    // existing file replaced without a question.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(QObject::tr("PDF files (*.pdf)"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString fileName = dialog.selectedFiles().constFirst();
    // A name typed without the .pdf suffix gets it; "report.PDF" is kept as it is.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        fileName += QStringLiteral(".pdf");
    QString error;
    if (!SavePrintJobAsPdf(job, fileName, &error))
        ShowInfo(error);
}

QString HtmlText(const QString& text)
{
    // Escaping comes first, so the inserted <br> tags stay markup.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}
