/*
 * Two read-only history views fed by FrameManager: a tree of one reservation's logged changes, and
 * a grid of a guest's stays. In the tree, each change is a top-level row and its change lines are
 * its children. The grid reads a list the pane owns through a data source built over it. Each pane
 * is set up once in its constructor and refilled by Load, and the lists it keeps also give Count.
 */
#include "reservations/ReservationHistoryPanes.h"

#include "data/FrameManager.h"
#include "reservations/DeskGridColumns.h"
#include "widgets/AppGlobals.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridUtils.h"
#include "widgets/ListGridOps.h"
#include "widgets/ResourceManagerClasses.h"

#include <QHeaderView>
#include <QVBoxLayout>

TChangeHistoryPane::TChangeHistoryPane(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("HistoryTree"));
    setHeaderLabels({tr("Time"), tr("User"), tr("Desk"), tr("Kind")});
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setAlternatingRowColors(true);
    // Columns fit their contents, and the last one, Kind, takes whatever width is left over.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

void TChangeHistoryPane::Load(const QString& reservationId)
{
    // The tree and the list are emptied before the ID is checked, so an empty ID leaves the pane
    // blank rather than still showing the previous reservation's changes.
    clear();
    m_changes.Clear();
    if (reservationId.isEmpty())
        return;
    FrameManager->GetReservationChanges(m_changes, reservationId);
    for (int i = 0; i < m_changes.Count(); ++i) {
        const TReservationChange& change = *m_changes.Items(i);
        auto* item = new QTreeWidgetItem(this, {change.ChangeTime(), change.UserName(), change.Desk(),
                                                ReservationChangeKindText(change.Kind())});
        for (const QString& line : change.ChangeLines()) {
            auto* child = new QTreeWidgetItem(item, {line});
            // A change line spans every column and repeats in its tooltip, so its full text stays
            // readable when the row cuts it off.
            child->setFirstColumnSpanned(true);
            child->setToolTip(0, line);
        }
    }
    // The latest change open, the earlier ones a click away.
    if (QTreeWidgetItem* latest = topLevelItem(0))
        latest->setExpanded(true);
}

// m_stays is declared before m_source and so exists when the source is built over it; the grid
// sees the stays only through that source.
TGuestHistoryPane::TGuestHistoryPane(QWidget* parent)
    : QWidget(parent), m_source(m_stays, this), GuestHistoryTable(new TDataGrid)
{
    GuestHistoryTable->setObjectName(QStringLiteral("GuestHistoryTable"));
    GuestHistoryTable->SetColumnAutoWidth(true);
    GuestHistoryTable->SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    GuestHistoryTable->SetGroupByBoxVisible(false);
    GuestHistoryTable->SetFooterVisible(true);

    // Without a resource manager the money and total formats stay empty.
    const QString money = ResourceManager ? ResourceManager->GetCurrencyDisplayFormat() : QString();
    using C = EDeskColumn;
    DeskGridColumns::Add(*GuestHistoryTable,
                         {C::Code, C::Guest, C::CheckInDate, C::CheckOutDate, C::RoomNum, C::DayNum, C::Status,
                          C::Total, C::Balance},
                         money);
    TGridColumn& code = *GuestHistoryTable->ColumnById(ColumnId(C::Code));
    TGridColumn& total = *GuestHistoryTable->ColumnById(ColumnId(C::Total));
    // The footer counts the stays under the Code column and sums the Total column.
    AddFooterCountSummary(*GuestHistoryTable, QStringLiteral(",0 Stay(s)"), code);
    AddFooterSumSummary(*GuestHistoryTable, ResourceManager ? ResourceManager->GetTotalDisplayFormat() : QString(),
                        total);
    GuestHistoryTable->SetDataSource(&m_source);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GuestHistoryTable);
}

TGuestHistoryPane::~TGuestHistoryPane()
{
    // The grid is a child widget, deleted only by the QWidget destructor after m_source is already
    // gone; detaching here keeps it from reaching a destroyed source.
    GuestHistoryTable->SetDataSource(nullptr);
}

void TGuestHistoryPane::Load(const TReservation& reservation)
{
    {
        // The update guard is held only while m_stays is refilled, and the focus moves to the
        // first row once it has ended.
        TGridUpdate update(*GuestHistoryTable);
        FrameManager->GetGuestHistory(m_stays, reservation);
    }
    GuestHistoryTable->FocusFirstRow();
}
