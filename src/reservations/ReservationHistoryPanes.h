#pragma once

#include "records/ReservationChangeDSClasses.h"
#include "records/ReservationDSClasses.h"

#include <QTreeWidget>
#include <QWidget>

class TDataGrid;

// The changes of one reservation as the change log holds them, newest
// first: a row per change (time, user, desk, kind), opened to its field
// changes, one line each.
class TChangeHistoryPane : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TChangeHistoryPane(QWidget* parent = nullptr);

    // Reads the reservation's changes; a reservation not yet saved has none.
    void Load(const QString& reservationId);
    int Count() const { return m_changes.Count(); }

private:
    TReservationChangeList m_changes;
};

// The guest's earlier stays (see TFrameManager::GetGuestHistory), latest
// first, with their dates, rooms, status and totals.
class TGuestHistoryPane : public QWidget
{
    Q_OBJECT

public:
    explicit TGuestHistoryPane(QWidget* parent = nullptr);
    ~TGuestHistoryPane() override;

    void Load(const TReservation& reservation);
    int Count() const { return m_stays.Count(); }
    TDataGrid* Grid() const { return GuestHistoryTable; }

private:
    TReservationList m_stays;
    TDeskDataSource m_source;
    TDataGrid* GuestHistoryTable;
};
