/*
 * Drives a TDataGrid through Qt Test over the five-booking list and adapter from GridFixture.h.
 * The tests check its row model, sorting, grouping, footer and group summaries, focus, selection,
 * snapshots, hints, footer alignment and stored column widths. TGridFixture builds each grid the
 * same way and puts model testers on both the adapter and the row model, so any broken model rule
 * fails the running test. Expectations are written in list indexes, not view rows:
 * RecordsInViewOrder and GroupTexts read the row model through VisitRows, and CellRect maps a
 * record back to where it now stands. Tests that click, hover, grab or scroll show the grid and
 * wait for it to be exposed first.
 */
#include "GridFixture.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/DataGridParts.h"
#include "widgets/grid/GridRoles.h"
#include "widgets/grid/GridRowModel.h"
#include "widgets/GridUtils.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>

namespace {
// Display formats. The part before the semicolon formats zero and positive values, the part after
// it negative ones, and ",0" groups thousands. So 1000.5 shows as "$1,000.50", and -50 under
// kTotal shows as "Total $-50.00", as the tests below expect.
const QString kMoney = QStringLiteral("$,0.00;$-,0.00");
const QString kTotal = QStringLiteral("Total $,0.00;Total $-,0.00");
// A count with no decimals: five rows read "5 Reservation(s)".
const QString kCount = QStringLiteral(",0 Reservation(s)");

// One grid over a list of five bookings, as a section would set it up.
struct TGridFixture
{
    // Members are built in declaration order and destroyed in reverse, so the grid goes before the
    // adapter and the list here; sourceGoingFirstEmptiesTheGrid covers the opposite order.
    TTestRowList List;
    TTestRowSource Source{List};
    TDataGrid Grid;
    // The whole chain: the adapter, and the row model the view shows.
    std::unique_ptr<QAbstractItemModelTester> SourceTester;
    // The testers are declared last, so they are destroyed before the models they watch.
    // FailureReportingMode::QtTest turns a broken model rule into a failure of the current test.
    std::unique_ptr<QAbstractItemModelTester> Tester;

