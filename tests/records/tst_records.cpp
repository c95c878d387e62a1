// Records, owning lists and grid adapters of every family: defaults, copying,
// loading from a result row, list change calls and the lookup searches, each
// adapter's column table, and the Qt model contract around list changes.

#include "core/DatabaseError.h"
#include "records/LookupDSClasses.h"
#include "records/ReportDSClasses.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "records/ReservationTotals.h"
#include "records/RoomDSClasses.h"
#include "records/RoomSearchDSClasses.h"
#include "records/RoomTypeDSClasses.h"
#include "records/ServiceDSClasses.h"
#include "records/SysUserDSClasses.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QSignalSpy>
#include <QSqlField>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------- column tables of the records

// One property as the data layer knows it: its column name, its kind
// ('s' text, 'd' date text, 'i' integer, 'f' floating) and its getter.
template <class R>
struct TColumn
{
    // Column name as it appears in the result row; COLUMN builds it from the getter's name, so a
    // property and its column must share a name for this table to work.
    const char* Name;
    // Decides both the sample value FullRow puts in the row and the QVariant type that defaults
    // expects the getter to return.
    char Kind;
    // A captureless lambda from COLUMN turns into this plain function pointer; wrapping the
    // getter's result in QVariant keeps its C++ type, which defaults compares against KindType.
    QVariant (*Get)(const R&);
};

// #Name turns the getter's name into the column name, and r.Name() reads the property back, so one
// token gives both. For example, COLUMN(R, 'i', Status) gives {"Status", 'i', getter of Status}.
#define COLUMN(R, Kind, Name) TColumn<R>{#Name, Kind, [](const R& r) { return QVariant(r.Name()); }}

// Only the specialisations below are defined, so asking for a family without one fails at link
// time.
template <class R>
std::vector<TColumn<R>> Columns();

// The order here must be the order LoadFromDataSet reads the columns in: loadMissingColumn and
// loadBadNumberKeepsLaterFields split a record into "read before the gap" and "left as it was" by
// index in this list.
template <>
std::vector<TColumn<TSysUser>> Columns()
{
    using R = TSysUser;
    // Eight columns; Status is index 5, so indexes 0 to 4 (ID to Phone) are the ones loaded before
    // a bad Status.
    return {COLUMN(R, 's', ID),    COLUMN(R, 's', Name),   COLUMN(R, 's', Code),    COLUMN(R, 's', Password),
            COLUMN(R, 's', Phone), COLUMN(R, 'i', Status), COLUMN(R, 'i', RoleID), COLUMN(R, 'i', IsDelete)};
}

template <>
std::vector<TColumn<TLookup>> Columns()
{
    using R = TLookup;
    // IsSystem is the one numeric column whose default is 1, not 0; defaults makes an exception
    // for it.
    return {COLUMN(R, 's', ID),       COLUMN(R, 's', Code),     COLUMN(R, 's', Name),
            COLUMN(R, 's', Description), COLUMN(R, 'i', LookupID), COLUMN(R, 'i', IsSystem),
            COLUMN(R, 'i', IsDelete)};
}

template <>
std::vector<TColumn<TRoomType>> Columns()
{
    using R = TRoomType;
    // UpdateTime is a date column, so FullRow hands it over as text.
    return {COLUMN(R, 's', ID), COLUMN(R, 's', Name), COLUMN(R, 'f', Rate), COLUMN(R, 'd', UpdateTime),
            COLUMN(R, 'i', IsDelete)};
}

template <>
std::vector<TColumn<TRoom>> Columns()
{
    using R = TRoom;
    // Rate (index 6) is floating and Status (index 7) an integer; loadNumbers swaps these two for
    // values of other types.
    return {COLUMN(R, 's', ID),       COLUMN(R, 's', Name),     COLUMN(R, 's', Phone),
            COLUMN(R, 's', RoomTypeID), COLUMN(R, 's', RoomType), COLUMN(R, 's', RoomSize),
            COLUMN(R, 'f', Rate),     COLUMN(R, 'i', Status),   COLUMN(R, 's', Description),
            COLUMN(R, 'd', UpdateTime), COLUMN(R, 'i', IsDelete)};
}

template <>
std::vector<TColumn<TService>> Columns()
{
    using R = TService;
    // Type name and type ID are separate columns, both text.
    return {COLUMN(R, 's', ID),   COLUMN(R, 's', Name),       COLUMN(R, 's', ServiceType),
            COLUMN(R, 's', ServiceTypeID), COLUMN(R, 'f', Rate), COLUMN(R, 'd', UpdateTime),
            COLUMN(R, 'i', IsDelete)};
}

template <>
std::vector<TColumn<TReservation>> Columns()
{
    using R = TReservation;
    // Forty-four columns. CheckInDate, CheckOutDate, BookTime and UpdateTime are the date columns
    // that loadDates goes through one at a time.
    return {COLUMN(R, 's', ID),          COLUMN(R, 's', Code),         COLUMN(R, 'i', Status),
            COLUMN(R, 'd', CheckInDate), COLUMN(R, 'd', CheckOutDate), COLUMN(R, 'i', DayNum),
            COLUMN(R, 'i', RoomNum),     COLUMN(R, 'i', AdultNum),     COLUMN(R, 'i', ChildNum),
            COLUMN(R, 'i', HasCar),      COLUMN(R, 's', GuestTitle),   COLUMN(R, 's', FirstName),
            COLUMN(R, 's', MiddleName),  COLUMN(R, 's', LastName),     COLUMN(R, 's', CompanyName),
            COLUMN(R, 's', HouseNo),     COLUMN(R, 's', Address1),     COLUMN(R, 's', Address2),
            COLUMN(R, 's', City),        COLUMN(R, 's', Country),      COLUMN(R, 's', PostCode),
            COLUMN(R, 's', Phone),       COLUMN(R, 's', Email),        COLUMN(R, 's', PayMethodID),
            COLUMN(R, 's', PayMethod),   COLUMN(R, 's', NameOnCard),   COLUMN(R, 's', CardNo),
            COLUMN(R, 's', SecurityCode), COLUMN(R, 'i', ExpireYear),  COLUMN(R, 'i', ExpireMonth),
            COLUMN(R, 's', ReferNo),     COLUMN(R, 'f', RoomTotal),    COLUMN(R, 'f', ServiceTotal),
            COLUMN(R, 'f', Total),       COLUMN(R, 'f', Discount),     COLUMN(R, 'f', Tax),
            COLUMN(R, 'f', FinalTotal),  COLUMN(R, 'f', Paid),         COLUMN(R, 'f', Balance),
            COLUMN(R, 's', InvoiceNo),   COLUMN(R, 's', SpecialDetails), COLUMN(R, 'd', BookTime),
            COLUMN(R, 'd', UpdateTime),  COLUMN(R, 'i', IsDelete)};
}

template <>
std::vector<TColumn<TReservationRoomGuest>> Columns()
{
    using R = TReservationRoomGuest;
    // Rate is stored on the line as well as on the room; totals uses it through ComputeSubtotal.
    return {COLUMN(R, 's', ID),        COLUMN(R, 's', ReservationID), COLUMN(R, 's', RoomID),
            COLUMN(R, 's', Room),      COLUMN(R, 's', RoomTypeID),    COLUMN(R, 's', RoomType),
            COLUMN(R, 's', GuestName), COLUMN(R, 's', Phone),         COLUMN(R, 's', Email),
            COLUMN(R, 'i', AdultNum),  COLUMN(R, 'i', ChildNum),      COLUMN(R, 'f', Rate),
            COLUMN(R, 'd', UpdateTime), COLUMN(R, 'i', IsDelete)};
}

template <>
std::vector<TColumn<TReservationService>> Columns()
{
    using R = TReservationService;
    // Total is a stored column of its own; totals shows it is summed as stored and not worked out
    // from Rate and Quantity.
    return {COLUMN(R, 's', ID),          COLUMN(R, 's', ReservationID), COLUMN(R, 's', ServiceID),
            COLUMN(R, 's', Service),     COLUMN(R, 'f', Rate),          COLUMN(R, 'i', Quantity),
            COLUMN(R, 'f', Total),       COLUMN(R, 'd', ServiceTime),   COLUMN(R, 'd', UpdateTime),
            COLUMN(R, 'i', IsDelete)};
}

#undef COLUMN

// Calls f.template operator()<R>() for the family named.
template <class F>
void ForFamily(const QString& family, F&& f)
{
    // The caller's lambda has a template parameter list but no argument to deduce R from, so it
    // can only be run by naming operator()<R> explicitly. A name with no branch here ends in
    // QFAIL, which records the failure and leaves without running the lambda.
    if (family == QLatin1String("SysUser"))
        f.template operator()<TSysUser>();
    else if (family == QLatin1String("Lookup"))
        f.template operator()<TLookup>();
    else if (family == QLatin1String("RoomType"))
        f.template operator()<TRoomType>();
    else if (family == QLatin1String("Room"))
        f.template operator()<TRoom>();
    else if (family == QLatin1String("Service"))
        f.template operator()<TService>();
    else if (family == QLatin1String("Reservation"))
        f.template operator()<TReservation>();
    else if (family == QLatin1String("ReservationRoomGuest"))
        f.template operator()<TReservationRoomGuest>();
    else if (family == QLatin1String("ReservationService"))
        f.template operator()<TReservationService>();
    else
        QFAIL(qPrintable(QStringLiteral("unknown family ") + family));
}

