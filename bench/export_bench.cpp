// Times the export of a synthetic grid to .xls, .html and .txt.
//
//   export_bench FORMAT ROWS FILE     FORMAT is xls, html, txt, or none
//                                     (the grid alone, for the memory baseline)
//
// Run it under /usr/bin/time -v to read the peak memory (maximum resident
// set size); it prints the rows, the grid's build time and the write time.

#include "records/RecordList.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridExportWriters.h"
#include "widgets/GridUtils.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {

// One synthetic grid row; its six fields answer column IDs 0 to 5 in TBenchSource::CellValue.
struct TBenchRow
{
    QString Guest;
    QString Status;
    QString CheckIn;
    double Total = 0;
    int Nights = 0;
    int HasCar = 0;
};

class TBenchList : public TRecordList<TBenchRow>
{
};

class TBenchSource : public TListDataSource<TBenchList>
{
public:
    // 6 is the number of column IDs CellValue answers; any other ID yields an empty QVariant.
    explicit TBenchSource(TBenchList& list) : TListDataSource(list, 6) {}

    QVariant CellValue(int row, int columnId) const override
    {
        const TBenchRow* r = SourceList().Items(row);
        switch (columnId) {
        case 0: return r->Guest;
        case 1: return r->Status;
        case 2: return r->CheckIn;
        case 3: return r->Total;
        case 4: return r->Nights;
        case 5: return r->HasCar;
        default: return QVariant();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the grid works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name plus three arguments; any other count exits with code 2.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: export_bench xls|html|txt|none ROWS FILE\n");
        return 2;
    }
    const QString format = args.at(1);
    // Text that is not a number converts to 0, which gives an empty grid.
    const int rows = args.at(2).toInt();
    const QString file = args.at(3);

    // The build time covers the columns, the summaries and the fill between BeginUpdate and
    // EndUpdate.
    QElapsedTimer clock;
    clock.start();
    TBenchList list;
    TBenchSource source(list);
    TDataGrid grid;
    grid.AddColumn(QStringLiteral("colGuest"), 0, QStringLiteral("Guest"));
    grid.AddColumn(QStringLiteral("colStatus"), 1, QStringLiteral("Status"));
    grid.AddColumn(QStringLiteral("colCheckIn"), 2, QStringLiteral("Check In"), TColumnKind::Date);
    auto* total = grid.AddColumn(QStringLiteral("colTotal"), 3, QStringLiteral("Total"), TColumnKind::Money,
                                 QStringLiteral("$,0.00;$-,0.00"));
    grid.AddColumn(QStringLiteral("colNights"), 4, QStringLiteral("Nights"), TColumnKind::Integer);
    // Looked up by name so the footer count can be attached to the guest column.
    auto* guest = grid.Column(QStringLiteral("colGuest"));
    grid.AddColumn(QStringLiteral("colHasCar"), 5, QStringLiteral("Has Car"), TColumnKind::Check);
    AddFooterCountSummary(grid, QStringLiteral(",0 Reservation(s)"), *guest);
    AddFooterSumSummary(grid, QStringLiteral("Total $,0.00;Total $-,0.00"), *total);
    grid.SetDataSource(&source);
    static const char* statuses[] = {"Pending", "Confirmed", "Check In", "Check Out", "No Show", "Cancel"};
    grid.BeginUpdate();
    for (int i = 0; i < rows; ++i) {
        auto row = std::make_unique<TBenchRow>();
        row->Guest = QStringLiteral("Guest %1 Müller").arg(i); // every name distinct, one non-ASCII letter
        row->Status = QString::fromLatin1(statuses[i % 6]);
        // Check-in days cycle through 366 consecutive days, so row 366 falls on the same day as
        // row 0.
        row->CheckIn = QDate(2024, 1, 1).addDays(i % 366).toString(Qt::ISODate);
        // Totals repeat every 1,000 rows, from 0 to 12,487.5; nights run 1 to 14; every other row
        // has a car.
        row->Total = (i % 1000) * 12.5;
        row->Nights = 1 + i % 14;
        row->HasCar = i % 2;
        list.Add(std::move(row));
    }
    grid.EndUpdate();
    const qint64 buildMs = clock.restart();

    // Timed together with the write: writeMs includes the snapshot, so "none" measures the
    // snapshot alone.
    const TGridSnapshot snapshot = grid.Snapshot();
    bool written = false;
    // A format other than the three writers falls through to the last branch and counts as failed
    // unless it is "none".
    if (format == QLatin1String("xls"))
        written = WriteExcelFile(snapshot, file);
    else if (format == QLatin1String("html"))
        written = WriteHtmlFile(snapshot, file);
    else if (format == QLatin1String("txt"))
        written = WriteTextFile(snapshot, file);
    else
        written = format == QLatin1String("none");
    const qint64 writeMs = clock.elapsed();
    QTextStream(stdout) << format << ": " << rows << " rows, grid built in " << buildMs << " ms, written in "
                        << writeMs << " ms, " << QFileInfo(file).size() << " bytes\n";
    // Exit 1 when the writer reports failure or the format is unknown; a file that was never
    // written reports 0 bytes.
    return written ? 0 : 1;
}
