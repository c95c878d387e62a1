/*
 * Writes an .xls workbook in two passes. BeginSheet and the Write calls append each sheet's BIFF8
 * records to m_buffer, which is spilled to a temporary file every 64 KB and at each EndSheet,
 * while texts are only indexed into the shared string table. Commit then builds the workbook
 * globals (fonts, formats, XFs, sheet list and shared strings), which precede the sheets in the
 * stream but depend on every cell written, and wraps globals and spilled sheet data in a compound
 * file whose sector chains it computes from the final sizes.
 */
#include "widgets/XlsWriter.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// BIFF8 record types.
enum : quint16
{
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kDateMode = 0x0022,
    kWindow1 = 0x003D,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kWindow2 = 0x023E,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kBoolErr = 0x0205
};

// The most data bytes one BIFF8 record may carry; longer content goes on in CONTINUE records, as
// the shared string table does below.
constexpr int kMaxRecordData = 8224;
// WriteText cuts cell text to this many characters.
constexpr int kMaxCellText = 32767;
// Indexes below this are left to built-in number formats, so the i-th custom format gets code 164
// + i.
constexpr int kFirstCustomFormat = 164;

// Compound file constants.
constexpr int kSectorSize = 512;
// A FAT or DIFAT sector holds 128 sector numbers of 4 bytes each.
constexpr int kEntriesPerSector = kSectorSize / 4;
// The header lists the first 109 FAT sectors itself; any more are listed in DIFAT sectors.
constexpr int kHeaderDifatSlots = 109;
// Special sector numbers in the allocation table: a free sector, the end of a chain, a sector
// holding the FAT and a sector holding the DIFAT.
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
// Streams shorter than this are looked up in the mini stream by readers.
constexpr qint64 kMiniStreamCutoff = 4096;

void Put8(QByteArray& out, quint8 v)
{
    out.append(char(v));
}

// Every integer in both BIFF8 and the compound file is little-endian, whatever the host's byte
// order.
void Put16(QByteArray& out, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    out.append(bytes, 2);
}

void Put32(QByteArray& out, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

void PutDouble(QByteArray& out, double v)
{
    quint64 bits;
    // memcpy takes the double's bit pattern as is without aliasing it as an integer; it is then
    // stored little-endian like the rest.
    std::memcpy(&bits, &v, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    out.append(bytes, 8);
}

// Overwrites bytes already appended, for lengths and offsets known only later; at must leave room
// for the whole value.
void Patch16(QByteArray& out, qsizetype at, quint16 v)
{
    qToLittleEndian(v, out.data() + at);
}

void Patch32(QByteArray& out, qsizetype at, quint32 v)
{
    qToLittleEndian(v, out.data() + at);
}

// A record is its type, its data length and its data; the length is stored in 16 bits, so data
// must stay within kMaxRecordData.
void Record(QByteArray& out, quint16 type, const QByteArray& data)
{
    Put16(out, type);
    Put16(out, quint16(data.size()));
    out.append(data);
}

// A string is stored one byte per character when every character fits in Latin-1, otherwise in
// UTF-16; "Café" stays 8-bit, while a single Cyrillic letter makes the whole string wide.
bool NeedsWideChars(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

// Writes count characters with no header; in 8-bit mode only the low byte is kept, which loses
// nothing since NeedsWideChars chose 8-bit only when every high byte is zero.
void PutChars(QByteArray& out, const QChar* chars, qsizetype count, bool wide)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (wide)
            Put16(out, chars[i].unicode());
        else
            Put8(out, quint8(chars[i].unicode()));
    }
}

// A string with an 8-bit (cch) or 16-bit length, then its option flags.
void PutUnicodeString(QByteArray& out, const QString& text, bool shortLength)
{
    // The length counts characters, not bytes; a short length holds at most 255, enough for the
    // font name and the 31-character sheet names written with it.
    const bool wide = NeedsWideChars(text);
    if (shortLength)
        Put8(out, quint8(text.size()));
    else
        Put16(out, quint16(text.size()));
    // The flag byte: bit 0 set means UTF-16 characters follow.
    Put8(out, wide ? 1 : 0);
    PutChars(out, text.constData(), text.size(), wide);
}

// The BOF record opening a substream; kind is 0x0005 for the workbook globals and 0x0010 for a
// worksheet in this file.
QByteArray Bof(quint16 kind)
{
    QByteArray data;
    Put16(data, 0x0600); // BIFF8
    Put16(data, kind);
    Put16(data, 0x0DBB); // build
    Put16(data, 0x07CC); // year
    Put32(data, 0);
    Put32(data, 0x0006); // lowest version that reads it
    return data;
}

// One FONT record, regular or bold Arial of the same size; the bold one differs only in the flag
// word and the weight.
QByteArray Font(bool bold)
{
    QByteArray data;
    Put16(data, 200);          // 10 points, in twips
    Put16(data, bold ? 1 : 0); // the old bold flag, which some readers still use
    Put16(data, 0x7FFF); // automatic colour
    Put16(data, bold ? 700 : 400);
    Put16(data, 0);
    Put8(data, 0);
    Put8(data, 0);
    Put8(data, 0);
    Put8(data, 0);
    PutUnicodeString(data, QStringLiteral("Arial"), true);
    return data;
}

// An XF (cell format) record; a style XF when style is set, otherwise a cell XF using the given
// font and number format indexes.
QByteArray Xf(quint16 font, quint16 format, bool style)
{
    QByteArray data;
    Put16(data, font);
    Put16(data, format);
    Put16(data, style ? 0xFFF5 : 0x0001); // locked; a style has no parent
    Put8(data, 0x20);                     // bottom-aligned
    Put8(data, 0);
    Put8(data, 0);
    Put8(data, style ? 0xF4 : 0xFC); // which attributes this XF sets
    Put32(data, 0);
    Put32(data, 0);
    Put16(data, 0x20C0); // default pattern colours
    return data;
}

// For example, "Q1/Q2 [draft]" becomes "Q1_Q2 _draft_", and a longer name is then cut to 31
// characters.
QString SheetNameOk(QString name)
{
    // Excel forbids these in sheet names and keeps 31 characters.
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    return name.left(31);
}

// Every write failure leaves through this exception, naming the target's absolute path and the
// device's error text.
[[noreturn]] void Fail(const QString& fileName, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("Cannot write the file \"%1\": %2").arg(QFileInfo(fileName).absoluteFilePath(), reason).toStdString());
}

} // namespace