void AddFamilyRows()
{
    // Each data-driven records test gets one row per family; the string must match a branch of
    // ForFamily exactly, case included.
    QTest::addColumn<QString>("family");
    // The row's tag and its value are the same text, so a failure report names the family.
    for (const char* family : {"SysUser", "Lookup", "RoomType", "Room", "Service", "Reservation",
                               "ReservationRoomGuest", "ReservationService"})
        QTest::newRow(family) << QString::fromLatin1(family);
}

// The value that column `index` holds in variant `variant` of a test row,
// distinct per column and per variant, so that a property read from the
// wrong column shows.
QVariant SampleValue(char kind, int index, int variant)
{
    // Each value depends on both the column index and the variant, so a getter that reads the
    // wrong column, or a field that kept an older load, gives a different value.
    switch (kind) {
    // Index 2 in variant 1 gives "text 2/1".
    case 's': return QStringLiteral("text %1/%2").arg(index).arg(variant);
    case 'd':
        // Index 3 in variant 1 is 2024-01-01 plus 103 days at 13:45:03, i.e. "2024-04-13
        // 13:45:03". The hour is never midnight, so loading never cuts the text down to a date
        // alone (see loadDates) and it reads back unchanged.
        return QDateTime(QDate(2024, 1, 1).addDays(index + 100 * variant), QTime(13, 45, index % 60))
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Never zero for variants 1 and 2, so a loaded value cannot be mistaken for a default: index 5
    // in variant 1 gives 106.
    case 'i': return 100 * variant + index + 1;
    // The .25 fraction is exact in binary, so loaded doubles compare equal to the sample with ==;
    // index 6 in variant 1 gives 106.25.
    default: return 100.0 * variant + index + 0.25;
    }
}

// The QVariant type each kind's getter must return; date columns ('d') fall to the default and
// read as QString.
QMetaType KindType(char kind)
{
    switch (kind) {
    case 'i': return QMetaType::fromType<int>();
    case 'f': return QMetaType::fromType<double>();
    default: return QMetaType::fromType<QString>();
    }
}

// One field of a handmade result row.
struct TCell
{
    QString Name;
    // Kept even for a NULL field, since a driver hands a NULL over with the column's type.
    QMetaType Type;
    QVariant Value; // invalid: NULL
};

QSqlRecord MakeRow(const std::vector<TCell>& cells)
{
    // Fields keep the order of cells; LoadFromDataSet is meant to find them by name.
    QSqlRecord row;
    for (const TCell& cell : cells) {
        QSqlField field(cell.Name, cell.Type);
        // An invalid Value becomes a NULL field through clear(); setValue is only called for real
        // values.
        if (cell.Value.isValid())
            field.setValue(cell.Value);
        else
            field.clear();
        row.append(field);
    }
    return row;
}

// A row holding every column of the family in variant `variant`; the column
// at `skip` is left out, and the columns come in reverse order (loading is by
// name, not by position).
template <class R>
QSqlRecord FullRow(int variant, int skip = -1, bool allNull = false)
{
    // The skip index is one of Columns<R>(); the default -1 matches none, so every column is
    // present.
    const auto columns = Columns<R>();
    std::vector<TCell> cells;
    // Walking from the last column to the first puts the row in reverse order, so a loader that
    // read by position would pick up the wrong values.
    for (int i = static_cast<int>(columns.size()) - 1; i >= 0; --i) {
        // The missing column makes LoadFromDataSet throw; loadMissingColumn checks how far the
        // record got before that.
        if (i == skip)
            continue;
        const char kind = columns[static_cast<size_t>(i)].Kind;
        // Date columns go in as text, as a driver reporting them as strings would hand them over;
        // the other kinds keep their number type.
        cells.push_back({QString::fromLatin1(columns[static_cast<size_t>(i)].Name),
                         kind == 'd' ? QMetaType::fromType<QString>() : KindType(kind),
                         allNull ? QVariant() : SampleValue(kind, i, variant)});
    }
    // The result holds either every column or all but the skipped one.
    return MakeRow(cells);
}

// Every property of the record equals variant `variant`'s value for the
// columns in [from, to).
template <class R>
void CheckVariant(const R& record, int variant, size_t from, size_t to)
{
    // The end is checked against the table size too, so a caller can pass an end past the last
    // column.
    const auto columns = Columns<R>();
    for (size_t i = from; i < to && i < columns.size(); ++i) {
        // The getter picked by index must return what SampleValue gives for the same index and
        // variant.
        const QVariant actual = columns[i].Get(record);
        const QVariant expected = SampleValue(columns[i].Kind, static_cast<int>(i), variant);
        // The message names the column with its actual and expected value, since a QVERIFY2
        // failure otherwise shows only the condition.
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1: %2, expected %3")
                                                    .arg(QLatin1String(columns[i].Name), actual.toString(),
                                                         expected.toString())));
    }
}

// ---------------------------------------------------------------- adapters

// One list of each family with a few known records, and an adapter on each.
struct TAdapterFixture
{
    // Each list owns its records; the adapters made by Adapter only refer to these members.
    TSysUserList Users;
    TLookupList Lookups;
    TRoomTypeList RoomTypes;
    TRoomList Rooms;
    TServiceList Services;
    TReservationList Reservations;
    TReservationRoomGuestList RoomGuests;
    TReservationServiceList ServiceLines;
    // Filled with TRoomSearch rows whose guest names become the chart's day columns.
    TRoomSearchList Chart;
    // Shared by the service report and the lead time report adapters, so a fixture should fill and
    // wrap only one of them at a time.
    TReportList Report;

    // Maps the name used in the data rows to a new adapter over the matching list; an unknown name
    // gives nullptr, which cellValues catches with QVERIFY(source).
    std::unique_ptr<TGridDataSource> Adapter(const QString& name)
    {
        if (name == QLatin1String("users"))
            return std::make_unique<TSysUserDataSource>(Users);
        if (name == QLatin1String("lookups"))
            return std::make_unique<TLookupDataSource>(Lookups);
        if (name == QLatin1String("room types"))
            return std::make_unique<TRoomTypeDataSource>(RoomTypes);
        if (name == QLatin1String("rooms"))
            return std::make_unique<TRoomDataSource>(Rooms);
        if (name == QLatin1String("services"))
            return std::make_unique<TServiceDataSource>(Services);
        if (name == QLatin1String("reservations"))
            return std::make_unique<TReservationDataSource>(Reservations);
        if (name == QLatin1String("room guests"))
            return std::make_unique<TReservationRoomGuestDataSource>(RoomGuests);
        if (name == QLatin1String("service lines"))
            return std::make_unique<TReservationServiceDataSource>(ServiceLines);
        if (name == QLatin1String("chart"))
            return std::make_unique<TRoomSearchDataSource>(Chart);
        if (name == QLatin1String("service report"))
            return std::make_unique<TRoomReservationReportDataSource>(Report);
        if (name == QLatin1String("lead time report"))
            return std::make_unique<TLeadTimeReportDataSource>(Report);
        // Reached only for a name that matches no branch.
        return nullptr;
    }

