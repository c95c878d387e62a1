#pragma once

#include "core/PeriodGrain.h"
#include "records/LookupDSClasses.h"
#include "records/ReportDSClasses.h"
#include "records/ReservationChangeDSClasses.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "records/RoomDSClasses.h"
#include "records/RoomSearchDSClasses.h"
#include "records/RoomTypeDSClasses.h"
#include "records/ServiceDSClasses.h"
#include "records/SysUserDSClasses.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

class TMainDataModule;

// The data manager: the only code that holds SQL. It fills record lists from
// the database and writes records back. Errors of the engine are thrown as
// EDatabaseError; only LoadUsers, Login and GetLookups swallow them.
class TFrameManager
{
public:
    // Connects, loads the live users; throws EDatabaseError("database error")
    // when there is none (a missing, unreadable or foreign database), its
    // detail naming the file or server and the reason. A database of an
    // earlier version gains what this one adds (UpgradeDatabase), and the
    // same error names what stood in the way when it cannot.
    explicit TFrameManager(TMainDataModule& dataModule);
    ~TFrameManager();

    TFrameManager(const TFrameManager&) = delete;
    TFrameManager& operator=(const TFrameManager&) = delete;

    // Statement primitives: every value bound, never pasted into the text.
    QSqlQuery OpenQuery(const QString& statement, const QVariantList& values = {});
    void ExecuteCommand(const QString& statement, const QVariantList& values = {});

    // Login session.
    void LoadUsers();
    QString Login(const QString& id, const QString& password);
    void ChangePassword(const QString& oldPassword, const QString& newPassword);
    TSysUser& CurrentUser() { return m_currentUser; }
    TSysUserList& Users() { return m_users; }

    // Users.
    void GetUsers(TSysUserList& list, const QString& filter);
    bool UserExists(const QString& id, const QString& name);
    void SaveUser(TSysUser& user);
    void DeleteUser(const QString& id);

    // Lookup lists (service types 1, pay methods 4).
    void GetLookups(TLookupList& list, int lookupId);
    bool LookupExists(const QString& id, int lookupId, const QString& name);
    void SaveLookup(TLookup& lookup);
    void DeleteLookup(const QString& id);

    // Room types.
    void GetRoomTypes(TRoomTypeList& list, const QString& filter);
    bool RoomTypeExists(const QString& id, const QString& name);
    void SaveRoomType(TRoomType& roomType);
    bool DeleteRoomType(const QString& id);

    // Rooms. With a first night not before today and a check-out after it,
    // rooms that another reservation occupies on a night of the stay are left
    // out, and so are the rooms of the given lines.
    void GetRooms(TRoomList& list, const QString& filter, const QString& reservationId = QString(),
                  const QDate& firstNight = QDate(), const QDate& checkOut = QDate(),
                  const TReservationRoomGuestList* lines = nullptr);
    // The first night from firstNight up to the day before checkOut on which
    // another reservation holds the room; an invalid date when it is free.
    QDate FirstTakenNight(const QString& roomId, const QString& reservationId, const QDate& firstNight,
                          const QDate& checkOut);
    bool RoomExists(const QString& id, const QString& name);
    void SaveRoom(TRoom& room);
    bool DeleteRoom(const QString& id);

    // Services.
    void GetServices(TServiceList& list, const QString& filter);
    bool ServiceExists(const QString& id, const QString& name);
    void SaveService(TService& service);
    void DeleteService(const QString& id);

    // Reservations. Every call that changes a reservation (its header, its
    // lines, its nights, its deletion) writes one row of the change log in
    // its own transaction, a call within another one adding to the outer
    // call's row; a call that changes nothing writes none. changeKind names
    // the change where the caller knows better than the differences (a move
    // on the chart: ReservationChangeKind::Moved); a new reservation is
    // always "created".
    void GetReservations(TReservationList& list, const QDate& first, const QDate& last);
    // The live reservation with this ID; false (the record untouched) when there is none.
    bool GetReservation(TReservation& reservation, const QString& id);
    void SaveReservation(TReservation& reservation, const QString& changeKind = QString());
    // The editor's OK: the reservation, its room/guest lines (with their room
    // nights) and its service lines in one transaction. When any part fails
    // nothing is written, the reservation gets back the ID and UpdateTime it
    // had (a new one stays new, so that saving again adds it), and the error
    // is thrown on.
    void SaveReservationWithLines(TReservation& reservation, TReservationRoomGuestList& roomGuests,
                                  TReservationServiceList& services, const QString& changeKind = QString());
    void DeleteReservation(const QString& id);
    void GetReservationRoomGuests(TReservationRoomGuestList& list, const QString& reservationId);
    void GetReservationServices(TReservationServiceList& list, const QString& reservationId);
    void SaveReservationRoomGuests(TReservationRoomGuestList& lines, const TReservation& reservation);
    void SaveReservationServices(TReservationServiceList& lines, const QString& reservationId);
    void AddRoomOccupation(const QString& roomId, const QString& reservationId, const QDateTime& checkIn,
                           const QDateTime& checkOut, const QString& guestName, double rate);

    // The change log of the reservations. Each row names when (the engine's
    // clock, see TSqlDialect::CurrentTimeTerm), who (the user logged in, by
    // ID and by name as it was then), where (the desk's machine name), which
    // reservation (ID and code), the kind and the differences. Rows are only
    // ever added.
    // One reservation's changes, the newest first.
    void GetReservationChanges(TReservationChangeList& list, const QString& reservationId);
    // The changes of a period (first and last day included), the newest
    // first; an empty user ID or kind: every user, every kind.
    void GetChangeLog(TReservationChangeList& list, const QDate& first, const QDate& last,
                      const QString& userId = QString(), const QString& kind = QString());
    // Benchmarks and tests: saves without their log rows.
    void SetChangeLogEnabled(bool enabled) { m_changeLogEnabled = enabled; }
    bool ChangeLogEnabled() const { return m_changeLogEnabled; }
    // The desk the log names; the machine's name unless set.
    void SetDeskName(const QString& name) { m_deskName = name; }
    const QString& DeskName() const { return m_deskName; }