    // Each column gets a name, the adapter column id it reads, a caption and optionally a kind and
    // format. The ids match the adapter's CellValue switch, so colTotal reads the double total and
    // colHasCar the int flag shown as a check box.
    TGridFixture()
    {
        Grid.AddColumn(QStringLiteral("colName"), 0, QStringLiteral("Name"));
        Grid.AddColumn(QStringLiteral("colStatus"), 1, QStringLiteral("Status"));
        Grid.AddColumn(QStringLiteral("colTotal"), 2, QStringLiteral("Total"), TColumnKind::Money, kMoney);
        Grid.AddColumn(QStringLiteral("colNights"), 3, QStringLiteral("Nights"), TColumnKind::Integer);
        Grid.AddColumn(QStringLiteral("colHasCar"), 4, QStringLiteral("Has Car"), TColumnKind::Check);
        // Record indexes used below: 0 Carol, 1 alice, 2 Bob, 3 Dave, 4 Émile. Their totals sum to
        // 1,325.75, their nights to 11 and their car flags to 2; these are the numbers behind the
        // footer expectations.
        Grid.BeginUpdate();
        List.AddRow(QStringLiteral("Carol"), QStringLiteral("Pending"), 300.0, 3, 1);
        List.AddRow(QStringLiteral("alice"), QStringLiteral("Confirmed"), 1000.5, 2);
        List.AddRow(QStringLiteral("Bob"), QStringLiteral("Pending"), 20.25, 1);
        List.AddRow(QStringLiteral("Dave"), QStringLiteral("Cancel"), 0.0, 4, 1);
        List.AddRow(QStringLiteral("Émile"), QStringLiteral("Confirmed"), 5.0, 1);
        Grid.EndUpdate();
        // The model testers are created after the adapter is attached, so they start watching a
        // model that already has its columns and rows.
        Grid.SetDataSource(&Source);
        SourceTester = std::make_unique<QAbstractItemModelTester>(
            &Source, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Watches the model the view actually shows; the first test checks that this is RowModel()
        // itself.
        Tester = std::make_unique<QAbstractItemModelTester>(Grid.View()->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A fixed size, so visual rects and fitted widths are the same in every test that shows
        // the grid.
        Grid.resize(600, 300);
    }

    // The list indexes of the data rows, top to bottom, groups expanded.
    QList<int> RecordsInViewOrder() const
    {
        QList<int> records;
        // The visitor gets each row's list index, nesting level and text. Group rows come with a
        // negative index and are skipped here, and returning true keeps the walk going.
        Grid.RowModel()->VisitRows([&](int record, int, const QString&) {
            if (record >= 0)
                records << record;
            return true;
        });
        return records;
    }

    QStringList GroupTexts() const
    {
        QStringList texts;
        // Keeps only group rows, indented two spaces per level, so a second-level group reads "
        // Has Car: Yes (1 Reservation(s))".
        Grid.RowModel()->VisitRows([&](int record, int level, const QString& text) {
            if (record < 0)
                texts << QString(level * 2, QLatin1Char(' ')) + text;
            return true;
        });
        return texts;
    }

    // The group row whose text starts with prefix.
    QModelIndex GroupRow(const QString& prefix) const
    {
        // The first match wins. A prefix such as "Status: Confirmed" is enough because the counts
        // and sums follow it in the text; with no match an invalid index comes back.
        for (const QModelIndex& group : Grid.RowModel()->GroupIndexes())
            if (group.data().toString().startsWith(prefix))
                return group;
        return QModelIndex();
    }

    QRect CellRect(int record, int columnId) const
    {
        // IndexOfRecord finds where a list index and column id sit now, so the rect follows
        // sorting and grouping; visualRect gives it in viewport coordinates.
        return Grid.View()->visualRect(Grid.RowModel()->IndexOfRecord(record, columnId));
    }

    // The hint a cell shows: its whole text when cut off, empty otherwise. A
    // placeholder tip shows first: a hint replaces it, no hint leaves it.
    QString HintAt(int record, int columnId) const
    {
        QTreeView* view = Grid.View();
        // The placeholder keeps a tip left over from an earlier call from passing as this cell's
        // hint. If the text is still "-" after the help event, the cell gave none.
        const QString none = QStringLiteral("-");
        const QPoint pos = CellRect(record, columnId).center();
        QToolTip::showText(view->viewport()->mapToGlobal(pos), none, view);
        // The event carries both the local and the global position of the cell centre. sendEvent
        // delivers it at once, so the view's tooltip handling has run before the text is read.
        QHelpEvent help(QEvent::ToolTip, pos, view->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(view->viewport(), &help);
        return QToolTip::text() == none ? QString() : QToolTip::text();
    }

    void ClickCell(int record, int columnId, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The cell must be on screen for the click to land, so callers show the grid first.
        QTest::mouseClick(Grid.View()->viewport(), Qt::LeftButton, modifiers, CellRect(record, columnId).center());
    }
};

// The column id travels as decimal text under the given MIME type. The enter event must be
// accepted before the drop is sent, as in a real drag. A failing QVERIFY here returns from this
// helper only, but the failure is still recorded for the test.
void SendDrop(QWidget* target, const QString& mime, int columnId, const QPoint& pos)
{
    QMimeData data;
    data.setData(mime, QByteArray::number(columnId));
    QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(pos), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}
} // namespace

// A slot ending in _data fills the table for the slot of the same name, and QFETCH reads one table
// row per run.
class TstDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void cellsShowKindsAndListOrder();
    void sortKeepsListIndexes_data();
    void sortKeepsListIndexes();
    void sortKeepsFocusedRecord();
    void headerClickSortsThenReverses();
    void updateBracketResetsOnce();
    void footerSummaries();
    void summariesFollowListChangesSortingAndGrouping();
    void groupRowsShowValueCountAndSums();
    void ratioSummariesDivideTheSums();
    void sourceValueChangesMoveRowsWithoutReset_data();
    void sourceValueChangesMoveRowsWithoutReset();
    void sourceRowsAndRegroupingUnderModelTesters();
    void sourceGoingFirstEmptiesTheGrid();
    void groupingSeveralLevelsAndUngrouping();
    void groupByBoxTakesDroppedHeaderAndGivesItBack();
    void collapsedGroupsStillSnapshotEveryRow();
    void singleRowSelection();
    void blockSelectionReportsRowsAndColumns();
    void focusMovesAlongShownRows();
    void runtimeColumnsShownAndHidden();
    void customDrawHookGetsListIndexes();
    void hintOnlyForCutOffText();
    void columnsFitContentAndScrollSideways_data();
    void columnsFitContentAndScrollSideways();
    void footerFollowsHeader();
    void columnWidthsRestoredAndStored();
    void screenshot();
};

void TstDataGrid::cellsShowKindsAndListOrder()
{
    TGridFixture f;
    const TGridRowModel* rows = f.Grid.RowModel();
    QCOMPARE(rows->rowCount(), 5);
    QCOMPARE(f.RecordsInViewOrder(), QList<int>({0, 1, 2, 3, 4}));
    // The money cell shows text formatted with kMoney, while RawValueRole still holds the double
    // 1000.5.
    const QModelIndex total = rows->IndexOfRecord(1, 2);
    QCOMPARE(total.data().toString(), QStringLiteral("$1,000.50"));
    QCOMPARE(total.data(GridRoles::RawValueRole).toDouble(), 1000.5);
    QCOMPARE(rows->IndexOfRecord(1, 3).data().toString(), QStringLiteral("2"));
    // The int flag becomes a check state: Carol's 1 is Checked, alice's 0 Unchecked.
    QCOMPARE(rows->IndexOfRecord(0, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(rows->IndexOfRecord(1, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(rows->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Total"));
    // Each declared column is a child object named after its column name.
    QVERIFY(f.Grid.findChild<TGridColumn*>(QStringLiteral("colTotal")));
}

void TstDataGrid::sortKeepsListIndexes_data()
{
    QTest::addColumn<int>("columnId");
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<int>>("expected");
    // Text ignores case and is stable for equal values; numbers sort by value.
    QTest::newRow("name ascending") << 0 << int(Qt::AscendingOrder) << QList<int>{1, 2, 0, 3, 4};
    // Ascending puts "alice" (1) before "Bob" (2) although "B" < "a" by code, and "Émile" (4)
    // last; descending reverses that exactly because no two names are equal.
    QTest::newRow("name descending") << 0 << int(Qt::DescendingOrder) << QList<int>{4, 3, 0, 2, 1};
    QTest::newRow("status keeps list order inside equal values")
        << 1 << int(Qt::AscendingOrder) << QList<int>{3, 1, 4, 0, 2};
    // By value: 0, 5, 20.25, 300, 1000.5 gives 3, 4, 2, 0, 1. Sorting the shown texts would put
    // "$1,000.50" second and give 3, 1, 2, 0, 4 instead.
    QTest::newRow("money by value, not by text") << 2 << int(Qt::AscendingOrder) << QList<int>{3, 4, 2, 0, 1};
    QTest::newRow("money descending") << 2 << int(Qt::DescendingOrder) << QList<int>{1, 0, 2, 4, 3};
}

void TstDataGrid::sortKeepsListIndexes()
{
    QFETCH(int, columnId);
    QFETCH(int, order);
    QFETCH(QList<int>, expected);
    TGridFixture f;
    f.Grid.SortByColumn(columnId, Qt::SortOrder(order));
    QCOMPARE(f.RecordsInViewOrder(), expected);
    // Focus is set by list index. Landing on view row 0 shows the record is found where the sort
    // put it.
    QVERIFY(f.Grid.SetFocusedRecordIndex(expected.first()));
    QCOMPARE(f.Grid.FocusedRecordIndex(), expected.first());
    QCOMPARE(f.Grid.View()->currentIndex().row(), 0);
}

void TstDataGrid::sortKeepsFocusedRecord()
{
    TGridFixture f;
    QVERIFY(f.Grid.SetFocusedRecordIndex(2));
    QSignalSpy focus(&f.Grid, &TDataGrid::FocusedRecordChanged);
    // Bob (record 2, 20.25) is third when sorting largest first.
    f.Grid.SortByColumn(2, Qt::DescendingOrder);
    QCOMPARE(f.Grid.FocusedRecordIndex(), 2);
    QCOMPARE(f.Grid.SelectedRecordIndexes(), QList<int>({2}));
    // The focused record is unchanged, only its row moved, so no FocusedRecordChanged is expected.
    QCOMPARE(focus.count(), 0);
    QCOMPARE(f.Grid.View()->currentIndex().row(), 2); // after 1000.50 and 300.00
}

void TstDataGrid::headerClickSortsThenReverses()
{
    TGridFixture f;
    f.Grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    QHeaderView* header = f.Grid.View()->header();
    // The middle of the Total section in header viewport coordinates. The first click sorts
    // ascending (Dave, 0.00, first), the second reverses it (alice, 1,000.50, first).
    const QPoint totalHeader(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, totalHeader);
    QCOMPARE(f.Grid.SortColumnId(), 2);
    QCOMPARE(f.RecordsInViewOrder().first(), 3);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, totalHeader);
    QCOMPARE(f.RecordsInViewOrder().first(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TstDataGrid::updateBracketResetsOnce()
{
    TGridFixture f;
    QSignalSpy resets(f.Grid.RowModel(), &QAbstractItemModel::modelReset);
    f.Grid.BeginUpdate();
    f.List.Clear();
    // Fifty rows whose totals are 0 to 49.
    for (int i = 0; i < 50; ++i)
        f.List.AddRow(QStringLiteral("Guest %1").arg(i), QStringLiteral("Pending"), i);
    // A Clear and fifty adds inside the bracket have caused no reset yet.
    QCOMPARE(resets.count(), 0);
    f.Grid.EndUpdate();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(f.Grid.RecordCount(), 50);
    QCOMPARE(f.Grid.RowModel()->rowCount(), 50);
    // Without a bracket every change is one reset.
    f.List.Delete(0);
    // Outside a bracket a single Delete resets the model at once.
    QCOMPARE(resets.count(), 2);
}

void TstDataGrid::footerSummaries()
{
    TGridFixture f;
    // Summaries are placed under a column, and FooterText takes that column's id; the count goes
    // under Name.
    AddFooterCountSummary(f.Grid, kCount, *f.Grid.Column(QStringLiteral("colName")));
    AddFooterSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));
    AddFooterSumSummary(f.Grid, QStringLiteral(",0 Night(s)"), *f.Grid.Column(QStringLiteral("colNights")));
    QCOMPARE(f.Grid.FooterText(0), QStringLiteral("5 Reservation(s)"));
    QCOMPARE(f.Grid.FooterText(2), QStringLiteral("Total $1,325.75"));
    QCOMPARE(f.Grid.FooterText(3), QStringLiteral("11 Night(s)"));
    // Status has no summary, so its footer text is empty.
    QCOMPARE(f.Grid.FooterText(1), QString());
    // A second item under the same column is shown beside the first.
    AddFooterCountSummary(f.Grid, QStringLiteral(",0 row(s)"), *f.Grid.Column(QStringLiteral("colTotal")));
    // Items under one column are joined with a space.
    QCOMPARE(f.Grid.FooterText(2), QStringLiteral("Total $1,325.75 5 row(s)"));
}

void TstDataGrid::summariesFollowListChangesSortingAndGrouping()
{
    TGridFixture f;
    AddFooterCountSummary(f.Grid, kCount, *f.Grid.Column(QStringLiteral("colName")));
    AddFooterSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));
    AddGroupCountSummary(f.Grid, kCount);
    AddGroupSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));

    // Given a grid sorted and grouped by status
    f.Grid.SortByColumn(2, Qt::DescendingOrder);
    // Grouping after sorting keeps the sort inside each group.
    f.Grid.GroupByColumn(1);
    QCOMPARE(f.Grid.FooterText(2), QStringLiteral("Total $1,325.75"));

    // When a booking is added and another removed in one bracket
    f.Grid.BeginUpdate();
    // Fay joins as index 5. Deleting index 0 then shifts everyone down by one: alice 0, Bob 1,
    // Dave 2, Émile 3, Fay 4.
    f.List.AddRow(QStringLiteral("Fay"), QStringLiteral("Cancel"), -50.0);
    f.List.Delete(0); // Carol, Pending 300
    f.Grid.EndUpdate();

    // Then footer and groups count and sum what the list now holds
    QCOMPARE(f.Grid.FooterText(0), QStringLiteral("5 Reservation(s)"));
    // 1,325.75 - 300 - 50 = 975.75. Cancel sums Dave's 0 and Fay's -50 to -50, shown through the
    // negative section of kTotal; Dave comes before Fay since 0 > -50.
    QCOMPARE(f.Grid.FooterText(2), QStringLiteral("Total $975.75"));
    QCOMPARE(f.GroupTexts(), QStringList({
                                 QStringLiteral("Status: Cancel (2 Reservation(s), Total $-50.00)"),
                                 QStringLiteral("Status: Confirmed (2 Reservation(s), Total $1,005.50)"),
                                 QStringLiteral("Status: Pending (1 Reservation(s), Total $20.25)"),
                             }));
    // and inside each group the rows keep the sort by total, largest first
    QCOMPARE(f.RecordsInViewOrder(), QList<int>({2, 4, 0, 3, 1}));
}

void TstDataGrid::groupRowsShowValueCountAndSums()
{
    TGridFixture f;
    AddGroupSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));
    // The check column groups read No and Yes. No holds alice, Bob and Émile: 1000.5 + 20.25 + 5 =
    // 1,025.75. Yes holds Carol and Dave: 300 + 0.
    f.Grid.GroupByColumn(4); // by the check-box column
    // Without a count summary the row count is still shown.
    QCOMPARE(f.GroupTexts(), QStringList({QStringLiteral("Has Car: No (3, Total $1,025.75)"),
                                          QStringLiteral("Has Car: Yes (2, Total $300.00)")}));
    // View row 0 is a group row: it has no record (-1), a bold font, spans the first column and
    // opens expanded.
    const QModelIndex group = f.Grid.RowModel()->index(0, 0);
    QVERIFY(f.Grid.RowModel()->IsGroupRow(group));
    QCOMPARE(group.data(GridRoles::RecordIndexRole).toInt(), -1);
    QVERIFY(group.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(f.Grid.View()->isFirstColumnSpanned(0, QModelIndex()));
    QVERIFY(f.Grid.View()->isExpanded(group));
}

// A ratio is worked out from the sums of the rows it covers, never as an
// average of the rows' own ratios (Pending: 320.25 / 4 nights, not the mean of
// 100 and 20.25); without a divisor it shows nothing.
void TstDataGrid::ratioSummariesDivideTheSums()
{
    TGridFixture f;
    const TGridColumn& total = *f.Grid.Column(QStringLiteral("colTotal"));
    const TGridColumn& nights = *f.Grid.Column(QStringLiteral("colNights"));
    const TGridColumn& hasCar = *f.Grid.Column(QStringLiteral("colHasCar"));
    const QString perNight = QStringLiteral("$,0.00 a night");
    // The arguments are the format, the column the text sits under, the numerator column and the
    // denominator column. For the second call an extra 100.0 scales the result: 2 / 11 × 100 ≈
    // 18.18 shows as "18.2 % by car".
    AddFooterRatioSummary(f.Grid, perNight, nights, total, nights);
    AddFooterRatioSummary(f.Grid, QStringLiteral("0.0 % by car"), *f.Grid.Column(QStringLiteral("colName")), hasCar,
                          nights, 100.0);
    AddGroupRatioSummary(f.Grid, perNight, total, nights);
    QCOMPARE(f.Grid.FooterText(3), QStringLiteral("$120.52 a night")); // 1,325.75 / 11
    QCOMPARE(f.Grid.FooterText(0), QStringLiteral("18.2 % by car"));   // 2 / 11

    // Fay has 0 nights, so the Waiting group has no divisor and shows only its count. The others:
    // Cancel 0 / 4 = 0.00, Confirmed 1,005.5 / 3 ≈ 335.17, Pending 320.25 / 4 ≈ 80.06. The
    // footer's nights stay at 11 while the total grows by 50.
    f.List.AddRow(QStringLiteral("Fay"), QStringLiteral("Waiting"), 50.0, 0);
    f.Grid.GroupByColumn(1);
    QCOMPARE(f.GroupTexts(), QStringList({
                                 QStringLiteral("Status: Cancel (1, $0.00 a night)"),
                                 QStringLiteral("Status: Confirmed (2, $335.17 a night)"),
                                 QStringLiteral("Status: Pending (2, $80.06 a night)"),
                                 QStringLiteral("Status: Waiting (1)"),
                             }));
    QCOMPARE(f.Grid.FooterText(3), QStringLiteral("$125.07 a night")); // 1,375.75 / 11

    // With both sums at zero, the footer ratios show nothing instead of a division by zero.
    f.List.Clear();
    QCOMPARE(f.Grid.FooterText(3), QString());
    QCOMPARE(f.Grid.FooterText(0), QString());
}

void TstDataGrid::sourceValueChangesMoveRowsWithoutReset_data()
{
    // Each row changes one cell of one record. It gives whether rows move, the expected view order
    // in list indexes, the group texts and the footer texts.
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("columnId");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("footer"); // under Total, under Nights

    // Grouped by status, sorted by total, largest first:
    // Cancel: Dave(3) | Confirmed: alice(1), Émile(4) | Pending: Carol(0), Bob(2)
    const QString cancel = QStringLiteral("Status: Cancel (1 Reservation(s), Total $0.00)");
    const QString confirmed = QStringLiteral("Status: Confirmed (2 Reservation(s), Total $1,005.50)");
    const QString pending = QStringLiteral("Status: Pending (2 Reservation(s), Total $320.25)");
    const QStringList footer{QStringLiteral("Total $1,325.75"), QStringLiteral("11 Night(s)")};

    // Bob's 20.25 becomes 2000 and passes Carol's 300 inside Pending: 300 + 2000 = 2,300. Footer:
    // 1,325.75 - 20.25 + 2000 = 3,305.50.
    QTest::newRow("sorted column") << 2 << 2 << QVariant(2000.0) << true << QList<int>{3, 1, 4, 2, 0}
                                   << QStringList{cancel, confirmed,
                                                  QStringLiteral("Status: Pending (2 Reservation(s), Total $2,300.00)")}
                                   << QStringList{QStringLiteral("Total $3,305.50"), footer.at(1)};
    // "confirmed" joins the existing Confirmed group, whose text keeps its capital. That group
    // becomes 1000.5 + 20.25 + 5 = 1,025.75, with Bob between alice and Émile by total, and
    // Pending keeps only Carol.
    QTest::newRow("grouped column, into a group that has the value in other case")
        << 2 << 1 << QVariant(QStringLiteral("confirmed")) << true << QList<int>{3, 1, 2, 4, 0}
        << QStringList{cancel, QStringLiteral("Status: Confirmed (3 Reservation(s), Total $1,025.75)"),
                       QStringLiteral("Status: Pending (1 Reservation(s), Total $300.00)")}
        << footer;
    // A status no group has yet makes a new group, which sorts after Pending.
    QTest::newRow("grouped column, into a new group")
        << 2 << 1 << QVariant(QStringLiteral("Waiting")) << true << QList<int>{3, 1, 4, 0, 2}
        << QStringList{cancel, confirmed, QStringLiteral("Status: Pending (1 Reservation(s), Total $300.00)"),
                       QStringLiteral("Status: Waiting (1 Reservation(s), Total $20.25)")}
        << footer;
    // Dave (3) leaves Cancel, which then disappears. Pending holds 300 + 20.25 + 0 = 320.25, with
    // Dave last.
    QTest::newRow("grouped column, emptying a group")
        << 3 << 1 << QVariant(QStringLiteral("Pending")) << true << QList<int>{1, 4, 0, 2, 3}
        << QStringList{confirmed, QStringLiteral("Status: Pending (3 Reservation(s), Total $320.25)")} << footer;
    // Nights is neither sorted nor grouped, so nothing moves and no layout change is expected; the
    // nights go 11 - 1 + 10 = 20.
    QTest::newRow("summed column only") << 2 << 3 << QVariant(10) << false << QList<int>{3, 1, 4, 0, 2}
                                        << QStringList{cancel, confirmed, pending}
                                        << QStringList{footer.at(0), QStringLiteral("20 Night(s)")};
}

void TstDataGrid::sourceValueChangesMoveRowsWithoutReset()
{
    QFETCH(int, record);
    QFETCH(int, columnId);
    QFETCH(QVariant, value);
    QFETCH(bool, moves);
    QFETCH(QList<int>, order);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, footer);