    // Each call appends the same records again, so calling it twice doubles the list;
    // modelTesterWhileListsChange counts on that.
    void Fill(const QString& name)
    {
        if (name == QLatin1String("users")) {
            auto user = std::make_unique<TSysUser>();
            user->SetName(QStringLiteral("Alice"));
            user->SetCode(QStringLiteral("A1"));
            user->SetPhone(QStringLiteral("555-0100"));
            user->SetStatus(UserAvailable);
            // The password is set but the users grid shows only name, code, phone and status, so
            // cellValues expects column 4 to hold no value.
            user->SetPassword(QStringLiteral("D495655882F9D46F63A4F23FEACB0C09"));
            Users.Add(std::move(user));
        } else if (name == QLatin1String("lookups")) {
            auto entry = std::make_unique<TLookup>();
            entry->SetID(QStringLiteral("{0CB966CE-97FC-4E06-8E42-BC7946880687}"));
            entry->SetName(QStringLiteral("Cash"));
            entry->SetCode(QStringLiteral("C"));
            entry->SetDescription(QStringLiteral("Paid at the desk"));
            Lookups.Add(std::move(entry));
        } else if (name == QLatin1String("room types")) {
            auto type = std::make_unique<TRoomType>();
            type->SetName(QStringLiteral("Double"));
            type->SetRate(85.5);
            RoomTypes.Add(std::move(type));
        } else if (name == QLatin1String("rooms")) {
            // Three rooms with statuses 0, 1 and 2; the grid shows "Available" for 0 and
            // "Unavailable" for both 1 and 2.
            for (int status : {0, 1, 2}) {
                auto room = std::make_unique<TRoom>();
                room->SetName(QStringLiteral("10%1").arg(status));
                room->SetPhone(QStringLiteral("2%1").arg(status));
                room->SetRoomType(QStringLiteral("Double"));
                room->SetRoomSize(QStringLiteral("20 m2"));
                room->SetDescription(QStringLiteral("Sea view"));
                room->SetRate(85.5);
                room->SetStatus(status);
                Rooms.Add(std::move(room));
            }
        } else if (name == QLatin1String("services")) {
            auto service = std::make_unique<TService>();
            service->SetName(QStringLiteral("Breakfast"));
            service->SetServiceType(QStringLiteral("Food"));
            service->SetRate(12.5);
            Services.Add(std::move(service));
        } else if (name == QLatin1String("reservations")) {
            struct
            {
                int Status, HasCar;
            } rows[] = {{1, 1}, {7, 2}, {5, 0}};
            for (const auto& row : rows) {
                auto r = std::make_unique<TReservation>();
                // All three rows share the code; the rows only differ in status and car.
                r->SetCode(QStringLiteral("202405010001"));
                r->SetStatus(row.Status);
                r->SetHasCar(row.HasCar);
                r->SetCheckInDate(QStringLiteral("2024-05-01"));
                r->SetCheckOutDate(QStringLiteral("2024-05-04"));
                r->SetDayNum(3);
                r->SetRoomNum(2);
                r->SetAdultNum(3);
                r->SetChildNum(1);
                r->SetGuestTitle(QStringLiteral("Mr"));
                r->SetFirstName(QStringLiteral("John"));
                r->SetLastName(QStringLiteral("Smith"));
                r->SetCompanyName(QStringLiteral("Acme"));
                r->SetPhone(QStringLiteral("555-0199"));
                r->SetEmail(QStringLiteral("guest@example.org"));
                // Total and FinalTotal differ so that the grid's total column can be seen to show
                // FinalTotal (290).
                r->SetTotal(300.0);
                r->SetFinalTotal(290.0);
                r->SetBookTime(QStringLiteral("2024-04-20 09:15:00"));
                Reservations.Add(std::move(r));
            }
        } else if (name == QLatin1String("room guests")) {
            auto line = std::make_unique<TReservationRoomGuest>();
            line->SetRoom(QStringLiteral("101"));
            line->SetRoomType(QStringLiteral("Double"));
            line->SetGuestName(QStringLiteral("No Name"));
            line->SetPhone(QStringLiteral("555-0111"));
            line->SetEmail(QStringLiteral("a@example.org"));
            line->SetAdultNum(2);
            line->SetRate(85.5);
            RoomGuests.Add(std::move(line));
        } else if (name == QLatin1String("service lines")) {
            auto line = std::make_unique<TReservationService>();
            line->SetService(QStringLiteral("Breakfast"));
            // Rate 10 and Quantity 3 would make 30, while the stored total is 25, so the cell
            // shows which one the grid uses.
            line->SetRate(10.0);
            line->SetQuantity(3);
            line->SetTotal(25.0); // as stored, not Rate x Quantity
            line->SetServiceTime(QStringLiteral("2024-05-02"));
            ServiceLines.Add(std::move(line));
        } else if (name == QLatin1String("chart")) {
            auto room = std::make_unique<TRoomSearch>();
            room->SetName(QStringLiteral("101"));
            // The empty name in the middle is a free night: its cell is empty text and not a
            // missing value.
            room->GuestNames() << QStringLiteral("Smith") << QString() << QStringLiteral("Jones");
            Chart.Add(std::move(room));
            // A room with no guest names: its day cells hold no value.
            auto empty = std::make_unique<TRoomSearch>();
            empty->SetName(QStringLiteral("102"));
            Chart.Add(std::move(empty));
        } else if (name == QLatin1String("service report")) {
            // The second row has an empty quantity and a total that is not a number; both cells
            // read as zero.
            const QList<QStringList> rows = {{"Breakfast", "Food", "12", "340.5"},
                                             {"Parking", "Other", "", "n/a"}};
            for (const QStringList& values : rows) {
                // Row numbers follow the list's size, so the first fill numbers 1 and 2 and a
                // second fill on the same list goes on at 3 and 4.
                auto report = std::make_unique<TReport>(Report.Count() + 1);
                report->Values() = values;
                Report.Add(std::move(report));
            }
        } else if (name == QLatin1String("lead time report")) {
            // "-2" stays text in the days column, and "many" in the count column reads as 0.
            const QList<QStringList> rows = {{"3", "15"}, {"-2", "many"}};
            for (const QStringList& values : rows) {
                auto report = std::make_unique<TReport>(Report.Count() + 1);
                report->Values() = values;
                Report.Add(std::move(report));
            }
        }
    }
};

// A user with only a name: enough for list and adapter mechanics.
std::unique_ptr<TSysUser> NamedUser(const QString& name)
{
    // Leaves every other field at its default.
    auto user = std::make_unique<TSysUser>();
    user->SetName(name);
    return user;
}

std::unique_ptr<TLookup> Entry(const QString& id, const QString& name)
{
    // Only ID and name are set, the two fields NameOfID and IDOfName look at.
    auto entry = std::make_unique<TLookup>();
    entry->SetID(id);
    entry->SetName(name);
    return entry;
}

std::unique_ptr<TRoomType> RoomType(const QString& id, const QString& name, double rate)
{
    // ID, name and rate: all that NameOfID, RateOfID and IDOfName read.
    auto type = std::make_unique<TRoomType>();
    type->SetID(id);
    type->SetName(name);
    type->SetRate(rate);
    return type;
}

} // namespace

class TstRecords : public QObject
{
    Q_OBJECT

private slots:
    // records
    void defaults_data() { AddFamilyRows(); }
    void defaults();
    void computedRowDefaults();
    void loadAndCopy_data() { AddFamilyRows(); }
    void loadAndCopy();
    void loadNulls_data() { AddFamilyRows(); }
    void loadNulls();
    void loadMissingColumn_data() { AddFamilyRows(); }
    void loadMissingColumn();
    void loadColumnNamesIgnoreCase();
    void loadNumbers_data();
    void loadNumbers();
    void loadBadNumberKeepsLaterFields();
    void loadDates_data();
    void loadDates();

    // lists
    void listChangeCalls();
    void listKeepsOrderAndDeleteShifts();
    void itemsOutOfRange_data();
    void itemsOutOfRange();
    void lookupItemsClamp();
    void lookupSearches_data();
    void lookupSearches();
    void roomTypeSearches_data();
    void roomTypeSearches();
    void computedRowsOwnTheirTexts();

    // adapters
    void cellValues_data();
    void cellValues();
    void modelColumnIsColumnId();
    void modelTesterWhileListsChange();
    void updateBracketResetsOnce();
    void listChangedPerRecordOutsideBracket();
    void adapterDestroyedBeforeList();
    void adapterOutlivingItsList();

    // money and lines
    void totals_data();
    void totals();
    void pickerAndChartPutTheSameRoomOnALine();
};

// ---------------------------------------------------------------- records

void TstRecords::defaults()
{
    QFETCH(QString, family);
    // The record is default-built and never loaded, so each getter shows what the constructor
    // leaves.
    ForFamily(family, [&]<class R>() {
        const R record;
        for (const TColumn<R>& column : Columns<R>()) {
            const QVariant value = column.Get(record);
            // Flags and codes are integers, money is floating, dates are text.
            QCOMPARE(value.metaType(), KindType(column.Kind));
            // Lookup's IsSystem starts at 1; every other number starts at 0 and every text and
            // date empty.
            const bool isSystem = family == QLatin1String("Lookup") && qstrcmp(column.Name, "IsSystem") == 0;
            if (column.Kind == 's' || column.Kind == 'd')
                QVERIFY2(value.toString().isEmpty(), column.Name);
            else
                QVERIFY2(value.toDouble() == (isSystem ? 1.0 : 0.0), column.Name);
        }
    });
}

void TstRecords::computedRowDefaults()
{
    // A chart row starts empty with no guest names, so it yields no day cells until names are
    // added.
    const TRoomSearch room;
    QVERIFY(room.ID().isEmpty());
    QVERIFY(room.Name().isEmpty());
    QVERIFY(room.RoomTypeID().isEmpty());
    QVERIFY(room.RoomType().isEmpty());
    QCOMPARE(room.Rate(), 0.0);
    QVERIFY(room.GuestNames().isEmpty());

    // The row number comes only from the constructor; Values starts empty.
    const TReport report(7);
    QCOMPARE(report.RowNo(), 7);
    QVERIFY(report.Values().isEmpty());
}

