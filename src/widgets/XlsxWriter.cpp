/*
 * Writes an .xlsx workbook through libxlsxwriter into a hidden temporary file beside the target,
 * which Commit renames over the target. Formats are handed out as indexes into m_formats, so
 * callers use the same integers as with the .xls writer: 0 general, 1 bold, then custom number
 * formats. Each cell write is checked, and any library error throws with the name of the step that
 * failed.
 */
#include "widgets/XlsxWriter.h"

#include <QFileInfo>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <xlsxwriter.h>

namespace {

constexpr int kMaxCellText = 32767;

[[noreturn]] void Fail(const QString& fileName, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("Cannot write the file \"%1\": %2").arg(QFileInfo(fileName).absoluteFilePath(), reason).toStdString());
}

QString SheetNameOk(QString name)
{
    // Excel forbids these in sheet names and keeps 31 characters.
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    return name.left(31);
}

} // namespace

TXlsxWriter::TXlsxWriter(const QString& fileName)
    : m_fileName(fileName),
      m_temporary(QFileInfo(fileName).absolutePath() + QStringLiteral("/.") + QFileInfo(fileName).fileName()
                  + QStringLiteral(".XXXXXX"))
{
    if (!m_temporary.open())
        Fail(fileName, m_temporary.errorString());
    lxw_workbook_options options{};
    // Constant-memory mode keeps only the current row in memory, so cells must be written row by
    // row.
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE; // a big export may pass 4 GB of XML
    m_book = workbook_new_opt(QFile::encodeName(m_temporary.fileName()).constData(), &options);
    if (!m_book)
        Fail(fileName, QStringLiteral("the workbook could not be started"));
    // Index 0 is null, the library's default format; index 1 is bold; custom number formats follow
    // from 2.
    m_formats.push_back(nullptr);
    lxw_format* bold = workbook_add_format(m_book);
    format_set_bold(bold);
    m_formats.push_back(bold);
}

TXlsxWriter::~TXlsxWriter()
{
    // Not committed: the workbook and its temporary files go, the target stays.
    if (m_book)
        lxw_workbook_free(m_book);
}

// The same text gives the same index: a known format returns its position plus 2, and a new one is
// created and appended, so the first custom format gets 2.
int TXlsxWriter::NumberFormat(const QString& excelFormat)
{
    for (size_t i = 0; i < m_numberFormats.size(); ++i)
        if (m_numberFormats[i] == excelFormat)
            return int(i) + 2;
    lxw_format* format = workbook_add_format(m_book);
    format_set_num_format(format, excelFormat.toUtf8().constData());
    m_formats.push_back(format);
    m_numberFormats.push_back(excelFormat);
    return int(m_formats.size()) - 1;
}

// Zero, negative or unknown indexes give null, which the library writes with its default format.
lxw_format* TXlsxWriter::Format(int index) const
{
    return index > 0 && size_t(index) < m_formats.size() ? m_formats[size_t(index)] : nullptr;
}

void TXlsxWriter::Check(int error, const char* what) const
{
    if (error != LXW_NO_ERROR)
        Fail(m_fileName, QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

// The row count is not needed here; widths go from pixels to characters at 7 px each, with at
// least 1 px, so 70 px gives 10 characters.
void TXlsxWriter::BeginSheet(const QString& name, int, const std::vector<int>& columnWidths)
{
    m_sheet = workbook_add_worksheet(m_book, SheetNameOk(name).toUtf8().constData());
    if (!m_sheet)
        Fail(m_fileName, QStringLiteral("the sheet \"%1\" could not be added").arg(name));
    for (size_t c = 0; c < columnWidths.size() && c < size_t(MaxColumns); ++c)
        Check(worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), std::max(1, columnWidths[c]) / 7.0, nullptr),
              "column width");
}

void TXlsxWriter::WriteText(int row, int column, const QString& text, int format)
{
    const QString cellText = text.size() > kMaxCellText ? text.left(kMaxCellText) : text;
    Check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), cellText.toUtf8().constData(),
                                 Format(format)),
          "text cell");
}

void TXlsxWriter::WriteNumber(int row, int column, double value, int format)
{
    Check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, Format(format)), "number cell");
}

void TXlsxWriter::WriteBool(int row, int column, bool value, int format)
{
    Check(worksheet_write_boolean(m_sheet, lxw_row_t(row), lxw_col_t(column), value ? 1 : 0, Format(format)),
          "check cell");
}

void TXlsxWriter::Commit()
{
    if (!m_sheet)
        BeginSheet(QStringLiteral("Sheet1"), 0, {});
    // m_book is cleared before closing, so the destructor never frees a book that workbook_close
    // has already freed, even when closing fails.
    lxw_workbook* book = std::exchange(m_book, nullptr);
    Check(workbook_close(book), "closing the workbook"); // frees it as well
    // Readable as any file the user saves, not only by the owner.
    m_temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther);
    m_temporary.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(m_temporary.fileName()).toStdString(),
                            QFile::encodeName(m_fileName).toStdString(), error);
    // On a failed rename the temporary is still removed automatically and the target keeps its old
    // content.
    if (error)
        Fail(m_fileName, QString::fromStdString(error.message()));
    // The file has been moved to the target, so automatic removal of the temporary is turned off.
    m_temporary.setAutoRemove(false);
}
