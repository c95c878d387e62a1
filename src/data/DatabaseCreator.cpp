#include "data/DatabaseCreator.h"

#include "core/DatabaseError.h"
#include "core/PasswordHash.h"
#include "data/FrameManager.h"
#include "data/MainDataModule.h"
#include "data/TransactionGuard.h"
#include "records/LookupDSClasses.h"
#include "records/ReservationChangeDSClasses.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "records/RoomDSClasses.h"
#include "records/RoomTypeDSClasses.h"
#include "records/ServiceDSClasses.h"
#include "records/SysUserDSClasses.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using EKind = TSqlDialect::EColumnKind;

// Table definitions follow the record families' column lists, so a table and
// its record can never disagree.
template <class R>
QString CreateTableStatement(const TSqlDialect& dialect)
{
    QStringList columns;
    for (const TField<R>& field : R::Fields()) {
        const QString name = QLatin1String(field.Name);
        QString column;
        if (std::holds_alternative<QString R::*>(field.Member))
            column = name + QLatin1Char(' ') +
                     dialect.ColumnType(field.Date == EDateKind::None ? EKind::Text : EKind::DateTime);
        else if (std::holds_alternative<int R::*>(field.Member))
            column = name + QLatin1Char(' ') + dialect.ColumnType(EKind::Integer) + QStringLiteral(" Not Null Default 0");
        else
            column = name + QLatin1Char(' ') + dialect.ColumnType(EKind::Float) + QStringLiteral(" Not Null Default 0");
        if (name == QLatin1String("ID"))
            column += QStringLiteral(" Not Null");
        columns << column;
    }
    return QStringLiteral("Create Table %1 (%2)").arg(QLatin1String(R::TableName), columns.join(QStringLiteral(", ")));
}

// A soft-deleted row may share its ID with a live one: IDs are unique among live rows.
template <class R>
QString LiveIdIndexStatement()
{
    return QStringLiteral("Create Unique Index UX_%1_LiveID On %1(ID) Where IsDelete = 0")
        .arg(QLatin1String(R::TableName));
}

// Each stored record family: its table and the index of its live IDs.
template <class... R>
QStringList FamilyStatements(const TSqlDialect& dialect)
{
    return {CreateTableStatement<R>(dialect)..., LiveIdIndexStatement<R>()...};
}

QStringList SchemaStatements(const TSqlDialect& d)
{
    const QString text = d.ColumnType(EKind::Text);
    const QString integer = d.ColumnType(EKind::Integer);
    const QString floating = d.ColumnType(EKind::Float);
    const QString dateTime = d.ColumnType(EKind::DateTime);

    QStringList statements =
        FamilyStatements<TSysUser, TLookup, TRoomType, TRoom, TService, TReservation, TReservationRoomGuest,
                         TReservationService>(d);
    statements << QStringLiteral("Create Table RoomOccupation (RoomID %1 Not Null, BookTime %2 Not Null, "
                                 "ReservationID %1, GuestName %1, Rate %3 Not Null Default 0, "
                                 "IsDelete %4 Not Null Default 0)")
                      .arg(text, dateTime, floating, integer)
               << QStringLiteral("Create Table NameCount (Name %1 Not Null Primary Key, Count %2 Not Null Default 0)")
                      .arg(text, integer);

    statements << QStringLiteral("Create Index IX_Lookup_LookupID On Lookup(LookupID)")
               << QStringLiteral("Create Index IX_Room_RoomTypeID On Room(RoomTypeID)")
               << QStringLiteral("Create Index IX_Reservation_BookTime On Reservation(BookTime)")
               // Covers the lead time report over the booking time (GetLeadTimeReport).
               << QStringLiteral("Create Index IX_Reservation_BookTime_CheckInDate On Reservation(BookTime, CheckInDate, "
                                 "IsDelete, Status)")
               << QStringLiteral("Create Index IX_Reservation_CheckInDate On Reservation(CheckInDate)")
               // Covers the statuses of the stays in a chart's range (GetRoomSearch).
               << QStringLiteral("Create Index IX_Reservation_Stay On Reservation(CheckOutDate, CheckInDate, IsDelete, "
                                 "ID, Status)")
               << QStringLiteral("Create Index IX_ReservationRoomGuest_ReservationID On ReservationRoomGuest(ReservationID)")
               << QStringLiteral("Create Index IX_ReservationService_ReservationID On ReservationService(ReservationID)")
               << QStringLiteral("Create Index IX_ReservationService_ServiceTime On ReservationService(ServiceTime)")
               // No room is held twice on one night.
               << QStringLiteral("Create Unique Index UX_RoomOccupation_RoomNight On RoomOccupation(RoomID, BookTime)")
               // Covers the chart's nights of a range (GetRoomSearch): read from the
               // index alone, without a visit to the table per night.
               << QStringLiteral("Create Index IX_RoomOccupation_Night On RoomOccupation(BookTime, IsDelete, RoomID, "
                                 "ReservationID, GuestName)")
               << QStringLiteral("Create Index IX_RoomOccupation_ReservationID On RoomOccupation(ReservationID)");
    statements << ChangeLogStatements(d) << SearchKeyStatements(d);
    for (const TIndexStatement& index : StatisticsIndexStatements())
        statements << index.Statement;
    return statements;
}

} // namespace

