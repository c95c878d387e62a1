/*
 * Tests the grid export. A grouped grid with summaries is written to xls, xlsx, HTML and plain
 * text, and the files are checked, mostly by reading them back through a Python script. The export
 * dialog is then driven end to end: TDialogDriver answers each modal dialog, matched by object
 * name, while the form's exec runs. TTestApplication keeps any exception that escapes an event
 * handler, so a test can require that failures were shown by the dialog and not thrown. init
 * clears those errors before every case.
 */
#include "DialogDriver.h"
#include "GridFixture.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DialogUtils.h"
#include "widgets/ExportFrm.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridRowModel.h"
#include "widgets/GridExportWriters.h"
#include "widgets/GridUtils.h"

#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>

namespace {

// Display formats as the grid uses them. A ';' splits the positive section from the negative one,
// and text around the ",0.00" pattern is shown as it stands. excelNumberFormats gives each one's
// Excel form; for example, kMoney becomes "\"$\"#,##0.00;\"$-\"#,##0.00".
const QString kMoney = QStringLiteral("$,0.00;$-,0.00");
const QString kTotal = QStringLiteral("Total $,0.00;Total $-,0.00");
// A grouped integer followed by text; with three rows this shows "3 Reservation(s)".
const QString kCount = QStringLiteral(",0 Reservation(s)");

// Stands in for the program's general error display: an exception that
// leaves an event handler is caught here and its text kept.
class TTestApplication : public QApplication
{
public:
    using QApplication::QApplication;
    // Texts of the exceptions caught in notify, in the order they were caught. Tests expect it to
    // be empty wherever an error must be shown by the dialog itself.
    QStringList Errors;

    // Every event of the application passes through here, so an exception thrown from any slot or
    // handler ends up in Errors instead of ending the test run.
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Errors << QString::fromUtf8(e.what());
            // The event counts as not handled, and the loop goes on with the next event.
            return false;
        }
    }
};

TTestApplication* App()
{
    // The cast holds because main constructs a TTestApplication.
    return static_cast<TTestApplication*>(qApp);
}

// A grid with summaries over a few bookings, grouped by status.
struct TExportFixture
{
    // List holds the rows and Source shows them to the grid, so rows are added to List between
    // Grid's BeginUpdate and EndUpdate.
    TTestRowList List;
    TTestRowSource Source{List};
    TDataGrid Grid;

    // With grouped set, rows are grouped by Status and every group is collapsed. The exporters
    // must ignore that collapse: the tests still find all three rows in every file.
    explicit TExportFixture(bool grouped = true)
    {
        Grid.AddColumn(QStringLiteral("colName"), 0, QStringLiteral("Name"));
        Grid.AddColumn(QStringLiteral("colStatus"), 1, QStringLiteral("Status"));
        Grid.AddColumn(QStringLiteral("colTotal"), 2, QStringLiteral("Total"), TColumnKind::Money, kMoney);
        Grid.AddColumn(QStringLiteral("colNights"), 3, QStringLiteral("Nights"), TColumnKind::Integer,
                       QStringLiteral(",0"));
        Grid.AddColumn(QStringLiteral("colHasCar"), 4, QStringLiteral("Has Car"), TColumnKind::Check);
        // The footer shows the row count under Name and the sum of Total. Each group row also gets
        // the sum of its Totals; for example, Pending is 1234.5 + 0.25, shown as "Total
        // $1,234.75".
        AddFooterCountSummary(Grid, kCount, *Grid.Column(QStringLiteral("colName")));
        AddFooterSumSummary(Grid, kTotal, *Grid.Column(QStringLiteral("colTotal")));
        AddGroupSumSummary(Grid, kTotal, *Grid.Column(QStringLiteral("colTotal")));
        Grid.SetDataSource(&Source);
        Grid.BeginUpdate();
        // Arguments are Name, Status, Total, Nights and Has Car. The second row gives no Has Car
        // and is read back as false. The names mix accented, CJK and Greek characters with HTML
        // markup, to test encoding and escaping.
        List.AddRow(QStringLiteral("Émile Zoë"), QStringLiteral("Pending"), 1234.5, 1200, 1);
        List.AddRow(QStringLiteral("東京 Ωmega"), QStringLiteral("Confirmed"), -5.0, 2);
        List.AddRow(QStringLiteral("<b>Tom & \"Jerry\"</b>"), QStringLiteral("Pending"), 0.25, 1);
        Grid.EndUpdate();
        if (grouped) {
            Grid.GroupByColumn(1);
            Grid.CollapseAllGroups();
        }
    }
};

// A grid of many columns (a chart of a year's days): column c of row r
// holds r * 1000 + c.
class TWideSource : public TGridDataSource
{
public:
    TWideSource(int rows, int columns) : TGridDataSource(columns), m_rows(rows) { SyncRowCount(); }
    int RowCount() const override { return m_rows; }
    // Every cell is computed, so a 300-column grid needs no stored rows; for example, row 2,
    // column 41 holds 2041.
    QVariant CellValue(int row, int columnId) const override { return row * 1000 + columnId; }

private:
    int m_rows;
};