void TstRecords::loadAndCopy()
{
    QFETCH(QString, family);
    ForFamily(family, [&]<class R>() {
        // Every column of the family is checked, not just a few.
        const size_t all = Columns<R>().size();
        R loaded;
        loaded.LoadFromDataSet(FullRow<R>(1));
        CheckVariant(loaded, 1, 0, all);
        // A load that already failed would make the copy check fail too, so it stops at the first
        // failure.
        if (QTest::currentTestFailed())
            return;

        // A copy of a stored record is the same record: ID and IsDelete come along.
        R copy;
        // The target holds variant 2 before the copy, so any field CopyFrom leaves alone still
        // shows variant 2 and fails the check.
        copy.LoadFromDataSet(FullRow<R>(2));
        copy.CopyFrom(loaded);
        CheckVariant(copy, 1, 0, all);
    });
}

void TstRecords::loadNulls()
{
    QFETCH(QString, family);
    ForFamily(family, [&]<class R>() {
        R record;
        record.LoadFromDataSet(FullRow<R>(1));
        // The first load leaves nonzero values behind; a NULL must reset each field to empty or 0,
        // not keep the older value.
        record.LoadFromDataSet(FullRow<R>(1, -1, /*allNull*/ true));
        for (const TColumn<R>& column : Columns<R>()) {
            const QVariant value = column.Get(record);
            if (column.Kind == 's' || column.Kind == 'd')
                QVERIFY2(value.toString().isEmpty(), column.Name);
            else
                QVERIFY2(value.toDouble() == 0.0, column.Name);
        }
    });
}

void TstRecords::loadMissingColumn()
{
    QFETCH(QString, family);
    ForFamily(family, [&]<class R>() {
        const size_t all = Columns<R>().size();
        // Each column in turn is the one left out of the second row.
        for (size_t missing = 0; missing < all; ++missing) {
            R record;
            record.LoadFromDataSet(FullRow<R>(1));
            // The row lacks one column, so the load throws partway; fields it already set stay
            // changed.
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, record.LoadFromDataSet(FullRow<R>(2, static_cast<int>(missing))));
            // Read before the gap: the new values; from the gap on: the former ones.
            CheckVariant(record, 2, 0, missing);
            // With missing 5 for SysUser, ID to Phone hold variant 2 and Status to IsDelete hold
            // variant 1; with missing 0 no field changes.
            CheckVariant(record, 1, missing, all);
            if (QTest::currentTestFailed())
                return;
        }
    });
}

void TstRecords::loadColumnNamesIgnoreCase()
{
    // Column names differ from the getter names only in case, and the numbers come as 64-bit
    // integers, as some drivers give them.
    const QSqlRecord row = MakeRow({{"id", QMetaType::fromType<QString>(), "{X}"},
                                    {"NAME", QMetaType::fromType<QString>(), "Admin"},
                                    {"code", QMetaType::fromType<QString>(), "A"},
                                    {"password", QMetaType::fromType<QString>(), "P"},
                                    {"phone", QMetaType::fromType<QString>(), "1"},
                                    {"status", QMetaType::fromType<qlonglong>(), 1LL},
                                    {"roleid", QMetaType::fromType<qlonglong>(), 1LL},
                                    {"isdelete", QMetaType::fromType<qlonglong>(), 0LL}});
    TSysUser user;
    user.LoadFromDataSet(row);
    QCOMPARE(user.ID(), QStringLiteral("{X}"));
    QCOMPARE(user.Name(), QStringLiteral("Admin"));
    // RoleID arrives as qlonglong and is read into an int.
    QCOMPARE(user.RoleID(), 1);
}

void TstRecords::loadNumbers_data()
{
    // A TRoom row whose Status (integer) or Rate (floating) holds the value.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<double>("expected");

    // Text made of digits converts to an integer.
    QTest::newRow("integer from text") << "Status" << QVariant(QStringLiteral("2")) << false << 2.0;
    QTest::newRow("integer from 64-bit") << "Status" << QVariant(qlonglong(1)) << false << 1.0;
    QTest::newRow("integer stored as 3.0") << "Status" << QVariant(3.0) << false << 3.0;
    // A floating value is rounded to the nearest integer, not cut: 2.6 gives 3.
    QTest::newRow("integer stored as 2.6 rounds") << "Status" << QVariant(2.6) << false << 3.0;
    QTest::newRow("integer from text 2.0") << "Status" << QVariant(QStringLiteral("2.0")) << false << 2.0;
    // Text holding a fraction is refused, while text "2.0" is taken as 2.
    QTest::newRow("integer from text 2.5") << "Status" << QVariant(QStringLiteral("2.5")) << true << 0.0;
    // The smallest 32-bit value still fits; the rows below with 3000000000 or 1e20 do not, and
    // throw.
    QTest::newRow("integer, smallest") << "Status" << QVariant(QStringLiteral("-2147483648")) << false
                                       << -2147483648.0;
    QTest::newRow("integer from letters") << "Status" << QVariant(QStringLiteral("abc")) << true << 0.0;
    QTest::newRow("integer from trailing letters") << "Status" << QVariant(QStringLiteral("1x")) << true << 0.0;
    QTest::newRow("integer beyond 32 bits, text") << "Status" << QVariant(QStringLiteral("3000000000")) << true
                                                  << 0.0;
    QTest::newRow("integer beyond 32 bits, number") << "Status" << QVariant(qlonglong(3000000000LL)) << true << 0.0;
    QTest::newRow("integer beyond 32 bits, floating") << "Status" << QVariant(1e20) << true << 0.0;
    // A floating column takes text holding a decimal number and plain integers alike.
    QTest::newRow("floating from text") << "Rate" << QVariant(QStringLiteral("85.5")) << false << 85.5;
    QTest::newRow("floating from integer") << "Rate" << QVariant(85) << false << 85.0;
    QTest::newRow("floating from letters") << "Rate" << QVariant(QStringLiteral("cheap")) << true << 0.0;
}

void TstRecords::loadNumbers()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, throws);
    QFETCH(double, expected);

    // The value goes in with its own type, as a driver would hand it over.
    QSqlRecord row = FullRow<TRoom>(1);
    // The field keeps its value's own type, so the loader sees a QString, a qlonglong or a double
    // as a driver would send it.
    QSqlField field(column, value.metaType());
    field.setValue(value);
    // Replaces the field in its place in the reversed row, keeping the other fields where they
    // were.
    row.replace(row.indexOf(column), field);

    TRoom room;
    if (throws) {
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, room.LoadFromDataSet(row));
        // Nothing about the record's state is checked after a throw here;
        // loadBadNumberKeepsLaterFields covers that.
        return;
    }
    room.LoadFromDataSet(row);
    // Status is turned into a double so one expected column serves both integer and floating rows.
    QCOMPARE(column == QLatin1String("Status") ? double(room.Status()) : room.Rate(), expected);
}

void TstRecords::loadBadNumberKeepsLaterFields()
{
    TSysUser user;
    // The first load sets every field to variant 1, so fields the failing load never reaches can
    // be told apart from those it did.
    user.LoadFromDataSet(FullRow<TSysUser>(1));
    QSqlRecord row = FullRow<TSysUser>(2);
    QSqlField status(QStringLiteral("Status"), QMetaType::fromType<QString>());
    // Text that is no number, in an integer column.
    status.setValue(QStringLiteral("yes"));
    row.replace(row.indexOf(QStringLiteral("Status")), status);

    QVERIFY_THROWS_EXCEPTION(EDatabaseError, user.LoadFromDataSet(row));
    CheckVariant(user, 2, 0, 5); // ID .. Phone: read before Status
    CheckVariant(user, 1, 5, 8); // Status, RoleID, IsDelete: as they were
}

void TstRecords::loadDates_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // A midnight time is cut off, leaving the date alone.
    QTest::newRow("midnight text") << QVariant(QStringLiteral("2024-05-01 00:00:00")) << "2024-05-01";
    // Any other time is kept to the second.
    QTest::newRow("text with time") << QVariant(QStringLiteral("2024-05-01 13:45:10")) << "2024-05-01 13:45:10";
    QTest::newRow("date only text") << QVariant(QStringLiteral("2024-05-01")) << "2024-05-01";
    // A QDateTime value is written out in the same text form as a text value.
    QTest::newRow("midnight QDateTime") << QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0))) << "2024-05-01";
    QTest::newRow("QDateTime with time") << QVariant(QDateTime(QDate(2024, 5, 1), QTime(13, 45, 10)))
                                         << "2024-05-01 13:45:10";
    QTest::newRow("QDate") << QVariant(QDate(2024, 5, 1)) << "2024-05-01";
    // A NULL date reads as empty text.
    QTest::newRow("NULL") << QVariant() << "";
}