    // Occupancy chart: one row per live room, ordered by name, one guest per day
    // (with that night's reservation and its status).
    void GetRoomSearch(TRoomSearchList& list, const QDate& first, const QDate& last);

    // Reports and running numbers.
    void GetServiceReservationReport(TReportList& list, const QDate& first, const QDate& last);
    // dateColumn: "Reservation.BookTime", "Reservation.CheckInDate" or "Reservation.CheckOutDate".
    void GetLeadTimeReport(TReportList& list, const QString& dateColumn, const QDate& first, const QDate& last);
    // Occupancy statistics for each day, week or month of the period (a
    // week or month cut at the period's ends counts only its days inside),
    // per room type and for the whole hotel; see TStatisticsReportDataSource.
    void GetStatisticsReport(TReportList& list, EPeriodGrain grain, const QDate& first, const QDate& last);
    int IncNameCount(const QString& name);
    bool HasRoomTypes();
    bool HasRooms();

    // ---- Front desk: the day's lists, the status steps, the search, guest history.
    enum class EDeskList { Arrivals, Departures, InHouse };
    // Arrivals: check-in on the day, not cancelled. Departures: check-out on
    // the day, neither cancelled nor a no-show. In house: the night that
    // begins on the day lies in the stay, neither cancelled nor a no-show.
    // Ordered by code.
    void GetDeskList(TReservationList& list, EDeskList which, const QDate& day);
    // The steps of the desk: check-in (from pending or confirmed), check-out
    // (from check-in), no-show (pending or confirmed, arrival day before
    // today). Each is the reservation's ordinary save in one transaction,
    // refused (EChangedElsewhere) when another desk changed it since it was
    // read, and refused (EDatabaseError) when the status does not allow the
    // step. The record takes the new status and stamp on success only.
    void CheckInReservation(TReservation& reservation);
    void CheckOutReservation(TReservation& reservation);
    void MarkNoShow(TReservation& reservation);
    // The reason the step to this status is not allowed now; empty when it is.
    static QString DeskStepRefusal(const TReservation& reservation, int toStatus, const QDate& today);
    // Every live reservation, any dates, whose code, "first last" name,
    // company or email holds the text (every letter's case ignored), or whose
    // phone holds it with spaces ignored on both sides; newest booking first.
    // An empty text finds nothing. Reads the search keys (ReservationSearchKey).
    void FindReservations(TReservationList& list, const QString& text);
    // The other stays of the reservation's guest that began before it: the
    // same email when it has one, else the same phone (spaces ignored), else
    // the same first and last name; latest first.
    void GetGuestHistory(TReservationList& list, const TReservation& reservation);
    // Gives every live reservation without a search key its key (at open).
    void FillMissingSearchKeys();
    // ---- End of the front desk.

    // Other desks on a shared server: every save or delete of a reservation
    // (its lines and nights included) sends a notice with the reservation's ID
    // on this channel when it commits. ListenForReservationChanges hands the
    // notices of the other desks to the handler; false on an engine without
    // notices, where this desk is the only one.
    static const QString ReservationChannel;
    bool ListenForReservationChanges(std::function<void(const QString& reservationId)> handler);

    TMainDataModule& DataModule() { return m_dataModule; }

private:
    template <class R>
    void SaveRow(R& record, bool writeIsDelete);
    template <class R>
    void SoftDelete(const QString& id);
    template <class R>
    bool NameInUse(const QString& id, const QString& name);
    template <class List>
    void FillList(List& list, QSqlQuery& query);
    template <class List>
    void ReadList(List& list, const QString& statement, const QVariantList& values);
    bool Exists(const QString& statement, const QVariantList& values);
    template <class R>
    QString ClaimStoredRow(const R& record, const QString& what, std::optional<R>* stored = nullptr);
    template <class R>
    void SaveStampedRow(R& record, const QString& what, std::optional<R>* stored = nullptr);
    template <class List>
    void DeleteLines(const QString& reservationId, List* deleted);
    void UpgradeStoredPassword(TSysUser& user, const QString& password);
    void InsertOccupation(const QString& roomId, const QString& roomName,
                          const QString& reservationId, const QDate& firstNight, const QDate& end,
                          const QString& guestName, double rate);
    // One room night of a reservation (a RoomOccupation row).
    struct TNight
    {
        QString RoomID;
        QDate Night;
        QString RoomName;
        QString GuestName;
        double Rate = 0.0;
        QVariant StoredTime; // BookTime as stored, for a night read back
    };
    void WriteNights(const QString& reservationId, std::vector<TNight> wanted);
    void InsertNight(const QString& reservationId, const TNight& night);
    QString RoomNameOf(const QString& roomId);
    void AnnounceReservationChange(const QString& reservationId);
    QVariant DayStart(const QDate& day) const;
    QVariant DayEnd(const QDate& day) const;
    void StepReservation(TReservation& reservation, int toStatus);

    // The change of a reservation that a call is making, and the scope of
    // the call that writes it to the log.
    struct TChangeDraft;
    class TChangeLogScope;
    void WriteChange(const TChangeDraft& draft);

    TMainDataModule& m_dataModule;
    TSysUser m_currentUser;
    TSysUserList m_users;
    TChangeDraft* m_changeDraft = nullptr; // the change the outermost call is making
    bool m_changeLogEnabled = true;
    QString m_deskName;
};