    // Given a grid grouped by status, sorted by total, with its sums, the
    // focus on Carol and the Confirmed group closed by the reader
    TGridFixture f;
    AddGroupCountSummary(f.Grid, kCount);
    AddGroupSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));
    AddFooterSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));
    AddFooterSumSummary(f.Grid, QStringLiteral(",0 Night(s)"), *f.Grid.Column(QStringLiteral("colNights")));
    f.Grid.SortByColumn(2, Qt::DescendingOrder);
    f.Grid.GroupByColumn(1);
    QVERIFY(f.Grid.SetFocusedRecordIndex(0));
    // Collapsed by hand so the end of the test can check that this choice survives the change.
    f.Grid.View()->collapse(f.GroupRow(QStringLiteral("Status: Confirmed")));
    const TGridRowModel* rows = f.Grid.RowModel();
    // Taken before the change; it must be remapped by the layout change to the record's new row.
    const QPersistentModelIndex changedCell = rows->IndexOfRecord(record, 0);
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(rows, &QAbstractItemModel::layoutChanged);
    QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy focus(&f.Grid, &TDataGrid::FocusedRecordChanged);

    // When the adapter reports one changed value
    f.Source.SetCell(record, columnId, value);

    // Then the rows move (or stay) in one layout change, never a reset
    QCOMPARE(resets.count(), 0);
    QCOMPARE(layouts.count(), moves ? 1 : 0);
    QCOMPARE(f.RecordsInViewOrder(), order);
    QCOMPARE(f.GroupTexts(), groups);
    QCOMPARE((QStringList{f.Grid.FooterText(2), f.Grid.FooterText(3)}), footer);
    // the changed cell is reported where it now stands
    const QModelIndex now = rows->IndexOfRecord(record, columnId);
    // Any emitted range counts if it has the same parent and contains the changed cell's new
    // position.
    QVERIFY(std::any_of(changes.begin(), changes.end(), [&](const QList<QVariant>& args) {
        const QModelIndex from = args.at(0).toModelIndex();
        const QModelIndex to = args.at(1).toModelIndex();
        return from.parent() == now.parent() && from.row() <= now.row() && now.row() <= to.row()
               && from.column() <= now.column() && now.column() <= to.column();
    }));
    // persistent indexes, the focus and the selection follow their record
    QCOMPARE(QModelIndex(changedCell), rows->IndexOfRecord(record, 0));
    QCOMPARE(f.Grid.FocusedRecordIndex(), 0);
    QCOMPARE(f.Grid.SelectedRecordIndexes(), QList<int>({0}));
    QCOMPARE(focus.count(), 0);
    // and every group row spans the grid, open unless the reader closed it
    for (const QModelIndex& group : rows->GroupIndexes()) {
        QVERIFY(f.Grid.View()->isFirstColumnSpanned(group.row(), group.parent()));
        QCOMPARE(f.Grid.View()->isExpanded(group), !group.data().toString().startsWith(QStringLiteral("Status: Confirmed")));
    }
}