// Runs the script named by KAVREL_READ_EXPORT_SCRIPT with the kind (xls, xlsx or html) and the
// file, and parses the JSON object it prints. On a two-minute timeout or a non-zero exit, the
// script's stderr goes to the test log and an empty object is returned, so the caller's
// comparisons fail.
QJsonObject ReadBack(const QString& kind, const QString& file)
{
    QProcess python;
    python.start(QStringLiteral(KAVREL_PYTHON), {QStringLiteral(KAVREL_READ_EXPORT_SCRIPT), kind, file});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning().noquote() << python.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QStringList ReadLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Splits on '\n' only. A final newline leaves one empty element, which is removed here, so a
    // file of 7 rows gives 7 lines.
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Drives modal dialogs: each step waits for a modal widget of a given name
// and acts on it. A step whose dialog never comes leaves the test to its
// function timeout.
class TDialogDriver : public QObject
{
public:
    using TStep = std::pair<QString, std::function<void(QWidget*)>>;

    // Steps run in the given order, each at most once; Done reports whether all of them have run.
    explicit TDialogDriver(QList<TStep> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &TDialogDriver::Tick);
        m_timer.start(0); // at every pass of the event loop, also inside a progress dialog
    }

    bool Done() const { return m_steps.isEmpty(); }

private:
    void Tick()
    {
        // Waits for the next step's dialog; others (the export dialog again,
        // between its save dialog and its progress) are left alone.
        QWidget* modal = QApplication::activeModalWidget();
        // The timer keeps firing until the queued step has acted and its dialog has closed. m_last
        // keeps the step just started from running again on that same dialog, and QPointer sets it
        // to null once the dialog is deleted. Only the first remaining step's name is matched, so
        // steps must be listed in the order their dialogs appear.
        if (!modal || m_steps.isEmpty() || modal == m_last || modal->objectName() != m_steps.first().first)
            return;
        const TStep step = m_steps.takeFirst();
        m_last = modal;
        // Acted on from a fresh event, so that a dialog the step opens gets
        // this timer's ticks (a timer does not fire inside its own handler).
        QTimer::singleShot(0, modal, [step, modal] { step.second(modal); });
    }

    QTimer m_timer;
    QList<TStep> m_steps;
    QPointer<QWidget> m_last;
};

// Picks the format's radio button by object name and presses Export, which makes the form open its
// save dialog.
void ChooseFormat(QWidget* form, const QString& radio)
{
    form->findChild<QRadioButton*>(radio)->setChecked(true);
    form->findChild<QPushButton*>(QStringLiteral("btnExport"))->click();
}

// Types the full path into the file dialog's name field and accepts it, as a user confirming the
// name would. This relies on the widget-based QFileDialog, whose children include fileNameEdit.
void SaveAs(QWidget* dialog, const QString& fileName)
{
    auto* fileDialog = qobject_cast<QFileDialog*>(dialog);
    fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fileName);
    // accept runs at once on this thread, which ends the save dialog's exec.
    QMetaObject::invokeMethod(fileDialog, "accept");
}

void CancelSave(QWidget* dialog)
{
    // Rejects the save dialog; the tests expect the export to end without writing anything.
    qobject_cast<QDialog*>(dialog)->reject();
}

} // namespace

class TstGridExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before every test function and every data row, so errors from an earlier
    // case never count against the next one.
    void init() { App()->Errors.clear(); }
    void workbookReadBack_data();
    void workbookReadBack();
    void excelLongAndManyTexts();
    void excelHundredThousandRowsContinueOnSheets();
    void excelWideGridContinuesColumnsOnNextSheet();
    void htmlIsOneEscapedTable();
    void textIsAlignedWithOneLinePerRow();
    void excelNumberFormats_data();
    void excelNumberFormats();
    void extensionRule_data();
    void extensionRule();
    void exportDialogWritesChosenFormat_data();
    void exportDialogWritesChosenFormat();
    void suggestedFileName_data();
    void suggestedFileName();
    void saveDialogStartsInLastFolderWithSuggestedName();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void unwritableTargetShowsErrorAndKeepsDialog();
    void cancelledProgressWritesNothing();
};

void TstGridExport::workbookReadBack_data()
{
    QTest::addColumn<QString>("kind");
    // Both rows expect the same values; only the writer and the reader differ.
    QTest::newRow("xls, read by xlrd") << "xls";
    QTest::newRow("xlsx, read by openpyxl") << "xlsx";
}

