/*
 * Writes a grid snapshot to .xls, .xlsx, HTML or plain text. Each writer walks the rows through
 * ForEachRowWithProgress, which reports progress and lets the callback stop the export. The text
 * formats write through TTextTarget, which throws std::runtime_error naming the absolute path when
 * a file cannot be opened, written or committed. The workbooks go through WriteWorkbook, shared by
 * both writer classes. A cancelled export returns false without committing, and ExcelNumberFormat
 * turns a column's display format into a workbook number format.
 */
#include "widgets/GridExportWriters.h"

#include "widgets/grid/GridSnapshot.h"
#include "widgets/XlsWriter.h"
#include "widgets/XlsxWriter.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>

namespace {

// Rows between progress calls: with 2500 rows the callback sees 0, 1000, 2000 and then 2500.
constexpr int kProgressStep = 1000;

[[noreturn]] void Fail(const QString& fileName, const QString& reason)
{
    // The message names the absolute path, so a relative file name still shows where the write was
    // tried.
    throw std::runtime_error(
        QStringLiteral("Cannot write the file \"%1\": %2").arg(QFileInfo(fileName).absoluteFilePath(), reason).toStdString());
}

// A target written through a temporary file: committed whole, or not at all.
class TTextTarget
{
public:
    // Opening fails at once, before any row is walked, so an unwritable target costs no work.
    explicit TTextTarget(const QString& fileName) : m_file(fileName)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            Fail(fileName, m_file.errorString());
        m_buffer.reserve(1 << 17);
    }

    void Write(const QString& text)
    {
        // Text is collected as UTF-8 and written in chunks of at least 64 KiB rather than row by
        // row.
        m_buffer += text.toUtf8();
        if (m_buffer.size() >= (1 << 16))
            Flush();
    }

    void Commit()
    {
        Flush();
        // QSaveFile writes to a temporary file and replaces the target only here; an object
        // destroyed without Commit, as on cancel or a throw, leaves the old file as it was.
        if (!m_file.commit())
            Fail(m_file.fileName(), m_file.errorString());
    }

private:
    void Flush()
    {
        // A partial write is treated as a failure.
        if (m_file.write(m_buffer) != m_buffer.size())
            Fail(m_file.fileName(), m_file.errorString());
        m_buffer.clear();
    }

    QSaveFile m_file;
    QByteArray m_buffer;
};

// Walks the rows, telling progress every so often; false when cancelled.
bool ForEachRowWithProgress(const TGridSnapshot& grid, const TExportProgress& progress,
                            const std::function<void(const TSnapshotRow&)>& write)
{
    const int total = grid.RowCount();
    int done = 0;
    // A callback that refuses the first report stops the export before any row is written.
    if (progress && !progress(0, total))
        return false;
    return grid.ForEachRow([&](const TSnapshotRow& row) {
        write(row);
        ++done;
        // Without a callback, or between steps, the walk always continues; on each 1000th row the
        // callback's answer decides.
        return !(progress && done % kProgressStep == 0) || progress(done, total);
    }) && (!progress || progress(total, total));
}

QString Indent(int level)
{
    // Two spaces per level: level 3 gives six.
    return QString(level * 2, QLatin1Char(' '));
}

} // namespace