void TstDataGrid::sourceRowsAndRegroupingUnderModelTesters()
{
    TGridFixture f;
    // The view shows the row model directly, with no proxy in between.
    QCOMPARE(f.Grid.View()->model(), f.Grid.RowModel());
    AddGroupCountSummary(f.Grid, kCount);
    AddFooterSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));
    f.Grid.SortByColumn(0);
    f.Grid.GroupByColumn(1);
    QVERIFY(f.Grid.SetFocusedRecordIndex(4)); // Émile
    QSignalSpy resets(f.Grid.RowModel(), &QAbstractItemModel::modelReset);
    QSignalSpy layouts(f.Grid.RowModel(), &QAbstractItemModel::layoutChanged);

    // A row added by the adapter: one reset, the sums and groups take it in.
    const int fay = f.Source.AppendRow(QStringLiteral("Fay"), QStringLiteral("Waiting"), 50.0);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(f.Grid.FooterText(2), QStringLiteral("Total $1,375.75"));
    QCOMPARE(f.GroupTexts().last(), QStringLiteral("Status: Waiting (1 Reservation(s))"));
    QVERIFY(f.Grid.View()->isExpanded(f.GroupRow(QStringLiteral("Status: Waiting"))));
    QVERIFY(f.Grid.SetFocusedRecordIndex(fay));

    // A row removed: one reset, and the list indexes after it move up.
    f.Source.RemoveRow(0); // Carol
    QCOMPARE(resets.count(), 2);
    QCOMPARE(f.Grid.FooterText(2), QStringLiteral("Total $1,075.75"));
    QCOMPARE(f.RecordsInViewOrder(), QList<int>({2, 0, 3, 1, 4})); // Dave | alice Émile | Bob | Fay

    // Regrouping and re-sorting by the reader: layout changes that keep the focus.
    QVERIFY(f.Grid.SetFocusedRecordIndex(3)); // Émile
    // The second argument 0 puts the car flag at the outer level. These three calls make three
    // layout changes and no reset. No group by total, largest first: alice 1000.5, Fay 50, Bob
    // 20.25, Émile 5; Dave is alone under Yes.
    f.Grid.GroupByColumn(4, 0);
    f.Grid.SortByColumn(2, Qt::DescendingOrder);
    f.Grid.UngroupColumn(1);
    QCOMPARE(resets.count(), 2);
    QCOMPARE(layouts.count(), 3);
    QCOMPARE(f.GroupTexts(), QStringList({QStringLiteral("Has Car: No (4 Reservation(s))"),
                                          QStringLiteral("Has Car: Yes (1 Reservation(s))")}));
    QCOMPARE(f.RecordsInViewOrder(), QList<int>({0, 4, 1, 3, 2}));
    QCOMPARE(f.Grid.FocusedRecordIndex(), 3);

    // A value change after all that still lands in the right group.
    f.Source.SetCell(1, 4, 1); // Bob gets a car
    // Bob moves from No to Yes, so the counts 4/1 become 3/2, still without a reset.
    QCOMPARE(f.GroupTexts(), QStringList({QStringLiteral("Has Car: No (3 Reservation(s))"),
                                          QStringLiteral("Has Car: Yes (2 Reservation(s))")}));
    QCOMPARE(resets.count(), 2);
}