// Both workbooks carry the same rows, groups, footer, cell types and formats.
void TstGridExport::workbookReadBack()
{
    QFETCH(QString, kind);
    TExportFixture f;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.") + kind);
    QVERIFY(kind == QStringLiteral("xls") ? WriteExcelFile(f.Grid.Snapshot(), file)
                                          : WriteXlsxFile(f.Grid.Snapshot(), file));
    // Hidden files are listed too, so the write must leave no temporary or lock file beside the
    // target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("grid.") + kind}));

    const QJsonObject book = ReadBack(kind, file);
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    QCOMPARE(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    QCOMPARE(sheet[QStringLiteral("name")].toString(), QStringLiteral("Sheet1"));
    // header, 2 groups, 3 rows (collapsed on screen), footer
    QCOMPARE(sheet[QStringLiteral("nrows")].toInt(), 1 + 2 + 3 + 1);
    QCOMPARE(sheet[QStringLiteral("ncols")].toInt(), 5);
    const QJsonObject rows = sheet[QStringLiteral("rows")].toObject();
    // Rows are keyed by their row number as a string; each row is an array of cell objects with
    // value, type, weight and format.
    const auto cell = [&](int r, int c) { return rows[QString::number(r)].toArray()[c].toObject(); };
    const auto text = [&](int r, int c) { return cell(r, c)[QStringLiteral("value")].toString(); };
    const auto number = [&](int r, int c) { return cell(r, c)[QStringLiteral("value")].toDouble(); };
    const auto type = [&](int r, int c) { return cell(r, c)[QStringLiteral("type")].toInt(); };
    // The type codes compared below; they follow xlrd's cell type numbering, in which 3 (date)
    // does not occur here.
    enum { Empty = 0, Text = 1, Number = 2, Boolean = 4 };

    QCOMPARE(text(0, 0), QStringLiteral("Name"));
    QCOMPARE(text(0, 4), QStringLiteral("Has Car"));
    // Weight 700 marks the header as bold; 400 marks a plain data row.
    QCOMPARE(cell(0, 2)[QStringLiteral("weight")].toInt(), 700); // bold
    QCOMPARE(cell(2, 0)[QStringLiteral("weight")].toInt(), 400);
    // A group row puts its caption, count and group sum in the first cell and leaves the others
    // empty; Confirmed comes before Pending.
    QCOMPARE(text(1, 0), QStringLiteral("Status: Confirmed (1, Total $-5.00)"));
    QCOMPARE(type(1, 1), int(Empty));
    QCOMPARE(text(2, 0), QStringLiteral("東京 Ωmega"));
    QCOMPARE(type(2, 2), int(Number));
    QCOMPARE(number(2, 2), -5.0);
    // The money display format, converted as excelNumberFormats checks: prefixes are quoted and
    // ",0.00" becomes "#,##0.00".
    QCOMPARE(cell(2, 2)[QStringLiteral("format")].toString(), QStringLiteral("\"$\"#,##0.00;\"$-\"#,##0.00"));
    QCOMPARE(type(2, 3), int(Number));
    QCOMPARE(cell(2, 3)[QStringLiteral("format")].toString(), QStringLiteral("#,##0"));
    // Has Car is a Boolean cell: 0 for the row that gave no value, 1 for the first fixture row.
    QCOMPARE(type(2, 4), int(Boolean));
    QCOMPARE(number(2, 4), 0.0);
    QCOMPARE(text(3, 0), QStringLiteral("Status: Pending (2, Total $1,234.75)"));
    QCOMPARE(text(4, 0), QStringLiteral("Émile Zoë"));
    QCOMPARE(text(4, 1), QStringLiteral("Pending"));
    QCOMPARE(number(4, 2), 1234.5);
    QCOMPARE(number(4, 3), 1200.0);
    QCOMPARE(number(4, 4), 1.0);
    // In a workbook, the markup stays literal text.
    QCOMPARE(text(5, 0), QStringLiteral("<b>Tom & \"Jerry\"</b>"));
    QCOMPARE(text(6, 0), QStringLiteral("3 Reservation(s)"));
    // The footer sum is 1234.5 - 5.0 + 0.25 = 1229.75; the count of 3 sits in column 0, with empty
    // cells between.
    QCOMPARE(text(6, 2), QStringLiteral("Total $1,229.75"));
    QCOMPARE(type(6, 1), int(Empty));
}

void TstGridExport::excelLongAndManyTexts()
{
    // Texts that fill the shared string table past one record, one of them
    // longer than a record by itself, in 8-bit and 16-bit characters.
    TExportFixture f(false);
    // longWide has 9000 characters, every third one from 0x4E00 upward, so it needs 16-bit
    // characters. longNarrow has 20,001 characters that all fit in 8 bits.
    QString longWide;
    for (int i = 0; i < 9000; ++i)
        longWide += QChar(i % 3 == 0 ? 0x4E00 + i % 500 : 'a' + i % 26);
    const QString longNarrow = QString(20000, QLatin1Char('x')) + QStringLiteral("é");
    f.Grid.BeginUpdate();
    f.List.AddRow(longWide, QString(), 1);
    for (int i = 0; i < 1500; ++i)
        f.List.AddRow(QStringLiteral("Gäst %1 ").arg(i).repeated(3) + QChar(0x0100 + i % 50), QString(), i);
    f.List.AddRow(longNarrow, QString(), 2);
    f.Grid.EndUpdate();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("texts.xls"));
    QVERIFY(WriteExcelFile(f.Grid.Snapshot(), file));

    // Every row printed back in full would be large; compare in Python.
    QProcess python;
    // The script prints the row count, then column 0 of rows 4, 5, 6, 1504, 1505 and 1506 as UTF-8
    // lines. Without grouping, row 0 is the header, rows 1-3 the fixture rows, 4 longWide, 5-1504
    // the 1500 guests, 1505 longNarrow and 1506 the footer.
    const QString script = QStringLiteral(
        "import sys, xlrd\n"
        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "print(s.nrows)\n"
        "for r in (4, 5, 6, 1504, 1505, 1506):\n"
        "    sys.stdout.buffer.write((s.cell_value(r, 0) + '\\n').encode('utf-8'))\n");
    python.start(QStringLiteral(KAVREL_PYTHON), {QStringLiteral("-c"), script, file});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    // 1507 rows: header, 3 fixture rows, longWide, 1500 guests, longNarrow and footer.
    QCOMPARE(lines.value(0).toInt(), 1 + 3 + 1 + 1500 + 1 + 1);
    QCOMPARE(lines.value(1), longWide);
    QCOMPARE(lines.value(2), QStringLiteral("Gäst 0 ").repeated(3) + QChar(0x0100));
    QCOMPARE(lines.value(3), QStringLiteral("Gäst 1 ").repeated(3) + QChar(0x0101));
    QCOMPARE(lines.value(4), QStringLiteral("Gäst 1499 ").repeated(3) + QChar(0x0100 + 1499 % 50));
    QCOMPARE(lines.value(5), longNarrow);
    // The footer counts 3 + 1 + 1500 + 1 = 1505 rows, shown with grouping as "1,505
    // Reservation(s)".
    QCOMPARE(lines.value(6), QStringLiteral("4 Reservation(s)").replace(QLatin1Char('4'), QStringLiteral("1,505")));
}

