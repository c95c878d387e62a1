#pragma once

#include "records/GridDataSource.h"
#include "records/RecordFields.h"
#include "records/RecordList.h"
#include "records/RecordProperty.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class TReservation;
class TReservationRoomGuestList;
class TReservationServiceList;

// The kinds of change in a reservation's history, stored as these texts.
namespace ReservationChangeKind {
inline const QString Created = QStringLiteral("created");
inline const QString Changed = QStringLiteral("changed");
inline const QString Cancelled = QStringLiteral("cancelled");
inline const QString Deleted = QStringLiteral("deleted");
inline const QString CheckedIn = QStringLiteral("checked in");
inline const QString CheckedOut = QStringLiteral("checked out");
inline const QString NoShow = QStringLiteral("no show");
inline const QString Moved = QStringLiteral("moved"); // on the occupancy chart
} // namespace ReservationChangeKind

// Every kind, in the order a filter lists them.
const QStringList& ReservationChangeKinds();
// "Created", "Changed", "Cancelled", "Deleted", "Checked in", "Checked out",
// "No show", "Moved on the chart"; an unknown kind as it stands.
QString ReservationChangeKindText(const QString& kind);

// One change of a reservation (table ReservationChange), written by the data
// manager in the transaction of the change itself and never changed after.
// ChangeNo counts the reservation's changes from 1, so that two changes in
// one second still keep their order. Changes holds the differences as
// compact JSON:
//   {"header":   {"Column": [old, new] | value, ...},
//    "rooms":    {"added": [line, ...], "removed": [line, ...], "changed": [change, ...]},
//    "services": {"added": [...], "removed": [...], "changed": [...]},
//    "nights":   {"added": [{"Room", "First", "Last", "GuestName", "Rate"}, ...]}}
// A pair is old -> new; a plain value stands as it is (a new reservation's
// header, the room or service that names a changed line). A line is its
// columns by name (Room, RoomType, GuestName, AdultNum, ChildNum, Rate;
// Service, Quantity, Rate, Total, ServiceTime); a change of a line holds
// Room (or Service) and the pairs of the columns that changed. Parts without
// differences are left out; a deletion has none ("{}"). Card numbers keep
// only their last four digits, security codes none.
class TReservationChange
{
    KAVREL_PROPERTY(QString, ID)
    KAVREL_PROPERTY(QString, ReservationID)
    KAVREL_PROPERTY(int, ChangeNo)
    KAVREL_PROPERTY(QString, ChangeTime)
    KAVREL_PROPERTY(QString, UserID)
    KAVREL_PROPERTY(QString, UserName)
    KAVREL_PROPERTY(QString, Desk)
    KAVREL_PROPERTY(QString, ReservationCode)
    KAVREL_PROPERTY(QString, Kind)
    KAVREL_PROPERTY(QString, Changes)

public:
    void CopyFrom(const TReservationChange& source) { *this = source; }
    void LoadFromDataSet(const QSqlRecord& row) { LoadFields(*this, row); }
    // The differences as readable lines (ReservationChangeLines).
    QStringList ChangeLines() const;
    static constexpr const char* TableName = "ReservationChange";
    static const TFieldList<TReservationChange>& Fields();
};

class TReservationChangeList : public TRecordList<TReservationChange>
{
};

// The differences of a change as lines a person reads, in the order of the
// editor's inputs: "Check Out: 2026-12-20 → 2026-12-21", "Room 204 added
// (Ann Lee, 90.00)", "Room 204: Guest: Ann → Ann Lee",
// "Service Breakfast: Quantity: 1 → 2, Total: 10.00 → 20.00". Empty for no
// differences; text that is no such JSON comes back as its one line.
QStringList ReservationChangeLines(const QString& changes);

// The differences that make up Changes, worked out by the data manager from
// the stored rows and the saved ones.
// The header's columns that differ, as pairs; with no stored row (a new
// reservation) the columns that are set, as plain values.
QJsonObject ReservationHeaderChanges(const TReservation* stored, const TReservation& saved);
// Lines matched by ID: added, removed and changed ones; empty when alike.
QJsonObject RoomGuestLineChanges(const TReservationRoomGuestList& stored, const TReservationRoomGuestList& saved);
QJsonObject ServiceLineChanges(const TReservationServiceList& stored, const TReservationServiceList& saved);
// One room's nights booked from the first night to the last one.
QJsonObject RoomNightsEntry(const QString& room, const QString& firstNight, const QString& lastNight,
                            const QString& guestName, double rate);

// The kind of a change: created or deleted as such, else the kind the caller
// asked for, else after the status it reached (a status of -1: the header
// was not saved), else changed.
QString ReservationChangeKindOf(bool created, bool deleted, int oldStatus, int newStatus, const QString& asked);

// Change log grid: colChangeTime, colUserName, colDesk, colReservationCode,
// colKind (text), colChanges (the readable lines joined by "; ").
enum class EReservationChangeColumn { ChangeTime, UserName, Desk, ReservationCode, Kind, Changes };

class TReservationChangeDataSource : public TListDataSource<TReservationChangeList>
{
public:
    explicit TReservationChangeDataSource(TReservationChangeList& list, QObject* parent = nullptr);
    QVariant CellValue(int row, int columnId) const override;
};