// The temporary file holds the sheet records until Commit; if it cannot be opened the writer
// throws before any cell is written.
TXlsWriter::TXlsWriter(const QString& fileName) : m_fileName(fileName)
{
    if (!m_sheetData.open())
        Fail(fileName, m_sheetData.errorString());
    // Room for 128 KB, so the buffer rarely grows before it is spilled at 64 KB.
    m_buffer.reserve(1 << 17);
}

TXlsWriter::~TXlsWriter() = default;

// The XF index of a format is its position in m_numberFormats, found or appended, plus 17,
// matching the order BuildGlobals writes the XFs: the first format asked for gets XF 17 and code
// 164, and asking again for the same text returns 17 again.
int TXlsWriter::NumberFormat(const QString& excelFormat)
{
    auto found = std::find(m_numberFormats.begin(), m_numberFormats.end(), excelFormat);
    const int position = static_cast<int>(found - m_numberFormats.begin());
    if (found == m_numberFormats.end())
        m_numberFormats.push_back(excelFormat);
    return kBoldXf + 1 + position;
}

// Starts a sheet's records, closing any open sheet first. Its offset is the bytes already spilled
// plus those still buffered, which is where its BOF lands in the sheet data.
void TXlsWriter::BeginSheet(const QString& name, int rowCount, const std::vector<int>& columnWidths)
{
    if (m_inSheet)
        EndSheet();
    // Widths past 256 columns are ignored, and so are those columns.
    const int columns = std::min<int>(static_cast<int>(columnWidths.size()), MaxColumns);
    m_sheets.push_back({SheetNameOk(name), m_sheetDataSize + m_buffer.size()});
    m_inSheet = true;
    // BIFF8 has no row past 65536, so the declared extent is capped: rowCount 100000 declares
    // 65536 rows.
    m_sheetRows = std::min(rowCount, MaxRowsPerSheet);
    m_sheetColumns = columns;
    Record(m_buffer, kBof, Bof(0x0010));
    for (int c = 0; c < columns; ++c) {
        QByteArray info;
        Put16(info, quint16(c));
        Put16(info, quint16(c));
        // Pixels to 1/256 of a character at 7 pixels per character, clamped to 1 to 255
        // characters: 70 px gives 2560, ten characters, and 0 px gives 256.
        Put16(info, quint16(std::clamp(columnWidths[size_t(c)] * 256 / 7, 256, 255 * 256))); // 1/256 of a character
        Put16(info, kGeneralXf);
        Put16(info, 0);
        Put16(info, 0);
        Record(m_buffer, kColInfo, info);
    }
    // Readers drop the cells of a sheet whose extent is not declared.
    QByteArray dimensions;
    Put32(dimensions, 0);
    Put32(dimensions, quint32(m_sheetRows));
    Put16(dimensions, 0);
    // With no rows the column extent is declared empty as well.
    Put16(dimensions, quint16(m_sheetRows > 0 ? columns : 0));
    Put16(dimensions, 0);
    Record(m_buffer, kDimensions, dimensions);
}