void TstGridExport::excelHundredThousandRowsContinueOnSheets()
{
    TExportFixture f(false);
    // 100,000 data rows exceed what one xls sheet holds: 65,536 rows, the header included.
    const int rows = 100000;
    f.Grid.BeginUpdate();
    f.List.Clear();
    for (int i = 0; i < rows; ++i)
        f.List.AddRow(QStringLiteral("Guest %1").arg(i), QStringLiteral("Pending"), i * 0.5, i % 7, i % 2);
    f.Grid.EndUpdate();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.xls"));
    QVERIFY(WriteExcelFile(f.Grid.Snapshot(), file));

    // Over 109 allocation-table sectors: the header points to DIFAT sectors.
    QFile raw(file);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray header = raw.read(512);
    // In the compound file header, the 32-bit value at offset 44 counts the allocation-table
    // sectors and the one at offset 72 counts the DIFAT sectors. The header itself lists at most
    // 109 allocation-table sectors.
    QVERIFY(qFromLittleEndian<quint32>(header.constData() + 44) > 109);
    QVERIFY(qFromLittleEndian<quint32>(header.constData() + 72) >= 1);

    const QJsonArray sheets = ReadBack(QStringLiteral("xls"), file)[QStringLiteral("sheets")].toArray();
    QCOMPARE(sheets.size(), 2);
    const QJsonObject first = sheets[0].toObject();
    const QJsonObject second = sheets[1].toObject();
    QCOMPARE(first[QStringLiteral("name")].toString(), QStringLiteral("Sheet1"));
    QCOMPARE(second[QStringLiteral("name")].toString(), QStringLiteral("Sheet2"));
    // Sheet1 is full: the header plus 65,535 data rows, Guest 0 to Guest 65534.
    QCOMPARE(first[QStringLiteral("nrows")].toInt(), 65536);
    // Sheet2 holds the header, the remaining 100,000 - 65,535 = 34,465 rows and the footer: 34,467
    // rows in all.
    QCOMPARE(second[QStringLiteral("nrows")].toInt(), 1 + (rows - 65535) + 1);
    const auto value = [](const QJsonObject& sheet, int r, int c) -> QJsonValue {
        return sheet[QStringLiteral("rows")].toObject()[QString::number(r)].toArray()[c].toObject()[QStringLiteral("value")];
    };
    QCOMPARE(value(first, 65535, 0).toString(), QStringLiteral("Guest 65534"));
    QCOMPARE(value(second, 0, 0).toString(), QStringLiteral("Name")); // each sheet has its header
    QCOMPARE(value(second, 1, 0).toString(), QStringLiteral("Guest 65535"));
    QCOMPARE(value(second, 1, 2).toDouble(), 65535 * 0.5);
    // last = 34,465 is the row of Guest 99999 on Sheet2, since that sheet's header is row 0.
    const int last = rows - 65535;
    QCOMPARE(value(second, last, 0).toString(), QStringLiteral("Guest 99999"));
    // Nights is i % 7, and 99999 % 7 = 4.
    QCOMPARE(value(second, last, 3).toDouble(), 99999.0 * 0 + 99999 % 7);
    // The footer counts every row across both sheets, not just Sheet2's.
    QCOMPARE(value(second, last + 1, 0).toString(), QStringLiteral("100,000 Reservation(s)"));
}