void TstDataGrid::sourceGoingFirstEmptiesTheGrid()
{
    // A form's adapter member goes before the grid among its children.
    TTestRowList list;
    list.AddRow(QStringLiteral("Carol"), QStringLiteral("Pending"), 300.0);
    // Kept on the heap so the adapter can be destroyed while the grid still lives.
    auto source = std::make_unique<TTestRowSource>(list);
    TDataGrid grid;
    // Attached before anything else, so every change up to the adapter's destruction is checked.
    QAbstractItemModelTester tester(grid.RowModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.AddColumn(QStringLiteral("colName"), 0, QStringLiteral("Name"));
    // AddColumn returns the new column, which goes straight into the summary.
    AddFooterSumSummary(grid, kTotal, *grid.AddColumn(QStringLiteral("colTotal"), 2, QStringLiteral("Total")));
    AddGroupCountSummary(grid, kCount);
    grid.SetDataSource(source.get());
    grid.GroupByColumn(0);
    QVERIFY(grid.SetFocusedRecordIndex(0));
    QSignalSpy focus(&grid, &TDataGrid::FocusedRecordChanged);
    // The grid ends with no rows and no columns. The sum summary shows a zero total rather than
    // nothing, and the focus is cleared with exactly one FocusedRecordChanged.
    source.reset();
    QCOMPARE(grid.RowModel()->rowCount(), 0);
    QCOMPARE(grid.RowModel()->columnCount(), 0);
    QCOMPARE(grid.FooterText(2), QStringLiteral("Total $0.00"));
    QCOMPARE(grid.FocusedRecordIndex(), -1);
    QCOMPARE(focus.count(), 1);
}

void TstDataGrid::groupingSeveralLevelsAndUngrouping()
{
    TGridFixture f;
    AddGroupCountSummary(f.Grid, kCount);
    f.Grid.GroupByColumn(1);
    f.Grid.GroupByColumn(4);
    QCOMPARE(f.Grid.GroupColumnIds(), QList<int>({1, 4}));
    // Inside Pending, No (Bob) comes before Yes (Carol).
    QCOMPARE(f.GroupTexts(), QStringList({
                                 QStringLiteral("Status: Cancel (1 Reservation(s))"),
                                 QStringLiteral("  Has Car: Yes (1 Reservation(s))"),
                                 QStringLiteral("Status: Confirmed (2 Reservation(s))"),
                                 QStringLiteral("  Has Car: No (2 Reservation(s))"),
                                 QStringLiteral("Status: Pending (2 Reservation(s))"),
                                 QStringLiteral("  Has Car: No (1 Reservation(s))"),
                                 QStringLiteral("  Has Car: Yes (1 Reservation(s))"),
                             }));
    // 3 outer groups + 4 inner groups + 5 records = 12 rows in all levels.
    QCOMPARE(f.Grid.RowModel()->TotalRowCount(), 5 + 7);
    // The car flag becomes the outer level.
    f.Grid.GroupByColumn(4, 0);
    // An existing level is moved, not added a second time.
    QCOMPARE(f.Grid.GroupColumnIds(), QList<int>({4, 1}));
    f.Grid.UngroupColumn(4);
    f.Grid.UngroupColumn(1);
    QVERIFY(f.Grid.GroupColumnIds().isEmpty());
    QCOMPARE(f.Grid.RowModel()->rowCount(), 5);
    // Once the last level is removed the view shows no expand decoration.
    QVERIFY(!f.Grid.View()->rootIsDecorated());
}

void TstDataGrid::groupByBoxTakesDroppedHeaderAndGivesItBack()
{
    TGridFixture f;
    f.Grid.SetGroupByBoxVisible(true);
    f.Grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    // The box is found by its object name.
    auto* box = f.Grid.findChild<TGroupByBox*>(QStringLiteral("GroupByBox"));
    QVERIFY(box && box->isVisible());

    // The first drop groups by Status.
    SendDrop(box, kColumnDragMime, 1, QPoint(10, 10));
    QCOMPARE(f.Grid.GroupColumnIds(), QList<int>({1}));
    // Dropped left of the first level, the new column becomes the outer one.
    SendDrop(box, kColumnDragMime, 0, QPoint(1, 10));
    QCOMPARE(f.Grid.GroupColumnIds(), QList<int>({0, 1}));
    // A level dragged back onto the header leaves the grouping.
    SendDrop(f.Grid.View()->header()->viewport(), kGroupDragMime, 0, QPoint(10, 5));
    QCOMPARE(f.Grid.GroupColumnIds(), QList<int>({1}));
    // Ungrouping Name leaves the three status groups.
    QCOMPARE(f.GroupTexts().size(), 3);
}

void TstDataGrid::collapsedGroupsStillSnapshotEveryRow()
{
    TGridFixture f;
    AddFooterSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));
    f.Grid.GroupByColumn(1);
    f.Grid.CollapseAllGroups();
    QVERIFY(!f.Grid.View()->isExpanded(f.Grid.RowModel()->index(0, 0)));
    // Hiding Nights leaves Name, Status, Total and Has Car in the snapshot.
    f.Grid.Column(QStringLiteral("colNights"))->SetVisible(false);

    const TGridSnapshot shot = f.Grid.Snapshot();
    QCOMPARE(int(shot.Columns().size()), 4);
    QCOMPARE(shot.Columns()[2].Caption, QStringLiteral("Total"));
    // 3 groups + 5 records: the collapsed groups still hand over every record.
    QCOMPARE(shot.RowCount(), 8);
    QStringList lines;
    shot.ForEachRow([&](const TSnapshotRow& row) {
        if (row.IsGroup) {
            lines << row.GroupText;
        } else {
            QStringList cells;
            for (const TSnapshotCell& cell : row.Cells)
                cells << cell.Text;
            lines << cells.join(QLatin1Char('|'));
        }
        return true;
    });
    // There is no group count summary, so group texts show the bare count. The check column is
    // written as Yes/No, and records keep list order inside each group because nothing is sorted.
    QCOMPARE(lines, QStringList({
                        QStringLiteral("Status: Cancel (1)"),
                        QStringLiteral("Dave|Cancel|$0.00|Yes"),
                        QStringLiteral("Status: Confirmed (2)"),
                        QStringLiteral("alice|Confirmed|$1,000.50|No"),
                        QStringLiteral("Émile|Confirmed|$5.00|No"),
                        QStringLiteral("Status: Pending (2)"),
                        QStringLiteral("Carol|Pending|$300.00|Yes"),
                        QStringLiteral("Bob|Pending|$20.25|No"),
                    }));
    // One footer text per snapshot column, empty where there is no summary.
    QCOMPARE(shot.FooterTexts(), QStringList({QString(), QString(), QStringLiteral("Total $1,325.75"), QString()}));
    // A visitor that stops is told so.
    int seen = 0;
    // The visitor returns false on its third call, when ++seen reaches 3, and ForEachRow then
    // returns false.
    QVERIFY(!shot.ForEachRow([&](const TSnapshotRow&) { return ++seen < 3; }));
    QCOMPARE(seen, 3);
}

