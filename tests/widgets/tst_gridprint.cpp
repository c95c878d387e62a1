// Grids printed to PDF and read back as text: the visible columns in view
// order, the header on every page, group rows, the footer sums once at the
// end, page numbers, and landscape pages for a grid wider than a portrait one.

#include "GridFixture.h"
#include "PdfReader.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"
#include "widgets/print/GridPrint.h"
#include "widgets/print/HotelDetails.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

const QString kMoney = QStringLiteral("$,0.00;$-,0.00");
const QString kTotal = QStringLiteral("Total $,0.00;Total $-,0.00");
const QString kCount = QStringLiteral(",0 Reservation(s)");

// Bookings "Guest 001" to "Guest <rows>", the n-th worth n dollars, every
// third one pending; a count and a sum in the footer, a sum in each group.
struct TPrintFixture
{
    TTestRowList List;
    TTestRowSource Source{List};
    TDataGrid Grid;
    QTemporaryDir Folder;

    explicit TPrintFixture(int rows)
    {
        Grid.AddColumn(QStringLiteral("colName"), 0, QStringLiteral("Name"));
        Grid.AddColumn(QStringLiteral("colStatus"), 1, QStringLiteral("Status"));
        Grid.AddColumn(QStringLiteral("colTotal"), 2, QStringLiteral("Total"), TColumnKind::Money, kMoney);
        Grid.AddColumn(QStringLiteral("colNights"), 3, QStringLiteral("Nights"), TColumnKind::Integer,
                       QStringLiteral(",0"));
        Grid.AddColumn(QStringLiteral("colHasCar"), 4, QStringLiteral("Has Car"), TColumnKind::Check);
        AddFooterCountSummary(Grid, kCount, *Grid.Column(QStringLiteral("colName")));
        AddFooterSumSummary(Grid, kTotal, *Grid.Column(QStringLiteral("colTotal")));
        AddGroupSumSummary(Grid, kTotal, *Grid.Column(QStringLiteral("colTotal")));
        Grid.SetDataSource(&Source);
        Grid.BeginUpdate();
        for (int i = 1; i <= rows; ++i)
            List.AddRow(QStringLiteral("Guest %1").arg(i, 3, 10, QLatin1Char('0')),
                        i % 3 == 0 ? QStringLiteral("Pending") : QStringLiteral("Confirmed"), i, i % 5 + 1, i % 2);
        Grid.EndUpdate();
        THotelDetails hotel;
        hotel.Name = QStringLiteral("H\u00f4tel \u5317\u4eac");
        hotel.Save(ConfigFile());
    }

    QString ConfigFile() const { return Folder.filePath(QStringLiteral("Config.ini")); }

    // The grid as a PDF file; its path.
    QString Print(const TGridPrintTitle& title = {QStringLiteral("Reservations"), QStringLiteral("From 2024-05-01 to 2024-05-31")})
    {
        const QString file = Folder.filePath(QStringLiteral("grid.pdf"));
        QFile::remove(file);
        QString error;
        if (!SavePrintJobAsPdf(GridPrintJob(Grid, title, ConfigFile()), file, &error))
            qWarning("%s", qPrintable(error));
        return file;
    }
};

QString Rows(const QString& text)
{
    QStringList rows;
    for (const QString& line : text.normalized(QString::NormalizationForm_KC).split(QLatin1Char('\n')))
        rows << line.simplified();
    return rows.join(QLatin1Char('\n'));
}

int Count(const QString& text, const QString& pattern)
{
    return static_cast<int>(text.count(QRegularExpression(pattern, QRegularExpression::MultilineOption)));
}

} // namespace

class TestGridPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void longGrid();
    void groupsAndColumns();
    void orientation_data();
    void orientation();
    void unwritableFile();
};

void TestGridPrint::initTestCase()
{
    if (!PdfReader::Available())
        QFAIL("pdftotext and pdftoppm are missing: install poppler-utils (scripts/packages.txt)");
}

// 200 rows over several pages: the header on top of every page, each row
// once, the page numbers, and the footer's sums once, on the last page.
void TestGridPrint::longGrid()
{
    TPrintFixture fixture(200);
    const QString file = fixture.Print();
    const int pages = PdfReader::PageCount(file);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QVERIFY(!PdfReader::Landscape(file));

    QString all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = Rows(PdfReader::Text(file, page));
        all += text;
        QCOMPARE(Count(text, QStringLiteral("^Name Status Total Nights Has Car$")), 1);
        QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
        QVERIFY(text.contains(QStringLiteral("H\u00f4tel \u5317\u4eac")));
        QCOMPARE(text.contains(QStringLiteral("Total $20,100.00")), page == pages);
    }
    QCOMPARE(Count(all, QStringLiteral("^Guest \\d{3} ")), 200);
    for (int i : {1, 57, 58, 199, 200})
        QVERIFY2(all.contains(QStringLiteral("Guest %1 ").arg(i, 3, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));
    QCOMPARE(Count(all, QStringLiteral("Total \\$20,100\\.00")), 1);
    QCOMPARE(Count(all, QStringLiteral("200 Reservation\\(s\\)")), 1);
    QVERIFY(all.contains(QStringLiteral("Guest 200 Confirmed $200.00 1 No")));
}