void TstGridExport::excelWideGridContinuesColumnsOnNextSheet()
{
    // 300 columns exceed the 256 that an xls sheet holds.
    const int columnCount = 300;
    const int rowCount = 4;
    TWideSource source(rowCount, columnCount);
    TDataGrid grid;
    for (int c = 0; c < columnCount; ++c)
        grid.AddColumn(QStringLiteral("col%1").arg(c), c, QStringLiteral("Day %1").arg(c + 1),
                       TColumnKind::Integer, QStringLiteral(",0"));
    // The count summary sits on the first column and the sum on the last, so one lands on each
    // sheet.
    AddFooterCountSummary(grid, QStringLiteral(",0 Row(s)"), *grid.ColumnById(0));
    AddFooterSumSummary(grid, QStringLiteral(",0"), *grid.ColumnById(columnCount - 1));
    grid.SetDataSource(&source);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wide.xls"));
    QVERIFY(WriteExcelFile(grid.Snapshot(), file));

    // Columns 1-256 on the first sheet, 257-300 on the second, each sheet
    // with the header, every row and the footer: every value is there once.
    const QJsonArray sheets = ReadBack(QStringLiteral("xls"), file)[QStringLiteral("sheets")].toArray();
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Columns 1-256"));
    QCOMPARE(sheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Columns 257-300"));
    QCOMPARE(sheets[0].toObject()[QStringLiteral("ncols")].toInt(), 256);
    QCOMPARE(sheets[1].toObject()[QStringLiteral("ncols")].toInt(), 44);
    int next = 0; // the grid column expected next, across the sheets
    for (const QJsonValue& sheetValue : sheets) {
        const QJsonObject sheet = sheetValue.toObject();
        // Each sheet has a header, 4 rows and a footer.
        QCOMPARE(sheet[QStringLiteral("nrows")].toInt(), 1 + rowCount + 1);
        const QJsonObject rows = sheet[QStringLiteral("rows")].toObject();
        const auto cell = [&](int r, int c) {
            return rows[QString::number(r)].toArray()[c].toObject()[QStringLiteral("value")];
        };
        for (int c = 0; c < sheet[QStringLiteral("ncols")].toInt(); ++c, ++next) {
            QCOMPARE(cell(0, c).toString(), QStringLiteral("Day %1").arg(next + 1));
            for (int r = 0; r < rowCount; ++r)
                QCOMPARE(cell(1 + r, c).toDouble(), double(r * 1000 + next));
        }
    }
    QCOMPARE(next, columnCount);
    const QJsonObject firstSheet = sheets[0].toObject();
    // The count summary, in the footer row (index 5) of the first sheet's column 0.
    QCOMPARE(firstSheet[QStringLiteral("rows")]
                 .toObject()[QString::number(1 + rowCount)]
                 .toArray()[0]
                 .toObject()[QStringLiteral("value")]
                 .toString(),
             QStringLiteral("4 Row(s)"));
    const QJsonObject lastSheet = sheets[1].toObject();
    QCOMPARE(lastSheet[QStringLiteral("rows")]
                 .toObject()[QString::number(1 + rowCount)]
                 .toArray()[43]
                 .toObject()[QStringLiteral("value")]
                 .toString(),
             QStringLiteral("7,196")); // the last column's sum: 6,000 + 4 * 299
}

void TstGridExport::htmlIsOneEscapedTable()
{
    TExportFixture f;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.html"));
    QVERIFY(WriteHtmlFile(f.Grid.Snapshot(), file));
    // The page object gives whether there is a doctype, how many tables there are, and the cell
    // texts of the thead, tbody and tfoot rows.
    const QJsonObject page = ReadBack(QStringLiteral("html"), file);
    QVERIFY(page[QStringLiteral("doctype")].toBool());
    QCOMPARE(page[QStringLiteral("tables")].toInt(), 1);
    const auto texts = [](const QJsonValue& row) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toObject()[QStringLiteral("text")].toString();
        return cells;
    };
    const QJsonArray head = page[QStringLiteral("thead")].toArray();
    QCOMPARE(head.size(), 1);
    QCOMPARE(texts(head[0]), QStringList({"Name", "Status", "Total", "Nights", "Has Car"}));
    const QJsonArray body = page[QStringLiteral("tbody")].toArray();
    QCOMPARE(body.size(), 5); // both groups, every row
    // A group row is one cell spanning all 5 columns.
    QCOMPARE(body[0].toArray()[0].toObject()[QStringLiteral("colspan")].toInt(), 5);
    QCOMPARE(texts(body[0]), QStringList({QStringLiteral("Status: Confirmed (1, Total $-5.00)")}));
    // Check columns show Yes or No; money and counts use their display formats.
    QCOMPARE(texts(body[1]), QStringList({QStringLiteral("東京 Ωmega"), "Confirmed", "$-5.00", "2", "No"}));
    QCOMPARE(texts(body[3]), QStringList({QStringLiteral("Émile Zoë"), "Pending", "$1,234.50", "1,200", "Yes"}));
    // Read back as text, the markup is unchanged, so it was escaped in the file and not parsed as
    // tags.
    QCOMPARE(texts(body[4]).first(), QStringLiteral("<b>Tom & \"Jerry\"</b>"));
    // Footer cells are empty wherever no summary is defined.
    QCOMPARE(texts(page[QStringLiteral("tfoot")].toArray()[0]),
             QStringList({"3 Reservation(s)", "", "Total $1,229.75", "", ""}));
}