// A text cell stores only an index into the shared string table; identical texts share one entry,
// and the table itself is written in Commit.
void TXlsWriter::WriteText(int row, int column, const QString& text, int format)
{
    const QString cellText = text.size() > kMaxCellText ? text.left(kMaxCellText) : text;
    auto found = m_stringIndex.constFind(cellText);
    quint32 index;
    if (found == m_stringIndex.constEnd()) {
        index = quint32(m_strings.size());
        m_stringIndex.insert(cellText, index);
        m_strings.push_back(cellText);
    } else {
        index = found.value();
    }
    // Counts every text cell, repeated or not, since the SST header needs this total besides the
    // number of unique strings.
    ++m_stringUses;
    Put16(m_buffer, kLabelSst);
    // LABELSST data is row, column, XF and the 4-byte string index: 10 bytes.
    Put16(m_buffer, 10);
    Put16(m_buffer, quint16(row));
    Put16(m_buffer, quint16(column));
    Put16(m_buffer, quint16(format));
    Put32(m_buffer, index);
    // The buffer is spilled once it reaches 64 KB, so sheet size does not grow memory use beyond
    // the string table.
    if (m_buffer.size() >= (1 << 16))
        FlushSheetData();
}

void TXlsWriter::WriteNumber(int row, int column, double value, int format)
{
    Put16(m_buffer, kNumber);
    // NUMBER data is row, column, XF and the 8-byte double: 14 bytes.
    Put16(m_buffer, 14);
    Put16(m_buffer, quint16(row));
    Put16(m_buffer, quint16(column));
    Put16(m_buffer, quint16(format));
    PutDouble(m_buffer, value);
    if (m_buffer.size() >= (1 << 16))
        FlushSheetData();
}

void TXlsWriter::WriteBool(int row, int column, bool value, int format)
{
    Put16(m_buffer, kBoolErr);
    // BOOLERR data is row, column, XF, the value byte and the kind byte: 8 bytes.
    Put16(m_buffer, 8);
    Put16(m_buffer, quint16(row));
    Put16(m_buffer, quint16(column));
    Put16(m_buffer, quint16(format));
    Put8(m_buffer, value ? 1 : 0);
    Put8(m_buffer, 0); // a boolean, not an error
    if (m_buffer.size() >= (1 << 16))
        FlushSheetData();
}

void TXlsWriter::EndSheet()
{
    // Does nothing when no sheet is open, so Commit may call it unconditionally.
    if (!m_inSheet)
        return;
    QByteArray window;
    // The sheet being closed is the last one begun, so a size of 1 means it is the first sheet.
    const bool first = m_sheets.size() == 1;
    Put16(window, first ? 0x06B6 : 0x00B6); // grid, headers, zeros; the first one selected
    Put16(window, 0);
    Put16(window, 0);
    Put16(window, 0x40);
    Put16(window, 0);
    Put16(window, 0);
    Put16(window, 0);
    Put32(window, 0);
    Record(m_buffer, kWindow2, window);
    Record(m_buffer, kEof, QByteArray());
    m_inSheet = false;
    FlushSheetData();
}

// Appends the buffer to the temporary file and advances m_sheetDataSize, which BeginSheet uses for
// the next sheet's offset; a short write throws.
void TXlsWriter::FlushSheetData()
{
    if (m_buffer.isEmpty())
        return;
    if (m_sheetData.write(m_buffer) != m_buffer.size())
        Fail(m_fileName, m_sheetData.errorString());
    m_sheetDataSize += m_buffer.size();
    m_buffer.clear();
}

