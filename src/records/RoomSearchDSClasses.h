#pragma once

#include "records/GridDataSource.h"
#include "records/RecordList.h"
#include "records/RecordProperty.h"
#include "records/RoomDSClasses.h"

#include <QString>
#include <QStringList>

// The status entry of a free night (or of one whose reservation is not live).
inline constexpr int NoReservationStatus = -1;

// One room of the occupancy chart: the room and, per day of the chart's
// range, the guest holding it that night (empty text when free) and the
// reservation that guest belongs to.
class TRoomSearch
{
    KAVREL_PROPERTY(QString, ID)
    KAVREL_PROPERTY(QString, Name)
    KAVREL_PROPERTY(QString, RoomTypeID)
    KAVREL_PROPERTY(QString, RoomType)
    KAVREL_PROPERTY(double, Rate)

public:
    // One entry per day of the range, in day order.
    QStringList& GuestNames() { return m_GuestNames; }
    const QStringList& GuestNames() const { return m_GuestNames; }
    // Parallel to GuestNames: the reservation of that night, or empty text.
    QStringList& ReservationIDs() { return m_ReservationIDs; }
    const QStringList& ReservationIDs() const { return m_ReservationIDs; }
    // Parallel to GuestNames: that reservation's status, or NoReservationStatus.
    QList<int>& Statuses() { return m_Statuses; }
    const QList<int>& Statuses() const { return m_Statuses; }
    // Whether the stay of the range's first night began before it, and the
    // stay of its last night goes on after it.
    bool ContinuesBefore() const { return m_continuesBefore; }
    void SetContinuesBefore(bool on) { m_continuesBefore = on; }
    bool ContinuesAfter() const { return m_continuesAfter; }
    void SetContinuesAfter(bool on) { m_continuesAfter = on; }

private:
    QStringList m_GuestNames;
    QStringList m_ReservationIDs;
    QList<int> m_Statuses;
    bool m_continuesBefore = false;
    bool m_continuesAfter = false;
};

// The room of a chart row as a room record (ID, name, type and rate; the rest
// empty): what a new room/guest line takes from it.
TRoom RoomOfChartRow(const TRoomSearch& row);

class TRoomSearchList : public TRecordList<TRoomSearch>
{
private:
    using TRecordList<TRoomSearch>::Delete; // chart rows are only added and cleared
};

// Occupancy chart: colRoom, then the day columns: FirstDay + k for the day
// of range start + k, added at run time.
enum class ERoomSearchColumn { Room, FirstDay };

// The column of day k of the range, and the day k of a column (-1 for colRoom).
constexpr int DayColumnId(int day)
{
    return ColumnId(ERoomSearchColumn::FirstDay) + day;
}
constexpr int DayOfColumn(int columnId)
{
    const int first = ColumnId(ERoomSearchColumn::FirstDay);
    return columnId >= first ? columnId - first : -1;
}

class TRoomSearchDataSource : public TListDataSource<TRoomSearchList>
{
public:
    explicit TRoomSearchDataSource(TRoomSearchList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
