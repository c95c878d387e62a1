#pragma once

#include "core/PeriodGrain.h"
#include "records/LookupDSClasses.h"
#include "records/ReportDSClasses.h"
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
    // detail naming the file or server and the reason.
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
    bool RoomExists(const QString& id, const QString& name);
    void SaveRoom(TRoom& room);
    bool DeleteRoom(const QString& id);

    // Services.
    void GetServices(TServiceList& list, const QString& filter);
    bool ServiceExists(const QString& id, const QString& name);
    void SaveService(TService& service);
    void DeleteService(const QString& id);

    // Reservations.
    void GetReservations(TReservationList& list, const QDate& first, const QDate& last);
    // The live reservation with this ID; false (the record untouched) when there is none.
    bool GetReservation(TReservation& reservation, const QString& id);
    void SaveReservation(TReservation& reservation);
    // The editor's OK: the reservation, its room/guest lines (with their room
    // nights) and its service lines in one transaction. When any part fails
    // nothing is written, the reservation gets back the ID and UpdateTime it
    // had (a new one stays new, so that saving again adds it), and the error
    // is thrown on.
    void SaveReservationWithLines(TReservation& reservation, TReservationRoomGuestList& roomGuests,
                                  TReservationServiceList& services);
    void DeleteReservation(const QString& id);
    void GetReservationRoomGuests(TReservationRoomGuestList& list, const QString& reservationId);
    void GetReservationServices(TReservationServiceList& list, const QString& reservationId);
    void SaveReservationRoomGuests(TReservationRoomGuestList& lines, const TReservation& reservation);
    void SaveReservationServices(TReservationServiceList& lines, const QString& reservationId);
    void AddRoomOccupation(const QString& roomId, const QString& reservationId, const QDateTime& checkIn,
                           const QDateTime& checkOut, const QString& guestName, double rate);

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
    bool Exists(const QString& statement, const QVariantList& values);
    template <class R>
    QString ClaimStoredRow(const R& record, const QString& what);
    template <class R>
    void SaveStampedRow(R& record, const QString& what);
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

    TMainDataModule& m_dataModule;
    TSysUser m_currentUser;
    TSysUserList m_users;
};