void TstRecords::loadDates()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    // Every date column of the reservation and its service line reads alike.
    for (const char* column : {"CheckInDate", "CheckOutDate", "BookTime", "UpdateTime"}) {
        // A fresh row and record for each column, so each column is tried alone.
        QSqlRecord row = FullRow<TReservation>(1);
        // A NULL has no type of its own, so the field is declared as text.
        QSqlField field(QLatin1String(column), value.isValid() ? value.metaType() : QMetaType::fromType<QString>());
        if (value.isValid())
            field.setValue(value);
        else
            field.clear();
        row.replace(row.indexOf(QLatin1String(column)), field);
        TReservation reservation;
        reservation.LoadFromDataSet(row);
        // Picks the getter that belongs to the column under test.
        const QString actual = qstrcmp(column, "CheckInDate") == 0    ? reservation.CheckInDate()
                               : qstrcmp(column, "CheckOutDate") == 0 ? reservation.CheckOutDate()
                               : qstrcmp(column, "BookTime") == 0     ? reservation.BookTime()
                                                                      : reservation.UpdateTime();
        // The message names the column, since all four share one expected value.
        QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(column), actual)));
    }

    // The service line's own date column goes through the same cases.
    QSqlRecord row = FullRow<TReservationService>(1);
    QSqlField field(QStringLiteral("ServiceTime"),
                    value.isValid() ? value.metaType() : QMetaType::fromType<QString>());
    if (value.isValid())
        field.setValue(value);
    else
        field.clear();
    row.replace(row.indexOf(QStringLiteral("ServiceTime")), field);
    TReservationService line;
    line.LoadFromDataSet(row);
    QCOMPARE(line.ServiceTime(), expected);
}

// ---------------------------------------------------------------- lists

void TstRecords::listChangeCalls()
{
    TSysUserList users;
    int calls = 0;
    // The list has a single change slot; a counter in it shows how many change calls each
    // operation makes.
    users.OnListChange = [&calls] { ++calls; };

    // Add returns the new record's index and calls the slot once.
    QCOMPARE(users.Add(NamedUser(QStringLiteral("a"))), 0);
    QCOMPARE(calls, 1);
    QCOMPARE(users.Add(NamedUser(QStringLiteral("b"))), 1);
    QCOMPARE(users.Add(NamedUser(QStringLiteral("c"))), 2);
    QCOMPARE(calls, 3);

    // Deleting one record is one change call.
    users.Delete(1);
    QCOMPARE(calls, 4);

    // After the delete the list holds a, c and d: three records for Clear.
    users.Add(NamedUser(QStringLiteral("d")));
    calls = 0;
    users.Clear(); // three records: one call per slot
    QCOMPARE(calls, 3);
    QCOMPARE(users.Count(), 0);

    users.Clear();
    QCOMPARE(calls, 3); // an empty list calls nothing

    // An index past the end throws std::out_of_range, and no call is made.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, users.Delete(0));
    QCOMPARE(calls, 3); // a refused delete is no change
}

void TstRecords::listKeepsOrderAndDeleteShifts()
{
    TSysUserList users;
    // Added out of name order, to show the list keeps insertion order and does not sort.
    for (const char* name : {"c", "a", "b"})
        users.Add(NamedUser(QLatin1String(name)));
    QCOMPARE(users.Items(0)->Name(), QStringLiteral("c"));
    QCOMPARE(users.Items(2)->Name(), QStringLiteral("b"));

    // Deleting index 0 moves every later record down one place.
    users.Delete(0);
    QCOMPARE(users.Count(), 2);
    QCOMPARE(users.Items(0)->Name(), QStringLiteral("a"));
    QCOMPARE(users.Items(1)->Name(), QStringLiteral("b"));
}

void TstRecords::itemsOutOfRange_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");

    // Index 0 of an empty list is already out of range.
    QTest::newRow("empty list, index 0") << 0 << 0;
    QTest::newRow("negative") << 2 << -1;
    QTest::newRow("one past the end") << 2 << 2;
    QTest::newRow("far past the end") << 2 << 5;
}

void TstRecords::itemsOutOfRange()
{
    QFETCH(int, count);
    QFETCH(int, index);

    TSysUserList users;
    TReservationList reservations;
    TReportList report;
    // Three list families, each filled to the same count, so each must refuse the same index.
    for (int i = 0; i < count; ++i) {
        users.Add(NamedUser(QString::number(i)));
        reservations.Add(std::make_unique<TReservation>());
        report.Add(std::make_unique<TReport>(i + 1));
    }
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, users.Items(index));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, reservations.Items(index));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, report.Items(index));
    // A refused delete leaves the count unchanged, as the next line checks.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, users.Delete(index));
    QCOMPARE(users.Count(), count);

    TSysUserDataSource adapter(users);
    // The adapter refuses the same row as its list.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, adapter.CellValue(index, 0));
}

void TstRecords::lookupItemsClamp()
{
    TLookupList lookups;
    // An empty list has no last entry to fall back on, so it still throws.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lookups.Items(0)); // nothing to clamp to

    lookups.Add(Entry(QStringLiteral("{1}"), QStringLiteral("Cash")));
    lookups.Add(Entry(QStringLiteral("{2}"), QStringLiteral("Card")));
    QCOMPARE(lookups.Items(0)->Name(), QStringLiteral("Cash"));
    QCOMPARE(lookups.Items(1)->Name(), QStringLiteral("Card"));
    // An index past the end gives the last entry: 2 and 5 both give "Card".
    QCOMPARE(lookups.Items(2)->Name(), QStringLiteral("Card"));
    QCOMPARE(lookups.Items(5)->Name(), QStringLiteral("Card"));
    // Clamping covers only the high end; a negative index still throws.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, lookups.Items(-1));

    // The grid's rows do not clamp: a row past the end is an index error.
    TLookupDataSource adapter(lookups);
    // Row 5 is past the two entries; the adapter throws here instead of clamping like Items.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, adapter.CellValue(5, 0));
}

void TstRecords::lookupSearches_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("nameOfId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("idOfName");

    // Each row gives an ID to look up by NameOfID and a name to look up by IDOfName.
    QTest::newRow("found") << "{2}" << "Card" << "Card" << "{2}";
    // A search that finds nothing returns empty text.
    QTest::newRow("none") << "{9}" << "" << "Cheque" << "";
    // "Cash" belongs to {1} and {3}; IDOfName returns the first in list order, {1}.
    QTest::newRow("duplicate name gives the earlier") << "{3}" << "Cash" << "Cash" << "{1}";
    // Name matching is case-sensitive: "CARD" matches nothing.
    QTest::newRow("case counts") << "{2}" << "Card" << "CARD" << "";
    // Empty text matches nothing, even though no ID is empty here.
    QTest::newRow("empty text") << "" << "" << "" << "";
}

void TstRecords::lookupSearches()
{
    QFETCH(QString, id);
    QFETCH(QString, nameOfId);
    QFETCH(QString, name);
    QFETCH(QString, idOfName);

    TLookupList lookups;
    lookups.Add(Entry(QStringLiteral("{1}"), QStringLiteral("Cash")));
    lookups.Add(Entry(QStringLiteral("{2}"), QStringLiteral("Card")));
    lookups.Add(Entry(QStringLiteral("{3}"), QStringLiteral("Cash")));
    QCOMPARE(lookups.NameOfID(id), nameOfId);
    QCOMPARE(lookups.IDOfName(name), idOfName);
}

void TstRecords::roomTypeSearches_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("nameOfId");
    QTest::addColumn<double>("rateOfId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("idOfName");

    // RateOfID gives the rate of the entry with that ID.
    QTest::newRow("found") << "{2}" << "Double" << 85.5 << "Double" << "{2}";
    // An unknown ID gives empty text and a rate of 0.
    QTest::newRow("none") << "{9}" << "" << 0.0 << "Suite" << "";
    // Both entries named "Single" exist; IDOfName gives {1}, while the ID {3} still finds its own
    // rate 60.
    QTest::newRow("duplicate name gives the earlier") << "{3}" << "Single" << 60.0 << "Single" << "{1}";
    // Lower-case "single" matches nothing.
    QTest::newRow("case counts") << "{1}" << "Single" << 45.0 << "single" << "";
}

void TstRecords::roomTypeSearches()
{
    QFETCH(QString, id);
    QFETCH(QString, nameOfId);
    QFETCH(double, rateOfId);
    QFETCH(QString, name);
    QFETCH(QString, idOfName);

    TRoomTypeList types;
    types.Add(RoomType(QStringLiteral("{1}"), QStringLiteral("Single"), 45.0));
    types.Add(RoomType(QStringLiteral("{2}"), QStringLiteral("Double"), 85.5));
    types.Add(RoomType(QStringLiteral("{3}"), QStringLiteral("Single"), 60.0));
    QCOMPARE(types.NameOfID(id), nameOfId);
    QCOMPARE(types.RateOfID(id), rateOfId);
    QCOMPARE(types.IDOfName(name), idOfName);
}