// Builds the globals substream that opens the Workbook stream. sheetDataStart is the gap between
// the end of the globals and the first sheet's BOF; Commit passes 0 because the sheet data follows
// at once.
QByteArray TXlsWriter::BuildGlobals(qint64 sheetDataStart) const
{
    QByteArray g;
    Record(g, kBof, Bof(0x0005));
    QByteArray codePage;
    Put16(codePage, 1200); // UTF-16
    Record(g, kCodePage, codePage);
    QByteArray window;
    for (quint16 v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
        Put16(window, v);
    Record(g, kWindow1, window);
    QByteArray dateMode;
    Put16(dateMode, 0);
    Record(g, kDateMode, dateMode);
    // Fonts 0 to 3 are the defaults (index 4 does not exist); 5 is bold.
    for (int i = 0; i < 4; ++i)
        Record(g, kFont, Font(false));
    Record(g, kFont, Font(true));
    for (size_t i = 0; i < m_numberFormats.size(); ++i) {
        QByteArray format;
        Put16(format, quint16(kFirstCustomFormat + i));
        PutUnicodeString(format, m_numberFormats[i], false);
        Record(g, kFormat, format);
    }
    // XFs 0 to 14 are style XFs, then cell XFs 15 (general), 16 (bold) and one per custom format
    // from 17 on, the numbers GeneralFormat, BoldFormat and NumberFormat hand out.
    for (int i = 0; i < kGeneralXf; ++i)
        Record(g, kXf, Xf(0, 0, true));
    Record(g, kXf, Xf(0, 0, false)); // 15: general
    Record(g, kXf, Xf(5, 0, false)); // 16: bold
    for (size_t i = 0; i < m_numberFormats.size(); ++i)
        Record(g, kXf, Xf(0, quint16(kFirstCustomFormat + i), false));
    QByteArray style;
    Put16(style, 0x8000); // built-in style "Normal" on XF 0
    Put8(style, 0);
    Put8(style, 0xFF);
    Record(g, kStyle, style);

    // Where each BOUNDSHEET's offset field sits in g, 4 bytes past its record header, to be
    // patched once the globals are complete.
    std::vector<qsizetype> sheetOffsetAt;
    for (const TSheet& sheet : m_sheets) {
        QByteArray data;
        Put32(data, 0); // patched below, once the globals' size is known
        Put8(data, 0);
        Put8(data, 0);
        PutUnicodeString(data, sheet.Name, true);
        sheetOffsetAt.push_back(g.size() + 4);
        Record(g, kBoundSheet, data);
    }

    // The shared strings, split over CONTINUE records; a string's header is
    // never split and a split string repeats its flags in the continuation.
    const quint32 perBucket = std::max<quint32>(8, quint32((m_strings.size() + 127) / 128));
    struct TBucket { quint32 StreamPos; quint16 InRecord; };
    std::vector<TBucket> buckets;
    // recordStart is the header of the record being filled, first the SST and then each CONTINUE;
    // its length field stays 0 until closeRecord patches it.
    qsizetype recordStart = g.size();
    Put16(g, kSst);
    Put16(g, 0);
    Put32(g, m_stringUses);
    Put32(g, quint32(m_strings.size()));
    const auto dataSize = [&] { return int(g.size() - recordStart - 4); };
    const auto closeRecord = [&] { Patch16(g, recordStart + 2, quint16(dataSize())); };
    const auto startContinue = [&] {
        closeRecord();
        recordStart = g.size();
        Put16(g, kContinue);
        Put16(g, 0);
    };
    for (size_t i = 0; i < m_strings.size(); ++i) {
        const QString& text = m_strings[i];
        const bool wide = NeedsWideChars(text);
        const int charSize = wide ? 2 : 1;
        // A CONTINUE starts when the character count, the flag byte and the first character would
        // not all fit, so a string's header never straddles records; an empty string needs only
        // its 3 header bytes.
        if (kMaxRecordData - dataSize() < 3 + (text.isEmpty() ? 0 : charSize))
            startContinue();
        if (i % perBucket == 0)
            buckets.push_back({quint32(g.size()), quint16(g.size() - recordStart)});
        Put16(g, quint16(text.size()));
        Put8(g, wide ? 1 : 0);
        qsizetype done = 0;
        while (done < text.size()) {
            // Room left in this record in whole characters; for wide text an odd leftover byte
            // stays unused. With 1 byte left and wide text, room is 0, so the string goes on in a
            // new CONTINUE whose first byte repeats the flag.
            const qsizetype room = (kMaxRecordData - dataSize()) / charSize;
            if (room == 0) {
                startContinue();
                Put8(g, wide ? 1 : 0);
                continue;
            }
            const qsizetype take = std::min(room, text.size() - done);
            PutChars(g, text.constData() + done, take, wide);
            done += take;
        }
    }
    // Closes the last SST or CONTINUE record, whose length is still the placeholder 0.
    closeRecord();
    QByteArray extSst;
    // EXTSST data is the bucket size, then 8 bytes per bucket, of which the last 2 are reserved.
    Put16(extSst, quint16(perBucket));
    for (const TBucket& bucket : buckets) {
        Put32(extSst, bucket.StreamPos);
        Put16(extSst, bucket.InRecord);
        Put16(extSst, 0);
    }
    Record(g, kExtSst, extSst);
    Record(g, kEof, QByteArray());

    // Now that the globals' final size is known, each BOUNDSHEET gets its sheet's BOF offset in
    // the stream: the globals' size, plus the gap, plus the sheet's offset in the sheet data.
    for (size_t i = 0; i < m_sheets.size(); ++i)
        Patch32(g, sheetOffsetAt[i], quint32(g.size() + sheetDataStart + m_sheets[i].Offset));
    return g;
}

// A workbook with no sheet gets an empty Sheet1 so that it has one; then the open sheet is closed,
// the rest of the buffer spilled, and the globals are built only now, when every string and format
// is known.
void TXlsWriter::Commit()
{
    if (m_sheets.empty())
        BeginSheet(QStringLiteral("Sheet1"), 0, {});
    EndSheet();
    FlushSheetData();
    WriteCompoundFile(BuildGlobals(0));
}

// The compound file: the workbook stream from sector 0, then the directory,
// the allocation table (FAT) and, when the FAT needs more than the header's
// 109 slots, the sectors that list the rest of it (DIFAT).
void TXlsWriter::WriteCompoundFile(const QByteArray& globals)
{
    // The Workbook stream is the globals followed by the sheet data, laid out from sector 0.
    const qint64 dataSize = globals.size() + m_sheetDataSize;
    // Streams below the cutoff would belong in the mini stream; padding keeps
    // the workbook in ordinary sectors.
    const qint64 streamSize = std::max(dataSize, kMiniStreamCutoff);
    // Sectors for the stream, rounded up: 10240 bytes take 20 sectors, and anything under 4096
    // bytes still takes 8.
    const qint64 streamSectors = (streamSize + kSectorSize - 1) / kSectorSize;
    qint64 fatSectors = 1;
    qint64 difatSectors = 0;
    // The FAT must describe every sector, its own and the DIFAT's included, so its size grows
    // until it fits. A DIFAT sector lists 127 FAT sectors, its last slot linking to the next one:
    // 20 stream sectors need one FAT sector (128 entries for 22 sectors), and 110 FAT sectors need
    // one DIFAT sector.
    for (;;) {
        difatSectors = fatSectors > kHeaderDifatSlots
                           ? (fatSectors - kHeaderDifatSlots + kEntriesPerSector - 2) / (kEntriesPerSector - 1)
                           : 0;
        if (fatSectors * kEntriesPerSector >= streamSectors + 1 + fatSectors + difatSectors)
            break;
        ++fatSectors;
    }
    // After the stream come one directory sector, then the FAT sectors, then the DIFAT sectors.
    const quint32 directorySector = quint32(streamSectors);
    const quint32 firstFatSector = directorySector + 1;
    const quint32 firstDifatSector = firstFatSector + quint32(fatSectors);
    const qint64 totalSectors = streamSectors + 1 + fatSectors + difatSectors;

    // QSaveFile writes beside the target and replaces it only on commit, so a failure at any point
    // leaves an existing file untouched.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        Fail(m_fileName, file.errorString());
    const auto write = [&](const QByteArray& bytes) {
        if (file.write(bytes) != bytes.size())
            Fail(m_fileName, file.errorString());
    };

    // The 512-byte header: signature, version 3 with 512-byte sectors, the FAT sector count, the
    // directory sector, no mini FAT, the DIFAT chain's start and count, and the first 109 FAT
    // sector numbers.
    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    Put16(header, 0x003E);
    Put16(header, 0x0003);
    Put16(header, 0xFFFE);
    Put16(header, 9); // 512-byte sectors
    Put16(header, 6); // 64-byte mini sectors
    header.append(6, '\0');
    Put32(header, 0);
    Put32(header, quint32(fatSectors));
    Put32(header, directorySector);
    Put32(header, 0);
    Put32(header, quint32(kMiniStreamCutoff));
    Put32(header, kEndOfChain); // no mini FAT
    Put32(header, 0);
    Put32(header, difatSectors > 0 ? firstDifatSector : kEndOfChain);
    Put32(header, quint32(difatSectors));
    for (int i = 0; i < kHeaderDifatSlots; ++i)
        Put32(header, i < fatSectors ? firstFatSector + quint32(i) : kFreeSect);
    write(header);

    write(globals);
    // The sheet data is copied back from the temporary file in 1 MB chunks; an empty read before
    // the end counts as a read error.
    m_sheetData.seek(0);
    while (!m_sheetData.atEnd()) {
        const QByteArray chunk = m_sheetData.read(1 << 20);
        if (chunk.isEmpty())
            Fail(m_fileName, m_sheetData.errorString());
        write(chunk);
    }
    // Zeros fill the stream up to the end of its last sector, including the padding up to the
    // 4096-byte minimum.
    write(QByteArray(int(streamSectors * kSectorSize - dataSize), '\0'));

    QByteArray directory;
    // One 128-byte directory entry; the name is UTF-16 in 64 bytes and its length counts the
    // terminating null in bytes, so "Workbook" gives 18. No entry has siblings; child links the
    // root to the Workbook entry.
    const auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar c : name)
            Put16(e, c.unicode());
        e.append(64 - e.size(), '\0');
        Put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        Put8(e, type);
        Put8(e, type == 0 ? 0 : 1); // black
        Put32(e, kNoStream);
        Put32(e, kNoStream);
        Put32(e, child);
        e.append(16 + 4 + 8 + 8, '\0'); // class, state, times
        Put32(e, start);
        Put32(e, size);
        Put32(e, 0);
        directory.append(e);
    };
    // Four entries fill the single 512-byte directory sector: the root with no mini stream, the
    // Workbook stream from sector 0 at its padded size, and two empty entries.
    entry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0);
    entry(QStringLiteral("Workbook"), 2, kNoStream, 0, quint32(streamSize));
    entry(QString(), 0, kNoStream, 0, 0);
    entry(QString(), 0, kNoStream, 0, 0);
    write(directory);

    QByteArray fat;
    // One entry per slot of every FAT sector: stream sectors chain to the next and the last ends
    // the chain, the directory ends its own chain, FAT and DIFAT sectors are marked as such and
    // the rest are free. With 20 stream sectors, entries 0 to 18 point onward, 19 and 20 end
    // chains and 21 is the FAT.
    for (qint64 sector = 0; sector < fatSectors * kEntriesPerSector; ++sector) {
        quint32 next = kFreeSect;
        if (sector < streamSectors)
            next = sector + 1 == streamSectors ? kEndOfChain : quint32(sector + 1);
        else if (sector == directorySector)
            next = kEndOfChain;
        else if (sector < firstDifatSector)
            next = kFatSect;
        else if (sector < totalSectors)
            next = kDifSect;
        Put32(fat, next);
        // Written in 64 KB pieces, so a large FAT is never held whole.
        if (fat.size() >= (1 << 16)) {
            write(fat);
            fat.clear();
        }
    }
    write(fat);

    // Each DIFAT sector continues the list after header slot 109 with 127 FAT sector numbers and
    // links to the next DIFAT sector or ends the chain.
    for (qint64 d = 0; d < difatSectors; ++d) {
        QByteArray difat;
        for (int i = 0; i < kEntriesPerSector - 1; ++i) {
            const qint64 fatIndex = kHeaderDifatSlots + d * (kEntriesPerSector - 1) + i;
            Put32(difat, fatIndex < fatSectors ? firstFatSector + quint32(fatIndex) : kFreeSect);
        }
        Put32(difat, d + 1 < difatSectors ? firstDifatSector + quint32(d + 1) : kEndOfChain);
        write(difat);
    }
    // Only here does the finished file replace the target; a failed commit throws and leaves the
    // target as it was.
    if (!file.commit())
        Fail(m_fileName, file.errorString());
}