// Grouped, with a column moved and one hidden: the page shows the columns
// as the screen does, every group row with its sum (the groups printed
// open, whatever the screen shows), the title and the period on top. The
// first page is kept as a picture for a person to look at.
void TestGridPrint::groupsAndColumns()
{
    TPrintFixture fixture(12);
    fixture.Grid.GroupByColumn(1);
    fixture.Grid.CollapseAllGroups();
    fixture.Grid.Column(QStringLiteral("colHasCar"))->SetVisible(false);
    QHeaderView* header = fixture.Grid.View()->header();
    header->moveSection(header->visualIndex(3), 0); // Nights first
    const QString file = fixture.Print();
    const QString text = Rows(PdfReader::Text(file));

    QVERIFY(text.contains(QStringLiteral("Reservations\nFrom 2024-05-01 to 2024-05-31")));
    QVERIFY2(text.contains(QStringLiteral("\nNights Name Status Total\n")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Has Car")));
    QVERIFY(text.contains(QStringLiteral("Total $78.00")));  // the footer: 1 + 2 + ... + 12
    QVERIFY(text.contains(QStringLiteral("4 Guest 003 Pending $3.00")));
    QCOMPARE(Count(text, QStringLiteral("^\\d Guest \\d{3} ")), 12);
    QVERIFY(text.contains(QStringLiteral("Total $30.00")));   // 3 + 6 + 9 + 12
    QVERIFY(text.contains(QStringLiteral("Total $48.00")));   // the others
    QVERIFY(text.contains(QStringLiteral("12 Reservation(s)")));

    const QDir samples(QStringLiteral(KAVREL_PRINT_SAMPLES));
    samples.mkpath(QStringLiteral("."));
    const QString png = PdfReader::PageToPng(file, 1, samples.filePath(QStringLiteral("grouped-grid")));
    QVERIFY(!png.isEmpty());
    QVERIFY(QImage(png).height() > QImage(png).width()); // portrait
}

void TestGridPrint::orientation_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("longTexts");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("five narrow columns") << 64 << false << false;
    QTest::newRow("five columns filling a portrait page") << 130 << false << false;
    QTest::newRow("five wide columns") << 200 << false << true;
    QTest::newRow("squeezed on screen, short texts") << 20 << false << false;
    QTest::newRow("squeezed on screen, long texts") << 20 << true << true;
}

void TestGridPrint::orientation()
{
    QFETCH(int, width);
    QFETCH(bool, longTexts);
    QFETCH(bool, landscape);
    TPrintFixture fixture(3);
    for (TGridColumn* column : fixture.Grid.Columns())
        column->SetWidth(width);
    if (longTexts) {
        fixture.List.Items(0)->Name = QStringLiteral("Guest 001, The Very Long Company Name Of A Travel Agency Ltd");
        fixture.List.Items(1)->Status = QStringLiteral("Confirmed by letter, deposit of one night received");
        fixture.Grid.RefreshData();
    }
    const QString file = fixture.Print();
    QCOMPARE(PdfReader::Landscape(file), landscape);
    QVERIFY(Rows(PdfReader::Text(file)).contains(QStringLiteral("Guest 003 Pending $3.00")));
    if (landscape) { // kept to look at
        const QDir samples(QStringLiteral(KAVREL_PRINT_SAMPLES));
        samples.mkpath(QStringLiteral("."));
        QVERIFY(!PdfReader::PageToPng(file, 1, samples.filePath(QStringLiteral("wide-grid"))).isEmpty());
    }
}

// A PDF that cannot be written says which file and why, and leaves no file.
void TestGridPrint::unwritableFile()
{
    TPrintFixture fixture(3);
    const QString file = fixture.Folder.filePath(QStringLiteral("no such folder/grid.pdf"));
    QString error;
    QVERIFY(!SavePrintJobAsPdf(GridPrintJob(fixture.Grid, {QStringLiteral("Rooms"), QString()}, fixture.ConfigFile()),
                               file, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(TestGridPrint)
#include "tst_gridprint.moc"
