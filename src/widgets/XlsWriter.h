#pragma once

#include <QByteArray>
#include <QHash>
#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>
#include <memory>
#include <vector>

// Writes an Excel 97-2003 workbook: BIFF8 records in the "Workbook" stream of
// an OLE2 compound file. Cells are written sheet by sheet, row by row; they
// go to a temporary file at once, so memory holds only the shared string
// table. Commit() assembles the file; until then the target is untouched.
// Failures throw std::runtime_error.
class TXlsWriter
{
public:
    static constexpr int MaxRowsPerSheet = 65536;
    static constexpr int MaxColumns = 256;

    explicit TXlsWriter(const QString& fileName);
    ~TXlsWriter();

    // Cell formats, as XF indexes for the Write calls.
    int GeneralFormat() const { return kGeneralXf; }
    int BoldFormat() const { return kBoldXf; }
    // A number format in Excel's notation ("#,##0.00"); the same text gives
    // the same index.
    int NumberFormat(const QString& excelFormat);

    // rowCount and columnCount give the sheet's DIMENSIONS; column widths
    // are in pixels.
    void BeginSheet(const QString& name, int rowCount, const std::vector<int>& columnWidths);
    void WriteText(int row, int column, const QString& text, int format);
    void WriteNumber(int row, int column, double value, int format);
    void WriteBool(int row, int column, bool value, int format);
    void EndSheet();

    void Commit();

private:
    static constexpr int kGeneralXf = 15;
    static constexpr int kBoldXf = 16;

    struct TSheet
    {
        QString Name;
        qint64 Offset = 0; // of its BOF, from the start of the sheet data
    };

    void FlushSheetData();
    QByteArray BuildGlobals(qint64 sheetDataStart) const;
    void WriteCompoundFile(const QByteArray& globals);

    QString m_fileName;
    QTemporaryFile m_sheetData;
    QByteArray m_buffer;
    qint64 m_sheetDataSize = 0;
    std::vector<TSheet> m_sheets;
    bool m_inSheet = false;
    int m_sheetRows = 0;
    int m_sheetColumns = 0;
    // The shared string table: unique texts in order of first use.
    QHash<QString, quint32> m_stringIndex;
    std::vector<QString> m_strings;
    quint32 m_stringUses = 0;
    std::vector<QString> m_numberFormats; // custom formats, from 164 on
};