void TstRecords::computedRowsOwnTheirTexts()
{
    // The rows' text lists go with them (LeakSanitizer watches the sanitizer build).
    TRoomSearchList chart;
    TReportList report;
    int calls = 0;
    // Only the chart has a change slot; the report list runs with none set.
    chart.OnListChange = [&calls] { ++calls; };
    for (int i = 0; i < 3; ++i) {
        auto room = std::make_unique<TRoomSearch>();
        // An empty guest name is stored like any other.
        room->GuestNames() << QStringLiteral("Guest %1").arg(i) << QString();
        chart.Add(std::move(room));
        auto row = std::make_unique<TReport>(report.Count() + 1);
        row->Values() << QStringLiteral("Breakfast") << QStringLiteral("Food");
        report.Add(std::move(row));
    }
    // Row numbers come from Count()+1 before each Add, so the third row is 3.
    QCOMPARE(report.Items(2)->RowNo(), 3);
    QCOMPARE(chart.Items(1)->GuestNames().size(), 2);
    chart.Clear();
    // Three adds and one call per slot for a three-row Clear make 6.
    QCOMPARE(calls, 6);
}

// ---------------------------------------------------------------- adapters

void TstRecords::cellValues_data()
{
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // An invalid expected value means the cell must also be invalid, not empty text or zero.
    QTest::addColumn<QVariant>("expected"); // invalid: no value

    const QVariant none;
    // Builds one data row; the data function has no state of its own.
    auto add = [](const char* name, const char* adapter, int row, int column, const QVariant& expected) {
        QTest::newRow(name) << QString::fromLatin1(adapter) << row << column << expected;
    };

    // Users show name, code, phone and status, in that order.
    add("users 0 name", "users", 0, 0, QStringLiteral("Alice"));
    add("users 1 code", "users", 0, 1, QStringLiteral("A1"));
    add("users 2 phone", "users", 0, 2, QStringLiteral("555-0100"));
    // The status cell is an int, and the fixture's UserAvailable reads as 1.
    add("users 3 status is an int", "users", 0, 3, 1);
    add("users 4 none", "users", 0, 4, none);
    // A negative column gives no value instead of throwing.
    add("users -1 none", "users", 0, -1, none);

    add("lookups 0 name", "lookups", 0, 0, QStringLiteral("Cash"));
    add("lookups 1 code", "lookups", 0, 1, QStringLiteral("C"));
    add("lookups 2 description", "lookups", 0, 2, QStringLiteral("Paid at the desk"));
    // The ID is the grid's last lookup column.
    add("lookups 3 id", "lookups", 0, 3, QStringLiteral("{0CB966CE-97FC-4E06-8E42-BC7946880687}"));
    add("lookups 4 none", "lookups", 0, 4, none);

    add("room types 0 name", "room types", 0, 0, QStringLiteral("Double"));
    // The rate stays a double and is not turned into text.
    add("room types 1 rate is floating", "room types", 0, 1, 85.5);
    add("room types 2 none", "room types", 0, 2, none);

    add("rooms 0 name", "rooms", 0, 0, QStringLiteral("100"));
    add("rooms 1 phone", "rooms", 0, 1, QStringLiteral("20"));
    add("rooms 2 room type", "rooms", 0, 2, QStringLiteral("Double"));
    add("rooms 3 size", "rooms", 0, 3, QStringLiteral("20 m2"));
    // Status 0 shows as text, not as a number.
    add("rooms 4 status 0", "rooms", 0, 4, QStringLiteral("Available"));
    add("rooms 4 status 1", "rooms", 1, 4, QStringLiteral("Unavailable"));
    add("rooms 4 status 2", "rooms", 2, 4, QStringLiteral("Unavailable"));
    add("rooms 5 description", "rooms", 0, 5, QStringLiteral("Sea view"));
    add("rooms 6 rate", "rooms", 0, 6, 85.5);
    add("rooms 7 none", "rooms", 0, 7, none);

    add("services 0 name", "services", 0, 0, QStringLiteral("Breakfast"));
    add("services 1 type", "services", 0, 1, QStringLiteral("Food"));
    add("services 2 rate is floating", "services", 0, 2, 12.5);
    add("services 3 none", "services", 0, 3, none);

    add("reservations 0 code", "reservations", 0, 0, QStringLiteral("202405010001"));
    add("reservations 1 status 1", "reservations", 0, 1, QStringLiteral("Confirmed"));
    // A status with no text shows as no value.
    add("reservations 1 status 7", "reservations", 1, 1, none);
    add("reservations 1 status 5", "reservations", 2, 1, QStringLiteral("Cancel"));
    add("reservations 2 check-in", "reservations", 0, 2, QStringLiteral("2024-05-01"));
    add("reservations 3 check-out", "reservations", 0, 3, QStringLiteral("2024-05-04"));
    add("reservations 4 nights", "reservations", 0, 4, 3);
    add("reservations 5 rooms", "reservations", 0, 5, 2);
    add("reservations 6 adults", "reservations", 0, 6, 3);
    add("reservations 7 children", "reservations", 0, 7, 1);
    add("reservations 8 has car 1", "reservations", 0, 8, QStringLiteral("Yes"));
    add("reservations 8 has car 2", "reservations", 1, 8, QStringLiteral("No"));
    add("reservations 8 has car 0", "reservations", 2, 8, QStringLiteral("No"));
    add("reservations 9 title", "reservations", 0, 9, QStringLiteral("Mr"));
    add("reservations 10 company", "reservations", 0, 10, QStringLiteral("Acme"));
    add("reservations 11 phone", "reservations", 0, 11, QStringLiteral("555-0199"));
    add("reservations 12 email", "reservations", 0, 12, QStringLiteral("guest@example.org"));
    // The total column shows FinalTotal (290), not Total (300).
    add("reservations 13 total is the final total", "reservations", 0, 13, 290.0);
    add("reservations 14 book time", "reservations", 0, 14, QStringLiteral("2024-04-20 09:15:00"));
    // A computed column joining title, first and last name with spaces; the middle name is empty
    // in the fixture.
    add("reservations 15 guest's title and name", "reservations", 0, 15, QStringLiteral("Mr John Smith"));
    add("reservations 16 none", "reservations", 0, 16, none);

    add("room guests 0 room", "room guests", 0, 0, QStringLiteral("101"));
    add("room guests 1 type", "room guests", 0, 1, QStringLiteral("Double"));
    add("room guests 2 guest", "room guests", 0, 2, QStringLiteral("No Name"));
    add("room guests 3 phone", "room guests", 0, 3, QStringLiteral("555-0111"));
    add("room guests 4 email", "room guests", 0, 4, QStringLiteral("a@example.org"));
    add("room guests 5 adults", "room guests", 0, 5, 2);
    // The fixture sets no children, so the default 0 shows.
    add("room guests 6 children", "room guests", 0, 6, 0);
    add("room guests 7 rate", "room guests", 0, 7, 85.5);
    add("room guests 8 none", "room guests", 0, 8, none);

    add("service lines 0 service", "service lines", 0, 0, QStringLiteral("Breakfast"));
    add("service lines 1 rate", "service lines", 0, 1, 10.0);
    add("service lines 2 quantity", "service lines", 0, 2, 3);
    // The stored 25, not Rate times Quantity.
    add("service lines 3 stored total", "service lines", 0, 3, 25.0);
    add("service lines 4 time", "service lines", 0, 4, QStringLiteral("2024-05-02"));
    add("service lines 5 none", "service lines", 0, 5, none);

    add("chart 0 room", "chart", 0, 0, QStringLiteral("101"));
    add("chart day 1", "chart", 0, 1, QStringLiteral("Smith"));
    // A free night is empty text, which differs from the invalid value of a missing cell.
    add("chart free night is empty text", "chart", 0, 2, QString(QLatin1String("")));
    add("chart day 3", "chart", 0, 3, QStringLiteral("Jones"));
    // The row holds three guest names, so day column 4 is past them.
    add("chart beyond the range", "chart", 0, 4, none);
    // A row with no guest names has no day cells at all.
    add("chart row without days", "chart", 1, 1, none);
    add("chart -1 none", "chart", 0, -1, none);

    // The row number is an int cell.
    add("service report 0 number", "service report", 0, 0, 1);
    add("service report 1 service", "service report", 0, 1, QStringLiteral("Breakfast"));
    add("service report 2 type", "service report", 0, 2, QStringLiteral("Food"));
    // Text "12" becomes the int 12; text "340.5" becomes the double 340.5.
    add("service report 3 quantity", "service report", 0, 3, 12);
    add("service report 4 total", "service report", 0, 4, 340.5);
    // An empty quantity gives the int 0.
    add("service report empty quantity", "service report", 1, 3, 0);
    // A total that is no number gives the double 0.0.
    add("service report unparseable total", "service report", 1, 4, 0.0);
    add("service report 5 none", "service report", 0, 5, none);

    // Row 1's number is 2, as Fill numbers rows from 1.
    add("lead time 0 number", "lead time report", 1, 0, 2);
    // The days column keeps its text; it is not parsed into a number.
    add("lead time 1 days stay text", "lead time report", 0, 1, QStringLiteral("3"));
    add("lead time 1 negative days", "lead time report", 1, 1, QStringLiteral("-2"));
    add("lead time 2 count", "lead time report", 0, 2, 15);
    // A count that is no number gives 0.
    add("lead time 2 unparseable count", "lead time report", 1, 2, 0);
    add("lead time 3 none", "lead time report", 0, 3, none);
}