void TstDataGrid::singleRowSelection()
{
    TGridFixture f;
    f.Grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    f.Grid.SortByColumn(0);
    // After sorting by name, record 3 is Dave.
    f.ClickCell(3, 2);
    QCOMPARE(f.Grid.FocusedRecordIndex(), 3);
    f.ClickCell(1, 0, Qt::ControlModifier); // one row at a time, whatever the keys
    QCOMPARE(f.Grid.SelectedRecordIndexes(), QList<int>({1}));
    // In row selection every column id is reported.
    QCOMPARE(f.Grid.SelectedColumnIds(), QList<int>({0, 1, 2, 3, 4}));
}

void TstDataGrid::blockSelectionReportsRowsAndColumns()
{
    TGridFixture f;
    f.Grid.SetSelectionMode(TDataGrid::TSelectionMode::MultiBlock);
    f.Grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    f.Grid.View()->header()->moveSection(3, 1); // Nights shown before Status

    // A block from row 1, Total to row 3, Nights; then row 0 added with Ctrl.
    f.ClickCell(1, 2);
    f.ClickCell(3, 3, Qt::ShiftModifier);
    // Unsorted, so the block's view rows 1 to 3 are records 1, 2 and 3.
    QCOMPARE(f.Grid.SelectedRecordIndexes(), QList<int>({1, 2, 3}));
    // The block runs across the columns as shown: Nights, Status, Total.
    QCOMPARE(f.Grid.SelectedColumnIds(), QList<int>({3, 1, 2}));
    // Ctrl adds the single Nights cell of record 0. Records are listed in the order they were
    // selected, and the column list stays the same because Nights is already in it.
    f.ClickCell(0, 3, Qt::ControlModifier);
    QCOMPARE(f.Grid.SelectedRecordIndexes(), QList<int>({1, 2, 3, 0}));
    QCOMPARE(f.Grid.SelectedColumnIds(), QList<int>({3, 1, 2}));
    // The block covers only its columns, so record 1's Name cell is outside it.
    QVERIFY(!f.Grid.View()->selectionModel()->isSelected(f.Grid.RowModel()->IndexOfRecord(1, 0)));

    // Selection order, not list order, after sorting.
    f.Grid.SortByColumn(0, Qt::DescendingOrder);
    f.ClickCell(4, 1);
    f.ClickCell(2, 1, Qt::ControlModifier);
    QCOMPARE(f.Grid.SelectedRecordIndexes(), QList<int>({4, 2}));
}

void TstDataGrid::focusMovesAlongShownRows()
{
    TGridFixture f;
    f.Grid.SortByColumn(2); // 3, 4, 2, 0, 1
    QVERIFY(f.Grid.FocusFirstRow());
    QCOMPARE(f.Grid.FocusedRecordIndex(), 3);
    QVERIFY(f.Grid.IsFirstRowFocused());
    // Already at the first row: false, and the focus stays where it is.
    QVERIFY(!f.Grid.FocusPriorRow());
    QVERIFY(f.Grid.FocusNextRow());
    QCOMPARE(f.Grid.FocusedRecordIndex(), 4);
    QVERIFY(f.Grid.FocusLastRow());
    QCOMPARE(f.Grid.FocusedRecordIndex(), 1);
    QVERIFY(f.Grid.IsLastRowFocused());
    QVERIFY(!f.Grid.FocusNextRow());
    // Grouped, moves skip the group rows and enter collapsed groups.
    f.Grid.GroupByColumn(1);
    f.Grid.CollapseAllGroups();
    QVERIFY(f.Grid.FocusFirstRow());
    QCOMPARE(f.Grid.FocusedRecordIndex(), 3); // Cancel
    // Entering collapsed Confirmed lands on Émile (5) before alice (1000.5) by ascending total,
    // and opens the group.
    QVERIFY(f.Grid.FocusNextRow());
    QCOMPARE(f.Grid.FocusedRecordIndex(), 4); // Confirmed, by total
    // View row 1 is the Confirmed group.
    QVERIFY(f.Grid.View()->isExpanded(f.Grid.RowModel()->index(1, 0)));
    QVERIFY(f.Grid.FocusPriorRow());
    QCOMPARE(f.Grid.FocusedRecordIndex(), 3);
    // An empty grid has nothing to focus.
    f.List.Clear();
    // Clearing the list drops the focus to -1, and no record can be focused afterwards.
    QCOMPARE(f.Grid.FocusedRecordIndex(), -1);
    QVERIFY(!f.Grid.FocusFirstRow());
    QVERIFY(!f.Grid.SetFocusedRecordIndex(0));
}