QString ExcelNumberFormat(const QString& displayFormat)
{
    // An empty display format means the workbook's general format is used.
    if (displayFormat.isEmpty())
        return QString();
    QStringList sections;
    for (const QString& section : displayFormat.split(QLatin1Char(';'))) {
        qsizetype last = -1;
        // Finds the last digit placeholder; the number pattern ends there.
        for (qsizetype i = section.size() - 1; i >= 0 && last < 0; --i)
            if (section.at(i) == QLatin1Char('0') || section.at(i) == QLatin1Char('#'))
                last = i;
        if (last < 0) { // no number at all: the text alone
            sections << QLatin1Char('"') + QString(section).remove(QLatin1Char('"')) + QLatin1Char('"');
            continue;
        }
        qsizetype start = last;
        bool seenPoint = false;
        // Walks back over the pattern's characters and stops at a second point, so "0.0.0" yields
        // the pattern "0.0", with the text before it kept as a literal.
        while (start > 0 && QStringLiteral("#0,.").contains(section.at(start - 1))) {
            if (section.at(start - 1) == QLatin1Char('.')) {
                if (seenPoint)
                    break;
                seenPoint = true;
            }
            --start;
        }
        // For $#,##0.00 the pattern is #,##0.00, with a comma before the point and two decimals,
        // so the section becomes "$"#,##0.00.
        const QString pattern = section.mid(start, last - start + 1);
        const qsizetype point = pattern.indexOf(QLatin1Char('.'));
        const bool thousands = pattern.left(point < 0 ? pattern.size() : point).contains(QLatin1Char(','));
        const qsizetype decimals = point < 0 ? 0 : pattern.size() - point - 1;
        // Only the presence of a grouping comma and the number of decimals carry over; the count
        // of # and 0 signs before the point does not.
        QString number = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (decimals > 0)
            number += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
        const auto literal = [](QString text) {
            // Quotes are dropped from the literal because it is wrapped in quotes itself; empty
            // text adds nothing.
            text.remove(QLatin1Char('"')).remove(QLatin1Char('\''));
            return text.isEmpty() ? QString() : QLatin1Char('"') + text + QLatin1Char('"');
        };
        sections << literal(section.left(start)) + number + literal(section.mid(last + 1));
    }
    return sections.join(QLatin1Char(';'));
}

