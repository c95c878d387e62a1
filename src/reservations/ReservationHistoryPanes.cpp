#include "reservations/ReservationHistoryPanes.h"

#include "data/FrameManager.h"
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
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

void TChangeHistoryPane::Load(const QString& reservationId)
{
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
            child->setFirstColumnSpanned(true);
            child->setToolTip(0, line);
        }
    }
    // The latest change open, the earlier ones a click away.
    if (QTreeWidgetItem* latest = topLevelItem(0))
        latest->setExpanded(true);
}

TGuestHistoryPane::TGuestHistoryPane(QWidget* parent)
    : QWidget(parent), m_source(m_stays, this), GuestHistoryTable(new TDataGrid)
{
    GuestHistoryTable->setObjectName(QStringLiteral("GuestHistoryTable"));
    GuestHistoryTable->SetColumnAutoWidth(true);
    GuestHistoryTable->SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    GuestHistoryTable->SetGroupByBoxVisible(false);
    GuestHistoryTable->SetFooterVisible(true);

    const QString money = ResourceManager ? ResourceManager->GetCurrencyDisplayFormat() : QString();
    using C = EDeskColumn;
    const auto add = [this](const char* name, C id, const QString& caption, TColumnKind kind = TColumnKind::Text,
                            const QString& format = QString()) {
        return GuestHistoryTable->AddColumn(QLatin1String(name), ColumnId(id), caption, kind, format);
    };
    TGridColumn* code = add("colCode", C::Code, tr("Code"));
    add("colGuest", C::Guest, tr("Guest"));
    add("colCheckInDate", C::CheckInDate, tr("Check In"), TColumnKind::Date);
    add("colCheckOutDate", C::CheckOutDate, tr("Check Out"), TColumnKind::Date);
    add("colRoomNum", C::RoomNum, tr("Rooms"), TColumnKind::Integer);
    add("colDayNum", C::DayNum, tr("Nights"), TColumnKind::Integer);
    add("colStatus", C::Status, tr("Status"));
    TGridColumn* total = add("colTotal", C::Total, tr("Total"), TColumnKind::Money, money);
    add("colBalance", C::Balance, tr("Balance"), TColumnKind::Money, money);
    AddFooterCountSummary(*GuestHistoryTable, QStringLiteral(",0 Stay(s)"), *code);
    AddFooterSumSummary(*GuestHistoryTable, ResourceManager ? ResourceManager->GetTotalDisplayFormat() : QString(),
                        *total);
    GuestHistoryTable->SetDataSource(&m_source);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GuestHistoryTable);
}

TGuestHistoryPane::~TGuestHistoryPane()
{
    GuestHistoryTable->SetDataSource(nullptr);
}

void TGuestHistoryPane::Load(const TReservation& reservation)
{
    {
        TGridUpdate update(*GuestHistoryTable);
        FrameManager->GetGuestHistory(m_stays, reservation);
    }
    GuestHistoryTable->FocusFirstRow();
}