void TstDataGrid::runtimeColumnsShownAndHidden()
{
    // The chart's way: a room column, then day columns made on demand.
    TTestRowList list;
    list.AddRow(QStringLiteral("101"), QStringLiteral("x"), 1);
    // The adapter starts with one column, so only the Name field can be read.
    TTestRowSource source(list, 1);
    TDataGrid grid;
    QAbstractItemModelTester tester(grid.RowModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.AddColumn(QStringLiteral("colRoom"), 0, QStringLiteral("Room/Bed"));
    grid.SetDataSource(&source);
    QHeaderView* header = grid.View()->header();
    QCOMPARE(header->count(), 1);

    // The adapter is widened before the day columns are declared. Day k reads adapter column k:
    // day 1 gets Status "x", day 3 gets Nights, which AddRow defaults to 1.
    source.SetColumnCount(4);
    for (int k = 1; k <= 3; ++k) {
        TGridColumn* day = grid.AddColumn(QStringLiteral("colDay%1").arg(k), k, QStringLiteral("2024-05-1%1\nWed").arg(k));
        day->SetWidth(100);
    }
    QCOMPARE(header->count(), 4);
    QVERIFY(!header->isSectionHidden(3));
    QCOMPARE(header->sectionSize(2), 100);
    QCOMPARE(grid.RowModel()->IndexOfRecord(0, 1).data().toString(), QStringLiteral("x"));
    QCOMPARE(grid.RowModel()->IndexOfRecord(0, 3).data().toString(), QStringLiteral("1"));

    // The snapshot drops the hidden column, and its caption's line break comes out as a space.
    grid.ColumnById(3)->SetVisible(false);
    QVERIFY(header->isSectionHidden(3));
    QCOMPARE(grid.ColumnById(3)->Width(), 100); // kept while hidden
    QCOMPARE(int(grid.Snapshot().Columns().size()), 3);
    QCOMPARE(grid.Snapshot().Columns()[1].Caption, QStringLiteral("2024-05-11 Wed"));
    // A list change keeps the hidden column hidden.
    list.AddRow(QStringLiteral("102"), QString(), 0);
    QVERIFY(header->isSectionHidden(3));
    grid.ColumnById(3)->SetVisible(true);
    QCOMPARE(header->sectionSize(3), 100);
    // Adapter columns nobody declared stay out of sight.
    source.SetColumnCount(5);
    QVERIFY(header->isSectionHidden(4));
}

void TstDataGrid::customDrawHookGetsListIndexes()
{
    TGridFixture f;
    f.Grid.SortByColumn(2, Qt::DescendingOrder);
    QSet<QPair<int, int>> drawn;
    QList<int> boldRecords;
    // The hook gets list indexes and column ids, which differ from view rows here because of the
    // sort.
    f.Grid.SetCustomDrawCell([&](int record, int columnId, QStyleOptionViewItem& option) {
        drawn.insert({record, columnId});
        if (columnId == 0 || record == 3) {
            option.font.setBold(true);
            boldRecords << record;
        }
    });
    f.Grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    // grab() paints at once, so the hook has run for every visible cell.
    f.Grid.grab();
    for (int record = 0; record < 5; ++record)
        for (int column = 0; column < 5; ++column)
            QVERIFY2(drawn.contains({record, column}), qPrintable(QStringLiteral("%1/%2").arg(record).arg(column)));
    // Only records 0 to 4 exist.
    QVERIFY(!drawn.contains({5, 0}));
    QVERIFY(boldRecords.contains(3));

    // The look the hook gives is the look drawn: without it, the bold cell
    // changes and a plain one does not.
    const auto cellImage = [&](int record, int column) {
        const QRect rect = f.CellRect(record, column);
        return f.Grid.View()->viewport()->grab(rect).toImage();
    };
    // Record 3 is bold in every column and column 0 is bold for every record, so cell (3, 1) is
    // bold and (2, 1) is plain.
    const QImage boldCell = cellImage(3, 1);
    const QImage plainCell = cellImage(2, 1);
    // nullptr removes the hook. The bold cell then looks different while the plain one is
    // unchanged.
    f.Grid.SetCustomDrawCell(nullptr);
    QVERIFY(cellImage(3, 1) != boldCell);
    QCOMPARE(cellImage(2, 1), plainCell);
}

void TstDataGrid::hintOnlyForCutOffText()
{
    TGridFixture f;
    // This row is record 5.
    f.List.AddRow(QStringLiteral("A guest name far too long to fit into sixty-four pixels"), QStringLiteral("Pending"), 1);
    f.Grid.Column(QStringLiteral("colName"))->SetWidth(64); // as the user left it
    f.Grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    const auto hintAt = [&](int record, int column) { return f.HintAt(record, column); };
    QCOMPARE(hintAt(5, 0), QStringLiteral("A guest name far too long to fit into sixty-four pixels"));
    QCOMPARE(hintAt(2, 0), QString()); // "Bob" fits
    // Widened enough, the long name fits and has no hint.
    f.Grid.Column(QStringLiteral("colName"))->SetWidth(500);
    QCOMPARE(hintAt(5, 0), QString());
}

void TstDataGrid::footerFollowsHeader()
{
    TGridFixture f;
    AddFooterSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));
    // Narrow enough for the header to overflow, so the scroll step below has room to move.
    f.Grid.resize(200, 200);
    f.Grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    // The footer is found by its object name.
    auto* footer = f.Grid.findChild<TGridFooter*>(QStringLiteral("Footer"));
    QVERIFY(footer && footer->isVisible());
    QHeaderView* header = f.Grid.View()->header();
    // The section's left edge measured from the footer's left edge, both mapped into grid
    // coordinates. Column ids double as logical section numbers here.
    const auto headerLeft = [&](int columnId) {
        return header->mapTo(&f.Grid, QPoint(header->sectionViewportPosition(columnId), 0)).x()
               - footer->mapTo(&f.Grid, QPoint(0, 0)).x();
    };
    const auto aligned = [&](int columnId) {
        const QRect cell = footer->CellRect(columnId);
        return cell.left() == headerLeft(columnId) && cell.width() == header->sectionSize(columnId);
    };
    QVERIFY(aligned(2));
    f.Grid.Column(QStringLiteral("colName"))->SetWidth(150); // resize
    QVERIFY(aligned(2));
    // Moves Total to the first visual place.
    header->moveSection(2, 0); // move
    QVERIFY(aligned(2));
    QCOMPARE(footer->CellRect(2).left(), headerLeft(2));
    f.Grid.View()->horizontalScrollBar()->setValue(40); // scroll
    // Confirms the scroll really happened before checking alignment.
    QVERIFY(f.Grid.View()->horizontalScrollBar()->value() > 0);
    QVERIFY(aligned(2));
    f.Grid.Column(QStringLiteral("colTotal"))->SetVisible(false); // hide
    // A hidden column has no footer cell.
    QVERIFY(footer->CellRect(2).isEmpty());
    f.Grid.SetFooterVisible(false);
    QVERIFY(!footer->isVisible());
}