namespace {

// The workbook layout shared by .xls and .xlsx: a header row on each sheet,
// group rows in bold in the first column, the footer after the last row.
// Rows past a sheet's limit continue on the next sheet, and columns past it
// on further sheets that repeat every row, so no value is left out.
template <class Writer>
bool WriteWorkbook(const TGridSnapshot& grid, Writer& xls, const TExportProgress& progress)
{
    const auto& columns = grid.Columns();
    const int columnTotal = static_cast<int>(columns.size());
    // Column blocks round up: 300 columns with a limit of 256 make two blocks, and zero columns
    // still make one.
    const int blocks = std::max(1, (columnTotal + Writer::MaxColumns - 1) / Writer::MaxColumns);

    // One row of every sheet is the header, so a limit of 4 leaves 3 body lines; 7 rows plus a
    // footer then fill 3 sheets.
    const int bodyPerSheet = Writer::MaxRowsPerSheet - 1;
    const int bodyLines = grid.RowCount() + (grid.HasFooter() ? 1 : 0);
    const int rowSheets = std::max(1, (bodyLines + bodyPerSheet - 1) / bodyPerSheet);
    const int rowsTotal = grid.RowCount();

    for (int block = 0; block < blocks; ++block) {
        const int first = block * Writer::MaxColumns;
        const int count = std::min(Writer::MaxColumns, columnTotal - first);
        std::vector<int> widths;
        std::vector<int> formats;
        for (int c = 0; c < count; ++c) {
            const TSnapshotColumn& column = columns[size_t(first + c)];
            widths.push_back(column.Width);
            const QString numberFormat =
                column.Kind == TColumnKind::Integer || column.Kind == TColumnKind::Money
                    ? ExcelNumberFormat(column.DisplayFormat)
                    : QString();
            // Only integer and money columns get a number format; a column whose format converts
            // to empty gets the general one.
            formats.push_back(numberFormat.isEmpty() ? xls.GeneralFormat() : xls.NumberFormat(numberFormat));
        }
        const auto sheetName = [&](int rowSheet) {
            if (blocks == 1)
                return rowSheets == 1 ? QStringLiteral("Sheet1") : QStringLiteral("Sheet%1").arg(rowSheet);
            const QString name = QStringLiteral("Columns %1-%2").arg(first + 1).arg(first + count);
            return rowSheets == 1 ? name : name + QStringLiteral(" (%1)").arg(rowSheet);
        };

        int sheet = 0;
        int row = 0;
        int linesLeft = bodyLines;
        const auto beginSheet = [&] {
            const int lines = std::min(linesLeft, bodyPerSheet);
            ++sheet;
            // The row count passed is the header plus the body lines this sheet will hold.
            xls.BeginSheet(sheetName(sheet), lines + 1, widths);
            for (int c = 0; c < count; ++c)
                xls.WriteText(0, c, columns[size_t(first + c)].Caption, xls.BoldFormat());
            row = 1;
        };
        const auto nextLine = [&] {
            // A new sheet begins on the first line and whenever the current one already holds
            // bodyPerSheet body lines, since row 0 is the header.
            if (sheet == 0 || row > bodyPerSheet)
                beginSheet();
            --linesLeft;
            return row++;
        };
        // An empty grid without a footer still gets one sheet with the header row.
        if (bodyLines == 0)
            beginSheet();

        // Progress over all the passes, one per block of columns.
        TExportProgress blockProgress;
        if (progress)
            blockProgress = [&](int done, int) {
                // With 2 blocks and 500 rows, row 250 of the second pass reports 750 of 1000.
                return progress(block * rowsTotal + done, blocks * rowsTotal);
            };
        const bool completed = ForEachRowWithProgress(grid, blockProgress, [&](const TSnapshotRow& line) {
            const int r = nextLine();
            if (line.IsGroup) { // on every sheet, so each reads on its own
                xls.WriteText(r, 0, Indent(line.Level) + line.GroupText, xls.BoldFormat());
                return;
            }
            for (int c = 0; c < count; ++c) {
                const TSnapshotCell& cell = line.Cells[size_t(first + c)];
                if (cell.IsFlag)
                    xls.WriteBool(r, c, cell.Number != 0.0, formats[size_t(c)]);
                else if (cell.IsNumber)
                    xls.WriteNumber(r, c, cell.Number, formats[size_t(c)]);
                else if (!cell.Text.isEmpty())
                    xls.WriteText(r, c, cell.Text, formats[size_t(c)]);
            }
        });
        if (!completed)
            return false; // the temporary sheet data goes; the target was never opened
        if (grid.HasFooter()) {
            // The footer takes the next line, which starts a sheet of its own when the last one is
            // full.
            const int r = nextLine();
            for (int c = 0; c < count; ++c)
                if (!grid.FooterTexts().at(first + c).isEmpty())
                    xls.WriteText(r, c, grid.FooterTexts().at(first + c), xls.BoldFormat());
        }
    }
    // Commit runs once, after every column block has been written.
    xls.Commit();
    return true;
}

} // namespace

bool WriteExcelFile(const TGridSnapshot& grid, const QString& fileName, const TExportProgress& progress)
{
    TXlsWriter xls(fileName);
    return WriteWorkbook(grid, xls, progress);
}

bool WriteXlsxFile(const TGridSnapshot& grid, const QString& fileName, const TExportProgress& progress)
{
    TXlsxWriter xlsx(fileName);
    return WriteWorkbook(grid, xlsx, progress);
}