QList<TIndexStatement> StatisticsIndexStatements()
{
    const auto index = [](const char* name, const char* on) {
        const QString text = QLatin1String(name);
        return TIndexStatement{text, QStringLiteral("Create Index If Not Exists %1 On %2").arg(text, QLatin1String(on))};
    };
    return {
        // Each room's nights of a period, summed from the index alone.
        index("IX_RoomOccupation_RoomNightRate", "RoomOccupation(RoomID, BookTime, IsDelete, Rate)"),
        // Arrivals of a period (departures read IX_Reservation_Stay).
        index("IX_Reservation_Arrival", "Reservation(CheckInDate, IsDelete, Status)"),
        // Service revenue of a period.
        index("IX_ReservationService_TimeTotal", "ReservationService(ServiceTime, IsDelete, Total)"),
    };
}

void AddMissingStatisticsIndexes(TMainDataModule& dataModule)
{
    for (const TIndexStatement& index : StatisticsIndexStatements()) {
        try {
            // Asked first: on the server even an index that exists would
            // take its table's lock for a moment, with other desks at work.
            QSqlQuery query = dataModule.NewQuery();
            dataModule.RunSelect(query, dataModule.Dialect().IndexExistsStatement(), {index.Name});
            const bool exists = query.next();
            query.finish();
            if (!exists)
                dataModule.RunCommand(index.Statement);
        } catch (const EDatabaseError&) {
        }
    }
}

namespace {

struct TFirstLookup
{
    int List;
    const char* Code;
    const char* Name;
    int IsSystem;
};

const TFirstLookup kFirstLookups[] = {
    {LookupServiceType, "FB", "Food & Beverage", 1}, {LookupServiceType, "LD", "Laundry", 1},
    {LookupServiceType, "TR", "Transport", 0},       {LookupServiceType, "WL", "Wellness", 0},
    {LookupPayMethod, "CASH", "Cash", 1},            {LookupPayMethod, "CARD", "Credit Card", 1},
    {LookupPayMethod, "BANK", "Bank Transfer", 0},   {LookupPayMethod, "CHQ", "Cheque", 0},
};

} // namespace

namespace {

// The tables, indexes and (unless only the schema is asked for) the system
// user, in one transaction.
void CreateSchema(TMainDataModule& dataModule, ECreateContent content)
{
    if (!dataModule.ConnectDatabase())
        throw EDatabaseError(dataModule.LastConnectError());
    if (dataModule.Database().tables().contains(QLatin1String(TSysUser::TableName), Qt::CaseInsensitive))
        throw EDatabaseError(QStringLiteral("%1 already holds a reservation database; nothing was changed.")
                                 .arg(dataModule.Settings().Describe()));
    QSqlQuery query = dataModule.NewQuery();
    try {
        dataModule.RunCommand(query, dataModule.Dialect().BeginTransactionStatement());
        for (const QString& statement : SchemaStatements(dataModule.Dialect()))
            dataModule.RunCommand(query, statement);
        if (const QString version = dataModule.Dialect().SchemaVersionStatement(kSchemaVersion); !version.isEmpty())
            dataModule.RunCommand(query, version);
        if (content == ECreateContent::FirstRows)
            dataModule.RunCommand(query,
                                  QStringLiteral("Insert Into SysUser(ID, Name, Code, Password, Phone, Status, "
                                                 "RoleID, IsDelete) Values(?, ?, ?, ?, ?, ?, ?, 0)"),
                                  {kSystemUserID, QStringLiteral("Admin"), QStringLiteral(""), HashPassword(QString()),
                                   QStringLiteral(""), int(UserAvailable), int(RoleMaintainer)});
        dataModule.RunCommand(query, QStringLiteral("Commit"));
    } catch (const EDatabaseError&) {
        try {
            dataModule.RunCommand(query, QStringLiteral("Rollback"));
        } catch (const EDatabaseError&) {
        }
        throw;
    }
}

} // namespace

void CreateDatabase(const TConnectionSettings& settings, ECreateContent content)
{
    {
        TMainDataModule dataModule(settings);
        QString why;
        if (!dataModule.Dialect().CreateStorage(settings, &why))
            throw EDatabaseError(why);
        // Still empty: the engine's side files (write-ahead log, shared
        // memory) take their permissions from the database file.
        if (QFileInfo(settings.DatabaseFile).isFile() && !RestrictDatabaseFile(settings.DatabaseFile, &why)) {
            dataModule.Dialect().RemoveStorage(settings);
            throw EDatabaseError(why);
        }
        try {
            CreateSchema(dataModule, content);
        } catch (const EDatabaseError&) {
            dataModule.DisconnectDatabase();
            dataModule.Dialect().RemoveStorage(settings); // leave no half-made database behind
            throw;
        }
    }
    if (content == ECreateContent::SchemaOnly)
        return;

    // From here on the database is a working one: the data manager adds the rest.
    TMainDataModule connection(settings);
    TFrameManager manager(connection);
    for (const TFirstLookup& first : kFirstLookups) {
        TLookup entry;
        entry.SetLookupID(first.List);
        entry.SetCode(QString::fromUtf8(first.Code));
        entry.SetName(QString::fromUtf8(first.Name));
        entry.SetIsSystem(first.IsSystem);
        manager.SaveLookup(entry);
    }
}