void TstRecords::cellValues()
{
    QFETCH(QString, adapter);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, expected);

    TAdapterFixture fixture;
    fixture.Fill(adapter);
    const auto source = fixture.Adapter(adapter);
    QVERIFY(source);
    // The adapter's own count and the Qt model's count must agree.
    QCOMPARE(source->RowCount(), source->rowCount());

    const QVariant actual = source->CellValue(row, column);
    // For "no value" only the cell's validity is checked; the message shows what came back
    // instead.
    if (!expected.isValid()) {
        QVERIFY2(!actual.isValid(), qPrintable(actual.toString()));
        return;
    }
    // The type is compared on its own first, so an int where a double is expected fails even when
    // the numbers are equal.
    QCOMPARE(actual.metaType(), expected.metaType());
    QCOMPARE(actual, expected);
}

void TstRecords::modelColumnIsColumnId()
{
    TAdapterFixture fixture;
    fixture.Fill(QStringLiteral("reservations"));
    fixture.Fill(QStringLiteral("chart"));
    const auto reservations = fixture.Adapter(QStringLiteral("reservations"));
    // The guest's title and name is a sixteenth column added to the fifteen stored ones.
    QCOMPARE(reservations->columnCount(), 16); // fifteen, and the guest's title and name
    QCOMPARE(reservations->rowCount(), 3);
    // data() at a model column must give the same value as CellValue at the column of that number.
    for (int column = 0; column < 16; ++column)
        QCOMPARE(reservations->data(reservations->index(0, column)), reservations->CellValue(0, column));

    // The chart starts with colRoom; the day columns are added at run time.
    auto chart = fixture.Adapter(QStringLiteral("chart"));
    // The model tester checks the Qt model contract while columns are added and taken away below.
    QAbstractItemModelTester tester(chart.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(chart->columnCount(), 1);
    // The new count takes effect at once; day columns 1 to 4 then follow the guest names.
    chart->SetColumnCount(5);
    QCOMPARE(chart->columnCount(), 5);
    QCOMPARE(chart->data(chart->index(0, 3)), QVariant(QStringLiteral("Jones")));
    // Column 4 is past the three names, so it holds no value.
    QVERIFY(!chart->data(chart->index(0, 4)).isValid());
    // Cutting the count back must also leave the model consistent for the tester.
    chart->SetColumnCount(2);
    QCOMPARE(chart->columnCount(), 2);
}

void TstRecords::modelTesterWhileListsChange()
{
    // Every adapter the fixture can build, each with a new fixture and its own model tester.
    for (const char* name : {"users", "lookups", "room types", "rooms", "services", "reservations", "room guests",
                             "service lines", "chart", "service report", "lead time report"}) {
        const QString adapterName = QLatin1String(name);
        TAdapterFixture fixture;
        // The adapter is made over an empty list, so all rows arrive through change calls.
        auto source = fixture.Adapter(adapterName);
        QAbstractItemModelTester tester(source.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        fixture.Fill(adapterName); // single adds, one reset each
        fixture.Fill(adapterName);
        const int filled = source->rowCount();
        // Each name must fill at least one row, or the later count check proves nothing.
        QVERIFY2(filled > 0, name);

        // Inside the bracket the grid is not reset per record; EndUpdate resets it once.
        source->BeginUpdate();
        fixture.Fill(adapterName);
        source->EndUpdate();
        // Filled holds two fills, so a third adds half of it again: rooms give 6 and then 9.
        QCOMPARE(source->rowCount(), filled + filled / 2);

        // Every cell the grid can ask for answers without an index error.
        for (int row = 0; row < source->rowCount(); ++row)
            for (int column = 0; column < source->columnCount(); ++column)
                source->data(source->index(row, column));
        // Leaves the loop at the first adapter that fails, so later adapters do not add noise.
        if (QTest::currentTestFailed())
            return;
    }

    // Deletes and clears, bracketed and not.
    TSysUserList users;
    TSysUserDataSource adapter(users);
    QAbstractItemModelTester tester(&adapter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Five records, added one at a time with a reset each.
    for (int i = 0; i < 5; ++i)
        users.Add(NamedUser(QString::number(i)));
    users.Delete(4);
    // After deleting 4 and then 0, records 1, 2 and 3 are left, and "1" is first.
    users.Delete(0);
    QCOMPARE(adapter.rowCount(), 3);
    QCOMPARE(adapter.data(adapter.index(0, 0)), QVariant(QStringLiteral("1")));
    adapter.BeginUpdate();
    users.Clear();
    // Until the bracket closes the grid still counts three rows; they read empty.
    QCOMPARE(adapter.rowCount(), 3);
    // The list is empty while the bracket is open, so the third counted row reads as no value
    // instead of throwing.
    QVERIFY(!adapter.data(adapter.index(2, 0)).isValid());
    users.Add(NamedUser(QStringLiteral("x")));
    // Closing the bracket brings the count in line with the list's single record.
    adapter.EndUpdate();
    QCOMPARE(adapter.rowCount(), 1);
    users.Clear();
    // Outside a bracket the count follows each change at once.
    QCOMPARE(adapter.rowCount(), 0);
}

void TstRecords::updateBracketResetsOnce()
{
    // Given a grid over a list
    TRoomList rooms;
    TRoomDataSource adapter(rooms);
    QAbstractItemModelTester tester(&adapter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Both reset signals are counted, so a begin without an end would show.
    QSignalSpy aboutToReset(&adapter, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&adapter, &QAbstractItemModel::modelReset);

    // When many changes fall inside one (nested) bracket
    adapter.BeginUpdate();
    // A hundred adds inside the bracket bring no reset.
    for (int i = 0; i < 100; ++i)
        rooms.Add(std::make_unique<TRoom>());
    // A nested bracket: its end must not reset while the outer one is open.
    adapter.BeginUpdate();
    rooms.Delete(0);
    rooms.Delete(0);
    adapter.EndUpdate();
    QCOMPARE(reset.count(), 0); // the outer bracket is still open
    rooms.Delete(0);
    adapter.EndUpdate();

    // Then the grid is reset exactly once, to the final count
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    // A hundred added, three deleted: 97.
    QCOMPARE(adapter.rowCount(), 97);

    // A bracket without changes resets nothing; an unmatched end is harmless.
    adapter.BeginUpdate();
    adapter.EndUpdate();
    // A second EndUpdate with no bracket open must neither reset nor throw.
    adapter.EndUpdate();
    QCOMPARE(reset.count(), 1);
}

void TstRecords::listChangedPerRecordOutsideBracket()
{
    TSysUserList users;
    TSysUserDataSource adapter(users);
    QSignalSpy reset(&adapter, &QAbstractItemModel::modelReset);
    for (int i = 0; i < 3; ++i)
        users.Add(NamedUser(QString::number(i)));
    // Outside a bracket each added record resets the grid once.
    QCOMPARE(reset.count(), 3);

    reset.clear();
    users.Clear();
    // Clear on three records resets three times, once per slot, matching its three change calls.
    QCOMPARE(reset.count(), 3);
    users.Clear();
    // Clearing an empty list resets nothing.
    QCOMPARE(reset.count(), 3);
}

void TstRecords::adapterDestroyedBeforeList()
{
    // The calling order of every form: the adapter goes first, the list after.
    auto users = std::make_unique<TSysUserList>();
    users->Add(NamedUser(QStringLiteral("a")));
    {
        TSysUserDataSource adapter(*users);
        // Making the adapter fills the list's change slot.
        QVERIFY(users->OnListChange);
        users->Add(NamedUser(QStringLiteral("b")));
        QCOMPARE(adapter.rowCount(), 2);
    }
    // The adapter's destructor empties the slot, so later changes call nothing.
    QVERIFY(!users->OnListChange); // the slot no longer points at the freed adapter
    users->Add(NamedUser(QStringLiteral("c")));
    users->Delete(0);
    // The list is freed after its adapter, with no slot left to call.
    users.reset(); // Clear on destruction calls nothing
}

void TstRecords::adapterOutlivingItsList()
{
    // An adapter parented to a form outlives the form's member list: the
    // members are destroyed before QObject deletes its children.
    auto users = std::make_unique<TSysUserList>();
    users->Add(NamedUser(QStringLiteral("a")));
    auto adapter = std::make_unique<TSysUserDataSource>(*users);
    // The list goes first, as a form's member list does.
    users.reset();
    // An adapter whose list is gone counts no rows.
    QCOMPARE(adapter->RowCount(), 0);
    // Asking for a cell of the gone list gives no value.
    QVERIFY(!adapter->data(adapter->index(0, 0)).isValid());
    adapter.reset(); // must not touch the freed list
}

// ---------------------------------------------------------------- money and lines

namespace {
// Room/guest lines as {rate, adults, children}; service lines as {rate, quantity, total}.
using TLineValues = QList<QList<double>>;
} // namespace

void TstRecords::totals_data()
{
    // Nights go to ComputeSubtotal; discount, tax and paid go to ComputeBalance afterwards.
    QTest::addColumn<int>("nights");
    QTest::addColumn<TLineValues>("rooms");
    QTest::addColumn<TLineValues>("services");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("tax");
    QTest::addColumn<double>("paid");
    // RoomNum is the number of room lines, and AdultNum and ChildNum are the sums over those
    // lines.
    QTest::addColumn<QList<int>>("counts"); // RoomNum, AdultNum, ChildNum
    QTest::addColumn<double>("roomTotal");
    QTest::addColumn<double>("serviceTotal");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("finalTotal");
    QTest::addColumn<double>("balance");

    // (50 + 70) x 3 = 360 for the rooms, 30 for the service, 390 in all; 390 - 40 + 19.5 = 369.5,
    // and 369.5 - 100 paid leaves 269.5.
    QTest::newRow("rates 50 and 70 for 3 nights, 2 x 15 service, discount 40, tax 19.5, paid 100")
        << 3 << TLineValues{{50, 2, 0}, {70, 1, 1}} << TLineValues{{15, 2, 30}} << 40.0 << 19.5 << 100.0
        << QList<int>{2, 3, 1} << 360.0 << 30.0 << 390.0 << 369.5 << 269.5;
    // No lines leave every amount and count at 0, whatever was there before.
    QTest::newRow("no lines") << 1 << TLineValues{} << TLineValues{} << 0.0 << 0.0 << 0.0 << QList<int>{0, 0, 0}
                              << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // With zero nights the room adds 0, although it still counts as a room with one adult; the
    // service still counts 12.
    QTest::newRow("one chart cell: no nights, the room adds nothing")
        << 0 << TLineValues{{80, 1, 0}} << TLineValues{{12, 1, 12}} << 0.0 << 0.0 << 0.0 << QList<int>{1, 1, 0}
        << 0.0 << 12.0 << 12.0 << 12.0 << 12.0;
    QTest::newRow("a service line counts its stored total, not rate x quantity")
        << 1 << TLineValues{} << TLineValues{{10, 3, 25}} << 0.0 << 0.0 << 0.0 << QList<int>{0, 0, 0} << 0.0
        << 25.0 << 25.0 << 25.0 << 25.0;
    // 100 x 2 = 200; 200 - (-10) + (-5) = 205, and 205 - (-20) = 225: negative inputs are used as
    // given.
    QTest::newRow("negative discount, tax and payment are kept")
        << 2 << TLineValues{{100, 2, 0}} << TLineValues{} << -10.0 << -5.0 << -20.0 << QList<int>{1, 2, 0}
        << 200.0 << 0.0 << 200.0 << 205.0 << 225.0;
    // 50 - 80 = -30 as final total, and -30 - 10 = -40 as balance; nothing is held at zero.
    QTest::newRow("discount above the subtotal and overpaid: negative amounts")
        << 1 << TLineValues{{50, 1, 0}} << TLineValues{} << 80.0 << 0.0 << 10.0 << QList<int>{1, 1, 0} << 50.0
        << 0.0 << 50.0 << -30.0 << -40.0;
    // 33.333 x 3 = 99.999, plus 0.005 is 100.004, minus 0.001 is 100.003, minus 50 is 50.003;
    // QTEST compares doubles loosely, so none of this is rounded to cents.
    QTest::newRow("no amount is rounded")
        << 3 << TLineValues{{33.333, 1, 0}} << TLineValues{{0.005, 1, 0.005}} << 0.001 << 0.0 << 50.0
        << QList<int>{1, 1, 0} << 99.999 << 0.005 << 100.004 << 100.003 << 50.003;
}

void TstRecords::totals()
{
    QFETCH(int, nights);
    QFETCH(TLineValues, rooms);
    QFETCH(TLineValues, services);
    QFETCH(double, discount);
    QFETCH(double, tax);
    QFETCH(double, paid);
    QFETCH(QList<int>, counts);

    TReservationRoomGuestList roomLines;
    for (const QList<double>& values : rooms) {
        auto line = std::make_unique<TReservationRoomGuest>();
        line->SetRate(values[0]);
        // Counts come in as doubles in the data and are cast to int here.
        line->SetAdultNum(static_cast<int>(values[1]));
        line->SetChildNum(static_cast<int>(values[2]));
        roomLines.Add(std::move(line));
    }
    TReservationServiceList serviceLines;
    for (const QList<double>& values : services) {
        auto line = std::make_unique<TReservationService>();
        line->SetRate(values[0]);
        line->SetQuantity(static_cast<int>(values[1]));
        // The stored total is set apart from Rate and Quantity, so the data can make them
        // disagree.
        line->SetTotal(values[2]);
        serviceLines.Add(std::move(line));
    }
    // Values of an earlier computation are replaced, never added to.
    TReservation r;
    // Every value later computed starts at 7, so a result added to the old value instead of
    // replacing it would show.
    r.SetRoomNum(7);
    r.SetAdultNum(7);
    r.SetChildNum(7);
    r.SetRoomTotal(7);
    r.SetServiceTotal(7);
    r.SetBalance(7);

    // Sets DayNum, the three counts, RoomTotal, ServiceTotal and Total from the nights and both
    // lists.
    ComputeSubtotal(r, nights, roomLines, serviceLines);
    QCOMPARE(r.DayNum(), nights);
    QCOMPARE((QList<int>{r.RoomNum(), r.AdultNum(), r.ChildNum()}), counts);
    QTEST(r.RoomTotal(), "roomTotal");
    QTEST(r.ServiceTotal(), "serviceTotal");
    QTEST(r.Total(), "total");

    r.SetDiscount(discount);
    r.SetTax(tax);
    r.SetPaid(paid);
    // Works out FinalTotal and Balance from Total, Discount, Tax and Paid as they stand after the
    // subtotal.
    ComputeBalance(r);
    QTEST(r.FinalTotal(), "finalTotal");
    QTEST(r.Balance(), "balance");
    // The inputs stay as entered.
    QCOMPARE(r.Discount(), discount);
    QCOMPARE(r.Tax(), tax);
    QCOMPARE(r.Paid(), paid);
}

// The room picker's choice lands on a line through SetLineRoom; the chart
// makes its lines from its rows through the same factory: both carry the
// room's ID, name, type and current rate.
void TstRecords::pickerAndChartPutTheSameRoomOnALine()
{
    // The phone is set on the room only; the lines compared below carry no phone.
    TRoom room;
    room.SetID(QStringLiteral("{ROOM-1}"));
    room.SetName(QStringLiteral("101"));
    room.SetRoomTypeID(QStringLiteral("{TYPE-1}"));
    room.SetRoomType(QStringLiteral("Double"));
    room.SetRate(85.5);
    room.SetPhone(QStringLiteral("20"));
    // The chart row holds the same ID, name, type and rate as the room.
    TRoomSearch row;
    row.SetID(room.ID());
    row.SetName(room.Name());
    row.SetRoomTypeID(room.RoomTypeID());
    row.SetRoomType(room.RoomType());
    row.SetRate(room.Rate());

    // The five fields both paths must agree on, with the rate as text so the whole line compares
    // as one list.
    const auto roomOf = [](const TReservationRoomGuest& line) {
        return QStringList{line.RoomID(), line.Room(), line.RoomTypeID(), line.RoomType(),
                           QString::number(line.Rate())};
    };
    const QStringList expected{QStringLiteral("{ROOM-1}"), QStringLiteral("101"), QStringLiteral("{TYPE-1}"),
                               QStringLiteral("Double"), QStringLiteral("85.5")};

    // A new line from the chart gets the guest name passed in, one adult and no children.
    const auto fromChart = NewRoomGuestLine(RoomOfChartRow(row), QStringLiteral("No Name"));
    QCOMPARE(roomOf(*fromChart), expected);
    QCOMPARE(fromChart->GuestName(), QStringLiteral("No Name"));
    QCOMPARE(fromChart->AdultNum(), 1);
    QCOMPARE(fromChart->ChildNum(), 0);

    // Picking another room for a line keeps its guest and counts.
    TReservationRoomGuest picked;
    picked.SetID(QStringLiteral("{LINE-1}"));
    picked.SetGuestName(QStringLiteral("Ann"));
    picked.SetAdultNum(2);
    // The line's old rate 10 must give way to the room's 85.5.
    picked.SetRate(10);
    // Replaces the room fields and the rate; the line's ID, guest and adult count stay as they
    // were.
    SetLineRoom(picked, room);
    QCOMPARE(roomOf(picked), expected);
    QCOMPARE(picked.ID(), QStringLiteral("{LINE-1}"));
    QCOMPARE(picked.GuestName(), QStringLiteral("Ann"));
    QCOMPARE(picked.AdultNum(), 2);
}

// Runs without a GUI application; the adapters are used only as item models here.
QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