void TstGridExport::textIsAlignedWithOneLinePerRow()
{
    TExportFixture f;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.txt"));
    QVERIFY(WriteTextFile(f.Grid.Snapshot(), file));
    const QStringList lines = ReadLines(file);
    // 7 lines: header, 2 group lines, 3 rows and footer. Group lines hold only their caption, with
    // no padding.
    QCOMPARE(lines.size(), 1 + 2 + 3 + 1);
    QVERIFY(lines[0].startsWith(QStringLiteral("Name ")));
    QCOMPARE(lines[1], QStringLiteral("Status: Confirmed (1, Total $-5.00)"));
    QVERIFY(lines[2].startsWith(QStringLiteral("東京 Ωmega")));
    QCOMPARE(lines[3], QStringLiteral("Status: Pending (2, Total $1,234.75)"));
    QVERIFY(lines[6].startsWith(QStringLiteral("3 Reservation(s)")));
    // Columns line up: every Status starts where the header's does, and the
    // right-aligned totals end where the header's Total ends.
    const int status = int(lines[0].indexOf(QStringLiteral("Status")));
    // totalEnd is one past the header's "Total", where right-aligned values end: the last digit
    // sits at totalEnd - 1, followed by a space.
    const int totalEnd = int(lines[0].indexOf(QStringLiteral("Total")) + 5);
    for (int i : {2, 4, 5}) {
        QVERIFY2(lines[i].mid(status).startsWith(QStringLiteral("Pending"))
                     || lines[i].mid(status).startsWith(QStringLiteral("Confirmed")),
                 qPrintable(lines[i]));
        QVERIFY2(lines[i].at(totalEnd - 1).isDigit() && lines[i].at(totalEnd) == QLatin1Char(' '), qPrintable(lines[i]));
    }
    // "Total $1,229.75" is 15 characters long, so it must take exactly the 15 positions that end
    // at totalEnd.
    QCOMPARE(lines[6].mid(totalEnd - 15, 15), QStringLiteral("Total $1,229.75"));
}

void TstGridExport::excelNumberFormats_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("excel");
    QTest::newRow("money") << "$,0.00;$-,0.00" << "\"$\"#,##0.00;\"$-\"#,##0.00";
    QTest::newRow("total") << "Total $,0.00;Total $-,0.00" << "\"Total $\"#,##0.00;\"Total $-\"#,##0.00";
    // Without a symbol, the positive section is unquoted, while the negative section's minus is
    // quoted as literal text.
    QTest::newRow("no symbol") << ",0.00;-,0.00" << "#,##0.00;\"-\"#,##0.00";
    // The point in "Rs." belongs to the quoted prefix and is not taken as the decimal point.
    QTest::newRow("symbol ending in a point") << "Rs.,0.00;Rs.-,0.00" << "\"Rs.\"#,##0.00;\"Rs.-\"#,##0.00";
    // Text after the pattern is quoted as a suffix.
    QTest::newRow("count with text after") << ",0 Unit(s)" << "#,##0\" Unit(s)\"";
    QTest::newRow("plain count") << ",0" << "#,##0";
    // An empty display format gives an empty Excel format.
    QTest::newRow("none") << "" << "";
}

void TstGridExport::excelNumberFormats()
{
    QFETCH(QString, display);
    QFETCH(QString, excel);
    QCOMPARE(ExcelNumberFormat(display), excel);
}

void TstGridExport::extensionRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    // ReplaceFileExtension swaps the file name's last suffix for the chosen one, or appends it
    // when there is none.
    QTest::newRow("other extension replaced") << "/d/report.csv" << "xls" << "/d/report.xls";
    QTest::newRow("none added") << "/d/report" << "xls" << "/d/report.xls";
    QTest::newRow("same kept") << "/d/report.html" << "html" << "/d/report.html";
    QTest::newRow("only the last one") << "/d/my.report.csv" << "txt" << "/d/my.report.txt";
    // A dot in a folder name is not a suffix.
    QTest::newRow("dot in a folder") << "/d/v1.2/report" << "xls" << "/d/v1.2/report.xls";
    // A name that starts with a dot counts as having no suffix, so ".txt" is appended.
    QTest::newRow("hidden file name") << "/d/.report" << "txt" << "/d/.report.txt";
}

void TstGridExport::extensionRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceFileExtension(typed, extension), expected);
}

void TstGridExport::exportDialogWritesChosenFormat_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("xlsx, report.csv") << "rbXlsx" << "report.csv" << "report.xlsx";
    QTest::newRow("excel, report.csv") << "rbExcel" << "report.csv" << "report.xls";
    QTest::newRow("excel, no extension") << "rbExcel" << "report" << "report.xls";
    QTest::newRow("html") << "rbHtml" << "report.txt" << "report.html";
    QTest::newRow("plain text") << "rbPlainText" << "report" << "report.txt";
}

