#pragma once

#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes an Office Open XML workbook through libxlsxwriter in its
// constant-memory mode: each row goes to a temporary file once the next one
// starts, so memory does not grow with the row count. Rows are written in
// order, sheet by sheet. The workbook is assembled beside the target and
// moved over it by Commit(); until then, and when the writer is dropped
// without a Commit(), the target is untouched. Failures throw
// std::runtime_error.
class TXlsxWriter
{
public:
    static constexpr int MaxRowsPerSheet = 1048576;
    static constexpr int MaxColumns = 16384;

    explicit TXlsxWriter(const QString& fileName);
    ~TXlsxWriter();
    TXlsxWriter(const TXlsxWriter&) = delete;
    TXlsxWriter& operator=(const TXlsxWriter&) = delete;

    // Cell formats, as indexes for the Write calls.
    int GeneralFormat() const { return 0; }
    int BoldFormat() const { return 1; }
    // A number format in Excel's notation ("#,##0.00"); the same text gives
    // the same index.
    int NumberFormat(const QString& excelFormat);

    // rowCount is not needed here; column widths are in pixels.
    void BeginSheet(const QString& name, int rowCount, const std::vector<int>& columnWidths);
    void WriteText(int row, int column, const QString& text, int format);
    void WriteNumber(int row, int column, double value, int format);
    void WriteBool(int row, int column, bool value, int format);

    void Commit();

private:
    lxw_format* Format(int index) const;
    void Check(int error, const char* what) const;

    QString m_fileName;
    QTemporaryFile m_temporary; // the workbook being assembled, beside the target
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::vector<lxw_format*> m_formats; // owned by the workbook
    std::vector<QString> m_numberFormats;
};
