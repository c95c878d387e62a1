#pragma once

#include <QPageLayout>
#include <QString>
#include <functional>

class QPrinter;
class QTextDocument;
class QWidget;

// One printable document: a body that flows over pages, a running head (the
// hotel on the left, the document's title on the right) and a foot (a closing
// text and "Page n of m") on every page. The body is built anew for every
// printer, so that the preview, the printer and a PDF each lay it out for
// their own page.
struct TPrintJob
{
    // Fills the document. Lengths in its HTML are screen pixels (96 to the
    // inch); the layout scales them to the printer's resolution.
    std::function<void(QTextDocument& document)> Build;
    QString HeadLeft;
    QString HeadRight;
    QString FootText;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    QString Title; // the print job's and the preview window's name
};

// The page every job starts from: A4 with 15 mm margins.
QPageLayout DefaultPageLayout(QPageLayout::Orientation orientation = QPageLayout::Portrait);

// Paints the job on a printer that is set up and not yet begun; the number
// of pages painted, 0 when the printer could not start (no file, no device).
int PaintPrintJob(const TPrintJob& job, QPrinter& printer);

// Writes the job as a PDF file. False with a readable reason when the file
// cannot be written.
bool SavePrintJobAsPdf(const TPrintJob& job, const QString& fileName, QString* error = nullptr);

// The user's commands: a preview window (which may print), the print dialog,
// and a PDF under a file name the user picks (suggestedName first offered).
void PreviewPrintJob(const TPrintJob& job, QWidget* parent);
void PrintPrintJob(const TPrintJob& job, QWidget* parent);
void SavePrintJobAsPdfAsked(const TPrintJob& job, const QString& suggestedName, QWidget* parent);

// Text made safe for HTML, line breaks kept.
QString HtmlText(const QString& text);