void TstDataGrid::columnWidthsRestoredAndStored()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Config.ini"));
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Reservation/colName"), 120);
        // "wide" is not a number; " 90 " with spaces around it still reads as 90.
        settings.setValue(QStringLiteral("Reservation/colStatus"), QStringLiteral("wide"));
        settings.setValue(QStringLiteral("Reservation/colTotal"), QStringLiteral(" 90 "));
    }
    TGridFixture f;
    // A chosen width on a column the file does not mention.
    f.Grid.Column(QStringLiteral("colNights"))->SetWidth(200);
    {
        TConfigManager config(ini);
        config.RestoreColumnWidths(QStringLiteral("Reservation"), f.Grid);
        QCOMPARE(f.Grid.Column(QStringLiteral("colName"))->Width(), 120);
        // Not a number, or absent: fitted to the content again.
        QVERIFY(!f.Grid.Column(QStringLiteral("colStatus"))->HasChosenWidth());
        QCOMPARE(f.Grid.Column(QStringLiteral("colTotal"))->Width(), 90);
        // With no stored width, the chosen 200 is dropped and the column is fitted again.
        QVERIFY(!f.Grid.Column(QStringLiteral("colNights"))->HasChosenWidth());
        QVERIFY(f.Grid.Column(QStringLiteral("colNights"))->Width() != 200);
        QCOMPARE(f.Grid.View()->header()->sectionSize(0), 120);

        // A width dragged on the header counts as chosen and is stored.
        f.Grid.View()->header()->resizeSection(1, 77); // the user drags a border
        // A hidden column keeps its width and is still stored.
        f.Grid.Column(QStringLiteral("colHasCar"))->SetVisible(false);
        f.Grid.Column(QStringLiteral("colHasCar"))->SetWidth(33);
        config.StoreColumnWidths(QStringLiteral("Reservation"), f.Grid);
    }
    QSettings settings(ini, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Reservation/colStatus")).toInt(), 77);
    QCOMPARE(settings.value(QStringLiteral("Reservation/colName")).toInt(), 120);
    QCOMPARE(settings.value(QStringLiteral("Reservation/colHasCar")).toInt(), 33);
    // A fitted column keeps no width, so it fits its content next time too.
    QCOMPARE(settings.allKeys().size(), 4);
    QVERIFY(!settings.contains(QStringLiteral("Reservation/colNights")));
}

// Columns fit their header and values; too many for the grid scroll
// sideways, so the last column is always reachable, however wide a stored
// width is; "Reset columns" fits them all again.
void TstDataGrid::columnsFitContentAndScrollSideways_data()
{
    QTest::addColumn<int>("gridWidth");
    QTest::addColumn<int>("storedNameWidth"); // 0: none
    // 900 wide fits everything. 160 needs sideways scrolling. 3000 is a stored width far wider
    // than the grid.
    QTest::newRow("wide grid, fitted") << 900 << 0;
    QTest::newRow("narrow grid, fitted") << 160 << 0;
    QTest::newRow("wide grid, a stored width wider than the grid") << 900 << 3000;
}

void TstDataGrid::columnsFitContentAndScrollSideways()
{
    QFETCH(int, gridWidth);
    QFETCH(int, storedNameWidth);
    TGridFixture f;
    f.Grid.SetColumnAutoWidth(true);
    // A long footer text, so the fitted Total column must also make room for it.
    AddFooterSumSummary(f.Grid, QStringLiteral("Total $,0.00 of every booking"), *f.Grid.Column(QStringLiteral("colTotal")));
    // A long name and a large total widen their fitted columns.
    f.List.AddRow(QStringLiteral("Anne-Marie Fitzgerald-Montgomery"), QStringLiteral("Confirmed"), 123456.78, 12);
    f.Grid.RefitColumns();
    if (storedNameWidth > 0)
        f.Grid.Column(QStringLiteral("colName"))->SetWidth(storedNameWidth);
    f.Grid.resize(gridWidth, 300);
    f.Grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    QTreeView* view = f.Grid.View();
    QHeaderView* header = view->header();
    QScrollBar* sideways = view->horizontalScrollBar();

    // The last column comes into view at the end of the sideways scroll.
    const bool wider = header->length() > view->viewport()->width();
    QCOMPARE(wider, gridWidth < 300 || storedNameWidth > gridWidth);
    QCOMPARE(sideways->maximum() > 0, wider);
    // At the end of the scroll the last visual column lies wholly inside the viewport.
    sideways->setValue(sideways->maximum());
    const int last = header->logicalIndex(header->count() - 1);
    QVERIFY(header->sectionViewportPosition(last) >= 0);
    QVERIFY(header->sectionViewportPosition(last) + header->sectionSize(last) <= view->viewport()->width());

    if (storedNameWidth == 0) {
        // Nothing cut: no cell has a hint, and the footer's sum shows whole.
        for (int record = 0; record < f.List.Count(); ++record)
            for (int column = 0; column < 4; ++column) {
                // sectionPosition ignores scrolling, so scrolling to it brings the column's start
                // into view before hovering.
                sideways->setValue(header->sectionPosition(column));
                QCOMPARE(f.HintAt(record, column), QString());
            }
        const QFontMetrics metrics(f.Grid.font());
        // The Total column is wider than the footer's whole text.
        QVERIFY(header->sectionSize(2) > metrics.horizontalAdvance(f.Grid.FooterText(2)));
        return;
    }
    // "Reset columns" in the header's menu forgets the stored width.
    QMenu* shownMenu = nullptr;
    // The zero timer fires inside the menu's own event loop. It checks for the single "Reset
    // columns" action, triggers it and closes the menu. QVERIFY(shownMenu) after the emit passes
    // only if this ran before the emit returned; a QVERIFY failing inside the lambda leaves only
    // the lambda.
    QTimer::singleShot(0, &f.Grid, [&] {
        shownMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(shownMenu);
        QCOMPARE(shownMenu->actions().size(), 1);
        QCOMPARE(shownMenu->actions().constFirst()->text(), QStringLiteral("Reset columns"));
        shownMenu->actions().constFirst()->trigger();
        shownMenu->close();
    });
    // Name is moved to the last place so the reset can be seen to put it back.
    header->moveSection(0, 3);
    // Emitting the signal directly opens the header's menu, as a right click would.
    emit header->customContextMenuRequested(QPoint(10, 5));
    QVERIFY(shownMenu);
    QVERIFY(!f.Grid.Column(QStringLiteral("colName"))->HasChosenWidth());
    QCOMPARE(header->visualIndex(0), 0); // back in its declared place
    // Fitted again without the 3000 width, everything fits, and no sideways scroll is left.
    QVERIFY(header->length() <= view->viewport()->width()); // all fit again
    QCOMPARE(sideways->maximum(), 0);
}

void TstDataGrid::screenshot()
{
    // Only on request: a picture of a grouped grid with its footer.
    const QString path = qEnvironmentVariable("KAVREL_GRID_SCREENSHOT");
    // The test is skipped unless the environment variable names an output file.
    if (path.isEmpty())
        QSKIP("set KAVREL_GRID_SCREENSHOT to a .png path to take the picture");
    TGridFixture f;
    AddFooterCountSummary(f.Grid, kCount, *f.Grid.Column(QStringLiteral("colName")));
    AddFooterSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));
    AddGroupCountSummary(f.Grid, kCount);
    AddGroupSumSummary(f.Grid, kTotal, *f.Grid.Column(QStringLiteral("colTotal")));
    f.Grid.SetGroupByBoxVisible(true);
    f.Grid.SetColumnAutoWidth(true);
    f.Grid.GroupByColumn(1);
    f.Grid.SetFocusedRecordIndex(4);
    f.Grid.resize(640, 330);
    f.Grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.Grid));
    // The save fails, and the test with it, if the path cannot be written.
    QVERIFY(f.Grid.grab().save(path));
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstDataGrid)
#include "tst_datagrid.moc"