void TstGridExport::exportDialogWritesChosenFormat()
{
    QFETCH(QString, radio);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    TExportFixture f;
    f.Grid.SetFocusedRecordIndex(1); // a selected row changes nothing
    QTemporaryDir dir;
    {
        // A file with the final name already exists. The export replaces it without asking, and
        // the file list below shows that it is the only file.
        QFile existing(dir.filePath(written)); // replaced without a question
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
    }
    TExportForm form;
    form.InitDialog(&f.Grid);
    QCOMPARE(form.windowTitle(), QStringLiteral("Export File Formats"));
    // The form opens with xlsx chosen.
    QVERIFY(form.findChild<QRadioButton*>(QStringLiteral("rbXlsx"))->isChecked());
    TMessageRecorder messages; // "Open Folder" is chosen
    QStringList opened;
    // The folder hook is swapped for one that records the folder. The previous hook is restored
    // right after exec, before any check can leave the function early.
    const TOpenFolder previous = SetOpenFolderHook([&](const QString& folder) { opened << folder; });
    // The form's own modal loop runs both steps: choose the format and press Export, then type the
    // name in the save dialog.
    TDialogDriver driver({{QStringLiteral("ExportForm"), [&](QWidget* w) { ChooseFormat(w, radio); }},
                          {QStringLiteral("ExportSaveDialog"), [&](QWidget* w) { SaveAs(w, dir.filePath(typed)); }}});
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    SetOpenFolderHook(previous);
    QVERIFY(driver.Done());
    QVERIFY(App()->Errors.isEmpty());
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, QStringList({written}));
    // Once written, the program says where the file is and opens its folder on request.
    QCOMPARE(messages.Messages.size(), 1);
    QCOMPARE(messages.Messages[0].Kind, EMessageKind::Information);
    // Detail holds the file's absolute path in native separators.
    QCOMPARE(messages.Messages[0].Detail, QDir::toNativeSeparators(QFileInfo(dir.filePath(written)).absoluteFilePath()));
    QCOMPARE(messages.Messages[0].Action, QStringLiteral("&Open Folder"));
    QCOMPARE(opened, QStringList({QFileInfo(dir.path()).absoluteFilePath()}));
    // The written file is complete: 7 text lines, 5 HTML body rows or 7 sheet rows, the same
    // counts as in the direct writer tests.
    if (written.endsWith(QStringLiteral(".txt")))
        QCOMPARE(ReadLines(dir.filePath(written)).size(), 7);
    else if (written.endsWith(QStringLiteral(".html")))
        QCOMPARE(ReadBack(QStringLiteral("html"), dir.filePath(written))[QStringLiteral("tbody")].toArray().size(), 5);
    else
        QCOMPARE(ReadBack(QFileInfo(written).suffix(), dir.filePath(written))[QStringLiteral("sheets")][0]
                     .toObject()[QStringLiteral("nrows")]
                     .toInt(),
                 7);
}

void TstGridExport::suggestedFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("expected");
    // The period is appended in ISO form as "first to last", even for a single day.
    QTest::newRow("section and period") << "Reservations" << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                        << "Reservations 2026-01-01 to 2026-12-31";
    QTest::newRow("one day") << "Lead Time Report" << QDate(2026, 12, 13) << QDate(2026, 12, 13)
                             << "Lead Time Report 2026-12-13 to 2026-12-13";
    // Invalid dates give the title alone.
    QTest::newRow("no period yet") << "Reservations" << QDate() << QDate() << "Reservations";
    // A single '&' is a mnemonic and is dropped; "&&" becomes one '&'.
    QTest::newRow("mnemonic and doubled ampersand") << "&Room Types && Rates" << QDate() << QDate()
                                                    << "Room Types & Rates";
    // Characters not allowed in a file name become '-': each of '/', ':', '"', '\' and '?' gives
    // one '-', while spaces stay.
    QTest::newRow("no folder separators") << "Rooms/Beds: \"A\\B\"?" << QDate() << QDate() << "Rooms-Beds- -A-B--";
}

void TstGridExport::suggestedFileName()
{
    QFETCH(QString, title);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, expected);
    QCOMPARE(ExportFileName(title, first, last), expected);
}

// The save dialog suggests the section's name and period, opens in the folder
// of the last export, and the folder is kept in Config.ini for the next run.
void TstGridExport::saveDialogStartsInLastFolderWithSuggestedName()
{
    TExportFixture f;
    QTemporaryDir settingsDir;
    QTemporaryDir target;
    const QString configFile = settingsDir.filePath(QStringLiteral("Config.ini"));
    // The global ConfigManager is pointed at a fresh Config.ini in a temporary folder, so the last
    // export folder is read from and written to this file only.
    ConfigManager = std::make_unique<TConfigManager>(configFile);
    TMessageRecorder messages(false);
    const QString suggested = QStringLiteral("Reservations 2026-01-01 to 2026-12-31");

    QString offered;
    {
        TExportForm form;
        form.InitDialog(&f.Grid, suggested);
        TDialogDriver driver({{QStringLiteral("ExportForm"), [](QWidget* w) { ChooseFormat(w, QStringLiteral("rbHtml")); }},
                              {QStringLiteral("ExportSaveDialog"), [&](QWidget* w) {
                                   offered = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                                   SaveAs(w, target.filePath(offered));
                               }}});
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(driver.Done());
    }
    // The suggested name gains the chosen format's extension.
    QCOMPARE(offered, suggested + QStringLiteral(".html"));
    QVERIFY(QFile::exists(target.filePath(suggested + QStringLiteral(".html"))));

    QString openedIn;
    {
        TExportForm form;
        form.InitDialog(&f.Grid, QStringLiteral("Services"));
        TDialogDriver driver({{QStringLiteral("ExportForm"), [](QWidget* w) { ChooseFormat(w, QStringLiteral("rbXlsx")); }},
                              {QStringLiteral("ExportSaveDialog"), [&](QWidget* w) {
                                   openedIn = qobject_cast<QFileDialog*>(w)->directory().absolutePath();
                                   offered = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                                   CancelSave(w);
                               }}});
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QVERIFY(driver.Done());
    }
    // The save dialog opens in the folder of the previous export.
    QCOMPARE(openedIn, QFileInfo(target.path()).absoluteFilePath());
    QCOMPARE(offered, QStringLiteral("Services.xlsx"));
    // The global is destroyed first, so the folder must come from the file, read by a new
    // TConfigManager.
    ConfigManager.reset();
    QCOMPARE(TConfigManager(configFile).ReadLastExportFolder(), QFileInfo(target.path()).absoluteFilePath());
}