bool WriteHtmlFile(const TGridSnapshot& grid, const QString& fileName, const TExportProgress& progress)
{
    const auto& columns = grid.Columns();
    TTextTarget out(fileName);
    out.Write(QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
        "<style>\ntable { border-collapse: collapse; font-family: sans-serif; font-size: 10pt; }\n"
        "th, td { border: 1px solid #c0c0c0; padding: 2px 6px; }\nth { background: #ececec; text-align: left; }\n"
        "td.number { text-align: right; }\ntr.group td { font-weight: bold; }\ntfoot td { font-weight: bold; }\n"
        "</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>")
                  .arg(QFileInfo(fileName).completeBaseName().toHtmlEscaped()));
    for (const TSnapshotColumn& column : columns)
        out.Write(QStringLiteral("<th>") + column.Caption.toHtmlEscaped() + QStringLiteral("</th>"));
    out.Write(QStringLiteral("</tr>\n</thead>\n<tbody>\n"));
    // At least 1, so a grid without columns still gives a valid colspan.
    const QString span = QString::number(std::max<size_t>(1, columns.size()));
    const bool completed = ForEachRowWithProgress(grid, progress, [&](const TSnapshotRow& row) {
        if (row.IsGroup) {
            out.Write(QStringLiteral("<tr class=\"group\"><td colspan=\"") + span + QStringLiteral("\">")
                      + QString(row.Level * 4, QChar(0x00A0)) + row.GroupText.toHtmlEscaped()
                      + QStringLiteral("</td></tr>\n"));
            return;
        }
        QString line = QStringLiteral("<tr>");
        for (size_t c = 0; c < columns.size(); ++c) {
            // Numeric columns are right-aligned through the number class in the style sheet.
            line += columns[c].Column->IsNumeric() ? QStringLiteral("<td class=\"number\">") : QStringLiteral("<td>");
            line += row.Cells[c].Text.toHtmlEscaped() + QStringLiteral("</td>");
        }
        out.Write(line + QStringLiteral("</tr>\n"));
    });
    if (!completed)
        return false; // the unfinished temporary file is discarded
    out.Write(QStringLiteral("</tbody>\n"));
    if (grid.HasFooter()) {
        QString line = QStringLiteral("<tfoot>\n<tr>");
        for (size_t c = 0; c < columns.size(); ++c)
            line += (columns[c].Column->IsNumeric() ? QStringLiteral("<td class=\"number\">") : QStringLiteral("<td>"))
                    + grid.FooterTexts().at(qsizetype(c)).toHtmlEscaped() + QStringLiteral("</td>");
        out.Write(line + QStringLiteral("</tr>\n</tfoot>\n"));
    }
    out.Write(QStringLiteral("</table>\n</body>\n</html>\n"));
    out.Commit();
    return true;
}

bool WriteTextFile(const TGridSnapshot& grid, const QString& fileName, const TExportProgress& progress)
{
    const auto& columns = grid.Columns();
    // First pass: the widest text of each column, so the columns line up.
    std::vector<qsizetype> widths;
    for (const TSnapshotColumn& column : columns)
        widths.push_back(column.Caption.size());
    // This pass reports no progress and always runs to the end; group rows do not widen the
    // columns.
    grid.ForEachRow([&](const TSnapshotRow& row) {
        if (!row.IsGroup)
            for (size_t c = 0; c < columns.size(); ++c)
                widths[c] = std::max(widths[c], row.Cells[c].Text.size());
        return true;
    });
    for (size_t c = 0; c < columns.size(); ++c)
        widths[c] = std::max(widths[c], grid.FooterTexts().value(qsizetype(c)).size());

    const auto line = [&](const std::function<QString(size_t)>& textOf) {
        QString text;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c > 0)
                text += QLatin1Char(' ');
            const QString cell = textOf(c);
            // Numbers are padded on the left: a column headed Amount is 6 wide, so 12.50 becomes "
            // 12.50".
            text += columns[c].Column->IsNumeric() ? cell.rightJustified(widths[c]) : cell.leftJustified(widths[c]);
        }
        // The padding of the last columns is trimmed, so no line ends in spaces.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text + QLatin1Char('\n');
    };

    TTextTarget out(fileName);
    out.Write(line([&](size_t c) { return columns[c].Caption; }));
    const bool completed = ForEachRowWithProgress(grid, progress, [&](const TSnapshotRow& row) {
        if (row.IsGroup)
            out.Write(Indent(row.Level) + row.GroupText + QLatin1Char('\n'));
        else
            out.Write(line([&](size_t c) { return row.Cells[c].Text; }));
    });
    if (!completed)
        return false;
    if (grid.HasFooter())
        out.Write(line([&](size_t c) { return grid.FooterTexts().at(qsizetype(c)); }));
    out.Commit();
    return true;
}