QStringList ChangeLogStatements(const TSqlDialect& dialect)
{
    // No index on ID: nothing reads a change by it, and every save would
    // keep one more index.
    return {CreateTableStatement<TReservationChange>(dialect),
            // A reservation's changes in order, newest first read backwards
            // (GetReservationChanges); the next number of a change is its maximum.
            QStringLiteral("Create Unique Index UX_ReservationChange_Reservation On ReservationChange(ReservationID, "
                           "ChangeNo)"),
            // The change log of a period (GetChangeLog).
            QStringLiteral("Create Index IX_ReservationChange_ChangeTime On ReservationChange(ChangeTime)")};
}

QStringList SearchKeyStatements(const TSqlDialect& dialect)
{
    return {QStringLiteral("Alter Table Reservation Add Column SearchKey %1").arg(dialect.ColumnType(EKind::Text)),
            // Read whole by a search for a text anywhere in the key: the index
            // is the narrow copy of the live rows that such a scan reads. Partial,
            // and not led by IsDelete, so that no other statement on the live
            // rows takes it for a way in.
            QStringLiteral("Create Index IX_Reservation_SearchKey On Reservation(SearchKey, ID, IsDelete) "
                           "Where IsDelete = 0")};
}

void UpgradeDatabase(TMainDataModule& dataModule)
{
    const auto hasChangeLog = [&dataModule] {
        return dataModule.Database().tables().contains(QLatin1String(TReservationChange::TableName),
                                                       Qt::CaseInsensitive);
    };
    const auto hasSearchKey = [&dataModule] {
        // The server keeps unquoted names in lower case, and so must they be asked for.
        return dataModule.Database()
            .record(QLatin1String(TReservation::TableName).toString().toLower())
            .contains(QStringLiteral("SearchKey"));
    };
    if (hasChangeLog() && hasSearchKey())
        return;
    const TSqlDialect& dialect = dataModule.Dialect();
    QString missing;
    try {
        TTransactionGuard transaction(dataModule);
        if (!hasChangeLog()) {
            missing = QStringLiteral("the change log of the reservations (table %1)")
                          .arg(QLatin1String(TReservationChange::TableName));
            for (const QString& statement : ChangeLogStatements(dialect))
                dataModule.RunCommand(statement);
        }
        if (!hasSearchKey()) {
            missing = QStringLiteral("the search key of the reservations (column Reservation.SearchKey)");
            for (const QString& statement : SearchKeyStatements(dialect))
                dataModule.RunCommand(statement);
        }
        // An unmarked file (version 0) stays unmarked: restore still has the
        // rest of its steps to take.
        if (const QString read = dialect.SchemaVersionQuery(); !read.isEmpty()) {
            QSqlQuery query = dataModule.NewQuery();
            dataModule.RunSelect(query, read);
            const int version = query.next() ? query.value(0).toInt() : 0;
            query.finish();
            if (version >= 1 && version < kSchemaVersion)
                dataModule.RunCommand(dialect.SchemaVersionStatement(kSchemaVersion));
        }
    } catch (const EDatabaseError& error) {
        if (hasChangeLog() && hasSearchKey())
            return; // another desk made them meanwhile
        throw EDatabaseError(QStringLiteral("%1: %2 is missing and cannot be added; "
                                            "start the program once as the database's owner. %3")
                                 .arg(dataModule.Settings().Describe(), missing,
                                      error.Message().section(QLatin1Char('\n'), 0, 0).trimmed()));
    }
}

QFileDevice::Permissions DatabaseFilePermissions(const QString& folder)
{
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & S_ISGID) != 0)
        permissions |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return permissions;
}

bool RestrictDatabaseFile(const QString& fileName, QString* why)
{
    const QByteArray path = QFile::encodeName(fileName);
    const bool group = DatabaseFilePermissions(QFileInfo(fileName).absolutePath()).testFlag(QFileDevice::ReadGroup);
    if (::chmod(path.constData(), group ? 0660 : 0600) == 0)
        return true;
    const int error = errno;
    // A medium without owners (FAT or exFAT: a movable disk) refuses every
    // change of mode, even to the file's owner; its files are as private as
    // the medium itself, and there is nothing to set.
    struct stat info
    {
    };
    if ((error == EPERM || error == EOPNOTSUPP) && ::stat(path.constData(), &info) == 0
        && (info.st_uid == ::geteuid() || ::geteuid() == 0))
        return true;
    if (why)
        *why = QStringLiteral("The permissions of %1 cannot be set: %2")
                   .arg(fileName, QString::fromLocal8Bit(std::strerror(error)));
    return false;
}