void TstGridExport::cancelWritesNothing_data()
{
    QTest::addColumn<bool>("atSaveDialog");
    QTest::newRow("plain text, save dialog cancelled") << true;
    QTest::newRow("export dialog cancelled") << false;
}

void TstGridExport::cancelWritesNothing()
{
    QFETCH(bool, atSaveDialog);
    TExportFixture f;
    QTemporaryDir dir;
    // The current folder is the empty temporary one, so a write to a relative path would show up
    // in the final check.
    QDir::setCurrent(dir.path());
    TExportForm form;
    form.InitDialog(&f.Grid);
    QList<TDialogDriver::TStep> steps;
    if (atSaveDialog) {
        steps << TDialogDriver::TStep{QStringLiteral("ExportForm"),
                                      [](QWidget* w) { ChooseFormat(w, QStringLiteral("rbPlainText")); }};
        // A name is typed before cancelling, so a typed name alone must write nothing.
        steps << TDialogDriver::TStep{QStringLiteral("ExportSaveDialog"), [&](QWidget* w) {
                                          qobject_cast<QFileDialog*>(w)
                                              ->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                                              ->setText(dir.filePath(QStringLiteral("report")));
                                          CancelSave(w);
                                      }};
    } else {
        steps << TDialogDriver::TStep{QStringLiteral("ExportForm"), [](QWidget* w) {
                                          // Escape rejects the export dialog before any save
                                          // dialog appears.
                                          QTest::keyClick(w, Qt::Key_Escape);
                                      }};
    }
    TDialogDriver driver(steps);
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QVERIFY(driver.Done());
    QVERIFY(!form.isVisible());
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TstGridExport::unwritableTargetShowsErrorAndKeepsDialog()
{
    TExportFixture f;
    QTemporaryDir dir;
    // A folder that is a file: no one can write below it, not even root.
    QFile notAFolder(dir.filePath(QStringLiteral("notafolder")));
    QVERIFY(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // A path below a plain file; the form adds ".xls" to it.
    const QString target = dir.filePath(QStringLiteral("notafolder/report"));
    TExportForm form;
    form.InitDialog(&f.Grid);
    bool stillOpen = false;
    TDialogDriver driver({{QStringLiteral("ExportForm"), [](QWidget* w) { ChooseFormat(w, QStringLiteral("rbExcel")); }},
                          {QStringLiteral("ExportSaveDialog"), [&](QWidget* w) {
                               SaveAs(w, target);
                               // Once the error is out, the export dialog is still there.
                               QTimer::singleShot(0, &form, [&] {
                                   stillOpen = form.isVisible();
                                   // Closes the form so that exec returns.
                                   form.reject();
                               });
                           }}});
    TMessageRecorder messages;
    form.exec();
    QVERIFY(driver.Done());
    const QStringList errors = messages.Texts(EMessageKind::Error);
    QCOMPARE(errors.size(), 1);
    // The error names the target, with the extension the form added.
    QVERIFY2(errors.first().contains(QStringLiteral("notafolder/report.xls")), qPrintable(errors.first()));
    QVERIFY(App()->Errors.isEmpty()); // shown by the dialog, not thrown through the event loop
    QVERIFY(stillOpen);
    // Only the plain file remains; nothing was written beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("notafolder")}));
}

void TstGridExport::cancelledProgressWritesNothing()
{
    TExportFixture f(false);
    f.Grid.BeginUpdate();
    // 20,000 rows keep the HTML write going long enough for its progress dialog to appear.
    for (int i = 0; i < 20000; ++i)
        f.List.AddRow(QStringLiteral("Guest %1").arg(i), QStringLiteral("Pending"), i);
    f.Grid.EndUpdate();
    QTemporaryDir dir;
    TExportForm form;
    form.InitDialog(&f.Grid);
    bool progressShown = false;
    TDialogDriver driver(
        {{QStringLiteral("ExportForm"), [](QWidget* w) { ChooseFormat(w, QStringLiteral("rbHtml")); }},
         {QStringLiteral("ExportSaveDialog"), [&](QWidget* w) { SaveAs(w, dir.filePath(QStringLiteral("big"))); }},
         {QStringLiteral("ExportProgress"), [&](QWidget* w) {
              progressShown = true;
              qobject_cast<QProgressDialog*>(w)->cancel();
          }}});
    // Cancelling the progress rejects the whole export.
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QVERIFY(driver.Done());
    QVERIFY(progressShown);
    QVERIFY(App()->Errors.isEmpty());
    // No partial file is left behind, hidden files included.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

int main(int argc, char** argv)
{
    // App() and its Errors need a TTestApplication, hence a main of its own instead of QTEST_MAIN.
    TTestApplication app(argc, argv);
    TstGridExport test;
    // Sets this file's folder as the source path for Qt Test's test-data lookups.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gridexport.moc"
