// Times the data manager's heavy operations on synthetic hotels, each against
// a baseline measured in the same run, the reservations grid filled with a
// year, and the export of large grids; prints a table of medians and ratios
// and writes them to a JSON file.

#include "core/Clock.h"
#include "core/DatabaseError.h"
#include "core/PeriodGrain.h"
#include "core/tmStr.h"
#include "data/ConnectionSettings.h"
#include "data/DatabaseCreator.h"
#include "data/FrameManager.h"
#include "data/MainDataModule.h"
#include "HotelGenerator.h"
#include "RawPostgres.h"
#include "RawSqlite.h"
#include "reservations/ReservationSectionFrm.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DateEdit.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridExportWriters.h"
#include "widgets/ResourceManagerClasses.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One figure of the table and of the JSON: the spread of the timed runs in milliseconds and the
// figure it is compared with. Baseline holds another result's Name for the same hotel and engine,
// and main matches it by exact text, so both names must agree to the letter.
struct TResult
{
    QString Hotel;
    QString Engine;
    QString Name;
    double Min = 0, Median = 0, Max = 0; // milliseconds
    QString Baseline;                     // name of the result this one is compared with
    int Rows = 0;                         // rows read, shown or written, where that is the point
    bool Commits = false;                 // waits for the engine's durable commit
};

// Every figure in the order it was timed. Time and TimeInTurns push onto it, so a reference
// returned by Time stays valid only until the next figure is added; callers set Rows, Baseline or
// Commits right away.
std::vector<TResult> g_results;
// Per engine, the settings that decide what a commit waits for.
QJsonObject g_durability;
// Timed runs per figure; main keeps it at least 1. The warm-up run comes on top.
int g_runs = 5;
QString g_only; // --only: time just the operations whose names hold this text
bool g_savesOnly = false; // --saves: only the editor's saves

// Runs `work` g_runs times (after one warm-up run); `reset` runs untimed after each.
TResult& Time(const QString& hotel, const QString& engine, const QString& name, const std::function<void()>& work,
              const std::function<void()>& reset = {})
{
    std::vector<double> times;
    // An operation left out by --only is not run at all: runs becomes -1, the loop never starts,
    // and the single 0 pushed here makes min, median and max all 0.
    const int runs = g_only.isEmpty() || name.contains(g_only) ? g_runs : -1;
    if (runs < 0)
        times.push_back(0.0);
    // Run 0 is the warm-up and is not kept. With g_runs 5 the work runs six times, five times are
    // sorted and the median is index 5 / 2 = 2, the third; with 4 it is also index 2, the upper of
    // the two middle times.
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        // nsecsElapsed keeps fractions of a millisecond, which matter for the short reads.
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (run > 0)
            times.push_back(ms);
        // reset also follows the warm-up, so every timed run starts from the state the first run
        // found.
        if (reset)
            reset();
    }
    std::sort(times.begin(), times.end());
    // Baseline, Rows and Commits start empty; callers fill them through the returned reference.
    TResult result{hotel, engine, name, times.front(), times[times.size() / 2], times.back(), QString(), 0};
    g_results.push_back(result);
    std::printf("  %-44s %10.2f ms\n", qPrintable(name), result.Median);
    std::fflush(stdout);
    return g_results.back();
}

// Two ways of one operation timed in turns, run by run, so that what the
// machine does meanwhile weighs on both alike; the second is shown against
// the first. `reset` runs untimed after each run of either.
void TimeInTurns(const QString& hotel, const QString& engine, const QString& name, const std::function<void()>& work,
                 const QString& otherName, const std::function<void()>& other, const std::function<void()>& reset)
{
    std::vector<double> times[2];
    // Run 0 warms up both ways and is dropped; after it each run times work and then other, so
    // with g_runs 5 each way has five samples taken side by side.
    for (int run = 0; run <= g_runs; ++run) {
        for (int way = 0; way < 2; ++way) {
            QElapsedTimer timer;
            timer.start();
            (way == 0 ? work : other)();
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            if (run > 0)
                times[way].push_back(ms);
            // After every run of either way, warm-up included, so neither way sees what the other
            // wrote.
            reset();
        }
    }
    for (int way = 0; way < 2; ++way) {
        std::sort(times[way].begin(), times[way].end());
        const std::vector<double>& t = times[way];
        // The second way gets the first way's name as Baseline, so main's ratio is first over
        // second: 12 ms with the log against 10 ms without shows 1.20.
        g_results.push_back({hotel, engine, way == 0 ? name : otherName, t.front(), t[t.size() / 2], t.back(),
                             way == 0 ? QString() : name, 0});
        std::printf("  %-44s %10.2f ms\n", qPrintable(g_results.back().Name), g_results.back().Median);
    }
    std::fflush(stdout);
}

// The day as tmStr writes it with midnight appended, the form the raw statements bind for their
// time bounds.
QString Sql(const QDate& day)
{
    return tmStr::DateToSqlText(day) + QStringLiteral(" 00:00:00");
}

// The chart as first described: one statement for the rooms, then one per
// day carrying every room ID. Kept here only as the baseline. The room
// condition is written "RoomID In (...)" rather than a chain of "Or": SQLite
// refuses a chain of 1,000 terms (expression tree too deep).
void PerDayChart(TFrameManager& m, TRoomSearchList& list, const QDate& first, const QDate& last)
{
    list.Clear();
    // The rooms come first, in name order; their IDs fill the room condition of every per-day
    // statement.
    QSqlQuery rooms = m.OpenQuery(QStringLiteral("Select * From Room Where IsDelete = 0 Order By Name"));
    QString condition;
    QVariantList ids;
    while (rooms.next()) {
        auto row = std::make_unique<TRoomSearch>();
        row->SetID(rooms.value(QStringLiteral("ID")).toString());
        row->SetName(rooms.value(QStringLiteral("Name")).toString());
        // One placeholder per room, in the same order as ids, so 1,000 rooms bind 1,000 values on
        // every day.
        condition += ids.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        ids << row->ID();
        list.Add(std::move(row));
    }
    rooms.finish();
    // With no rooms the per-day statement carries no room condition at all.
    if (!condition.isEmpty())
        condition = QStringLiteral("And RoomID In (") + condition + QStringLiteral(") ");
    // Both ends count: first equal to last gives one day, and a week starting today minus 6 gives
    // 7.
    const int days = static_cast<int>(first.daysTo(last)) + 1;
    for (int i = 0; i < days; ++i) {
        // The day's timestamp binds the BookTime placeholder, which comes before the room
        // placeholders in the statement text; the room IDs follow it.
        QVariantList values{m.DataModule().Dialect().DateTimeValue(QDateTime(first.addDays(i), QTime(0, 0)))};
        values += ids;
        QSqlQuery nights = m.OpenQuery(
            QStringLiteral("Select GuestName, RoomID From RoomOccupation Where IsDelete = 0 And BookTime = ? ") +
                condition,
            values);
        while (nights.next()) {
            const QString roomId = nights.value(1).toString();
            // A linear search of the rooms for every night read, part of what this baseline costs.
            for (int r = 0; r < list.Count(); ++r) {
                if (list.Items(r)->ID() == roomId) {
                    list.Items(r)->GuestNames() << nights.value(0).toString();
                    break;
                }
            }
        }
        // Pads every room that had no night that day, so after day i each room holds i + 1 guest
        // names, the free nights as empty strings.
        for (int r = 0; r < list.Count(); ++r) {
            if (list.Items(r)->GuestNames().size() < i + 1)
                list.Items(r)->GuestNames() << QString();
        }
    }
}

// Three free rooms for three nights far ahead, two services: the editor's OK.
void EditorSave(TFrameManager& m, const TRoomList& rooms, const TServiceList& services, QString* savedId)
{
    // Five hundred days ahead lies far past the generated bookings, which end sixty days from
    // today, so the first three rooms are free on those nights.
    const QDate checkIn = ClockToday().addDays(500);
    TReservation r;
    r.SetCode(QStringLiteral("BENCH"));
    r.SetStatus(StatusConfirmed);
    r.SetCheckInDate(tmStr::DateToSqlText(checkIn));
    r.SetCheckOutDate(tmStr::DateToSqlText(checkIn.addDays(3)));
    r.SetBookTime(tmStr::DateToSqlText(ClockToday()));
    r.SetDayNum(3);
    r.SetRoomNum(3);
    TReservationRoomGuestList lines;
    // Takes the first three rooms and, below, the first two services; the hotel must hold at least
    // that many.
    for (int i = 0; i < 3; ++i) {
        lines.Add(NewRoomGuestLine(*rooms.Items(i), QStringLiteral("Bench guest")));
    }
    TReservationServiceList serviceLines;
    for (int i = 0; i < 2; ++i) {
        serviceLines.Add(NewServiceLine(*services.Items(i), 1, r.CheckInDate()));
    }
    // The save fills r's ID, handed back so the reset between runs can delete this stay.
    m.SaveReservationWithLines(r, lines, serviceLines);
    *savedId = r.ID();
}

// The editor opened on a stored stay, given one night more or less and
// another last name: what its OK then saves.
struct TEditedStay
{
    TReservation Reservation;
    TReservationRoomGuestList Lines;
    TReservationServiceList Services;
    // Counts the opens; its parity picks the stay's length.
    int Edits = 0;

    void Open(TFrameManager& m, const QString& id)
    {
        // Reloads header, room lines and service lines from the store on every open, so each timed
        // save starts from what the previous one stored.
        m.GetReservation(Reservation, id);
        m.GetReservationRoomGuests(Lines, id);
        m.GetReservationServices(Services, id);
        const QDate checkIn = tmStr::SqlTextToDateTime(Reservation.CheckInDate()).date();
        ++Edits;
        // The first open gives four nights, the second three, then four again, so each save
        // changes the check-out against the stored row.
        Reservation.SetCheckOutDate(tmStr::DateToSqlText(checkIn.addDays(Edits % 2 == 0 ? 3 : 4)));
        // A new last name every time, so the stored row always differs from the one being saved.
        Reservation.SetLastName(QStringLiteral("Edited %1").arg(Edits));
    }
};

// The same reads and writes by hand: look up, insert header, replace lines
// and occupation, replace service lines, in one transaction.
void RawEditorSave(TRawFloor& raw, bool sqlite, const TRoomList& rooms, const TServiceList& services)
{
    const QDate checkIn = ClockToday().addDays(500);
    // A fixed ID, so RawEditorCleanup finds these rows after every run.
    const std::string id = "{RAW-BENCH}";
    // Begin Immediate takes SQLite's write lock at once instead of at the first write; the server
    // has no such form.
    raw.Exec(sqlite ? "Begin Immediate" : "Begin");
    // After cleanup this matches no row; it stands for the editor's lookup of an existing header
    // and costs only the search.
    raw.Query("Update Reservation Set Code = ? Where IsDelete = 0 And ID = ?", {"RAW", id});
    // The five bound header values in the order of the first five placeholders: ID, code, status,
    // check-in and check-out.
    std::vector<std::string> header{id, "RAW", "1", Sql(checkIn).toStdString(), Sql(checkIn.addDays(3)).toStdString()};
    raw.Query("Insert Into Reservation(ID, Code, Status, CheckInDate, CheckOutDate, DayNum, RoomNum, AdultNum, ChildNum, "
              "HasCar, GuestTitle, FirstName, MiddleName, LastName, CompanyName, HouseNo, Address1, Address2, City, "
              "Country, PostCode, Phone, Email, PayMethodID, PayMethod, NameOnCard, CardNo, SecurityCode, ExpireYear, "
              "ExpireMonth, ReferNo, RoomTotal, ServiceTotal, Total, Discount, Tax, FinalTotal, Paid, Balance, "
              "InvoiceNo, SpecialDetails, BookTime, UpdateTime, IsDelete) Values(?, ?, ?, ?, ?, 3, 3, 0, 0, 0, '', '', "
              "'', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', 0, 0, '', 0, 0, 0, 0, 0, 0, 0, 0, '', "
              "'', '2026-01-01 00:00:00', '2026-01-01 00:00:00', 0)",
              header);
    // Old room lines and nights are deleted before the new ones are written, even for a new stay.
    raw.Query("Delete From ReservationRoomGuest Where ReservationID = ?", {id});
    raw.Query("Delete From RoomOccupation Where ReservationID = ?", {id});
    // Per room one update, one line insert and three night inserts: fifteen statements for three
    // rooms, twenty-four in the whole transaction.
    for (int i = 0; i < 3; ++i) {
        const TRoom* room = rooms.Items(i);
        // Line IDs append the room's index to the header ID, so they are the same on every run.
        const std::string lineId = id + std::to_string(i);
        raw.Query("Update ReservationRoomGuest Set GuestName = ? Where IsDelete = 0 And ID = ?", {"Raw", lineId});
        raw.Query("Insert Into ReservationRoomGuest(ID, ReservationID, RoomID, Room, RoomTypeID, RoomType, GuestName, "
                  "Phone, Email, AdultNum, ChildNum, Rate, UpdateTime, IsDelete) Values(?, ?, ?, ?, ?, ?, 'Raw', '', "
                  "'', 0, 0, 0, Null, 0)",
                  {lineId, id, room->ID().toStdString(), room->Name().toStdString(), room->RoomTypeID().toStdString(),
                   room->RoomType().toStdString()});
        for (int night = 0; night < 3; ++night)
            raw.Query("Insert Into RoomOccupation(RoomID, BookTime, ReservationID, GuestName, Rate, IsDelete) "
                      "Values(?, ?, ?, 'Raw', 0, 0)",
                      {room->ID().toStdString(), Sql(checkIn.addDays(night)).toStdString(), id});
    }
    raw.Query("Delete From ReservationService Where ReservationID = ?", {id});
    for (int i = 0; i < 2; ++i) {
        const std::string lineId = id + "S" + std::to_string(i);
        raw.Query("Update ReservationService Set Quantity = 1 Where IsDelete = 0 And ID = ?", {lineId});
        raw.Query("Insert Into ReservationService(ID, ReservationID, ServiceID, Service, Rate, Quantity, Total, "
                  "ServiceTime, UpdateTime, IsDelete) Values(?, ?, ?, ?, 0, 1, 0, ?, Null, 0)",
                  {lineId, id, services.Items(i)->ID().toStdString(), services.Items(i)->Name().toStdString(),
                   Sql(checkIn).toStdString()});
    }
    // The commit is inside the timed work, so the figure includes what the engine waits for to
    // make it durable.
    raw.Exec("Commit");
}

void RawEditorCleanup(TRawFloor& raw)
{
    // Four deletes in one script; both floors' Exec run several statements separated by semicolons
    // in turn. Run as the untimed reset, so every timed run writes these IDs afresh.
    raw.Exec("Delete From Reservation Where ID = '{RAW-BENCH}'; "
             "Delete From ReservationRoomGuest Where ReservationID = '{RAW-BENCH}'; "
             "Delete From RoomOccupation Where ReservationID = '{RAW-BENCH}'; "
             "Delete From ReservationService Where ReservationID = '{RAW-BENCH}'");
}

// The session objects the sections reach, as the main window sets them up:
// the data manager logged in as the system user, and the money formats and
// column widths of a Config.ini of the benchmark's own.
class TBenchSession
{
public:
    // m_dataModule is built from the settings before the body creates the managers that use it.
    TBenchSession(const TConnectionSettings& settings, const QString& configFile)
        : m_dataModule(settings)
    {
        FrameManager = std::make_unique<TFrameManager>(m_dataModule);
        // Logged in as the system user with an empty password before any section reads.
        FrameManager->Login(kSystemUserID, QString());
        ResourceManager = std::make_unique<TResourceManager>(configFile);
        ConfigManager = std::make_unique<TConfigManager>(configFile);
    }
    // FrameManager, ResourceManager and ConfigManager are not members of this class; they are
    // released here in the reverse order of creation, while m_dataModule, destroyed after this
    // body, is still alive.
    ~TBenchSession()
    {
        ConfigManager.reset();
        ResourceManager.reset();
        FrameManager.reset();
    }
    TBenchSession(const TBenchSession&) = delete;
    TBenchSession& operator=(const TBenchSession&) = delete;

    TFrameManager& Manager() { return *FrameManager; }
    TMainDataModule& DataModule() { return m_dataModule; }

private:
    TMainDataModule m_dataModule;
};

// The floor's reads (the rooms, then the nights of the range as stored)
// through Qt SQL: every value taken as text, as the floor takes it, then
// dropped. Between the floor and this lies the driver; between this and the
// chart, the statuses and the placing of each night.
void QtSqlChartRead(TMainDataModule& dataModule, const QDate& first, const QDate& last)
{
    const TSqlDialect& dialect = dataModule.Dialect();
    qint64 sum = 0;
    QSqlQuery rooms = dataModule.NewQuery();
    // The same two statements as the floor's read, the range bound through the dialect.
    dataModule.RunSelect(rooms, QStringLiteral("Select ID, Name, RoomTypeID, RoomType, Rate From Room "
                                               "Where IsDelete = 0 Order By Name"));
    // Each value is turned into a string and measured, so the driver's conversion is paid as the
    // floor pays it.
    while (rooms.next())
        sum += rooms.value(0).toString().size() + rooms.value(1).toString().size() +
               rooms.value(2).toString().size() + rooms.value(3).toString().size() +
               static_cast<qint64>(rooms.value(4).toDouble());
    QSqlQuery nights = dataModule.NewQuery();
    // Half-open range: nights from first up to, but not including, the day after last.
    dataModule.RunSelect(nights,
                         QStringLiteral("Select RoomID, BookTime, GuestName, ReservationID From RoomOccupation "
                                        "Where IsDelete = 0 And BookTime >= ? And BookTime < ?"),
                         {dialect.DateTimeValue(QDateTime(first, QTime(0, 0))),
                          dialect.DateTimeValue(QDateTime(last.addDays(1), QTime(0, 0)))});
    while (nights.next())
        sum += nights.value(0).toString().size() + nights.value(1).toString().size() +
               nights.value(2).toString().size() + nights.value(3).toString().size();
    if (sum < 0)
        std::puts(""); // keeps the reads from being optimised away
}

// The editor's saves: a new stay and a change of a stored one, each timed in
// turns with the same save without the change log (the log's cost).
void TimeSaves(const QString& hotel, const QString& engine, TFrameManager& m, TRawFloor* raw, bool sqlite)
{
    TRoomList allRooms;
    // Every room and service, read once outside the timing.
    m.GetRooms(allRooms, QString());
    TServiceList services;
    m.GetServices(services, QString());
    QString savedId;
    const QString editorSave = QStringLiteral("Editor save: 3 rooms x 3 nights + 2 services");
    // Wraps work so the change log is set for that run only and is switched back on afterwards,
    // whichever way ran.
    const auto withLog = [&m](bool on, const std::function<void()>& work) {
        return [&m, on, work] {
            m.SetChangeLogEnabled(on);
            work();
            m.SetChangeLogEnabled(true);
        };
    };
    const auto newStay = [&] { EditorSave(m, allRooms, services, &savedId); };
    // The reset deletes the stay each save created, so every run of either way inserts a fresh
    // one.
    TimeInTurns(hotel, engine, editorSave, withLog(true, newStay),
                QStringLiteral("  baseline: the same save without the change log"), withLog(false, newStay),
                [&] { m.DeleteReservation(savedId); });
    // The two figures just pushed, with and without the log, both wait on a commit.
    for (size_t i = g_results.size() - 2; i < g_results.size(); ++i)
        g_results[i].Commits = true;
    if (raw) {
        // Timed on its own rather than in turns; its Baseline is the editor's save, so the ratio
        // is the editor's median over the floor's.
        Time(hotel, engine, QStringLiteral("  floor: the same writes by hand"),
             [&] { RawEditorSave(*raw, sqlite, allRooms, services); }, [&] { RawEditorCleanup(*raw); });
        g_results.back().Baseline = editorSave;
        g_results.back().Commits = true;
    }
    // A stored stay changed: the log reads the stored rows and compares.
    EditorSave(m, allRooms, services, &savedId);
    TEditedStay edited;
    // The first open shapes the first edit; the reset reopens after every run, reloading what was
    // saved.
    edited.Open(m, savedId);
    const auto change = [&] { m.SaveReservationWithLines(edited.Reservation, edited.Lines, edited.Services); };
    TimeInTurns(hotel, engine, QStringLiteral("Editor save of a change: 1 night, last name"), withLog(true, change),
                QStringLiteral("  baseline: the same without the change log"), withLog(false, change),
                [&] { edited.Open(m, savedId); });
    // Removes the edited stay so the hotel holds only its generated bookings.
    m.DeleteReservation(savedId);
}

// The reservations section as the program builds it, shown on a screen-sized
// window with the period set to the past year: the data manager's read, the
// grid's fill (rows, footer and group summaries) and the paint of the rows on view.
void TimeReservationSection(const QString& hotel, const QString& engine, const QDate& today)
{
    // Built as the program builds sections and sized like a screen, so the paint covers as many
    // rows as a real window shows.
    std::unique_ptr<TReservationSectionForm> section = TSectionBaseForm::Create<TReservationSectionForm>();
    section->resize(1280, 800);
    section->show();
    // The period is set on the section's date editors, found by object name.
    section->findChild<TDateEdit*>(QStringLiteral("edtFrom"))->setDate(today.addYears(-1));
    section->findChild<TDateEdit*>(QStringLiteral("edtTo"))->setDate(today);
    // Lets the show and the date changes be processed before the first timed run.
    QCoreApplication::processEvents();
    TDataGrid* grid = section->Grid();
    TResult& result = Time(hotel, engine, QStringLiteral("Reservations section: a year into the grid"), [&] {
        section->RefreshSection();
        // repaint paints at once, so the paint of the visible rows falls inside the timing.
        grid->View()->viewport()->repaint();
    });
    // The record count left by the last run.
    result.Rows = grid->RecordCount();
    std::printf("  %-44s %10d rows\n", "", result.Rows);
    // Shown against the read alone: what the grid adds to it.
    for (TResult& r : g_results) {
        // Makes this figure the baseline of the year's read timed earlier in RunSuite, so that
        // row's ratio is section over read: what the grid adds. The read must already have been
        // timed for the name to match.
        if (r.Hotel == hotel && r.Engine == engine && r.Name == QLatin1String("GetReservations 1 year"))
            r.Baseline = g_results.back().Name;
    }
}

// Exports of the reservations grid (the section's own grid, columns and
// summaries) holding 10,000 and 100,000 rows, to each file format: the
// snapshot the export dialog takes and the writer's streaming. The rows are
// the hotel's real reservations, repeated when it has fewer.
void TimeExports(const QString& hotel, const QString& folder)
{
    std::printf("\nExport of the reservations grid (rows from %s)\n", qPrintable(hotel));
    TReservationList all;
    // FrameManager is the one set up by the TBenchSession main creates around this call; every
    // date from the first to the last is read.
    FrameManager->GetReservations(all, QDate(1900, 1, 1), QDate(2999, 12, 31));
    // An empty hotel gives no export figures.
    if (all.Count() == 0)
        return;
    std::unique_ptr<TReservationSectionForm> section = TSectionBaseForm::Create<TReservationSectionForm>();
    TDataGrid* grid = section->Grid();
    TReservationList rows;
    // The section's grid keeps its columns and summaries but shows this list instead of the
    // section's own data.
    TReservationDataSource source(rows);
    grid->SetDataSource(&source);

    using TWriter = bool (*)(const TGridSnapshot&, const QString&, const TExportProgress&);
    struct TFormat { const char* Extension; TWriter Write; };
    const TFormat formats[] = {{"xls", &WriteExcelFile}, {"html", &WriteHtmlFile}, {"txt", &WriteTextFile}};
    for (const int count : {10000, 100000}) {
        // The refill sits between BeginUpdate and EndUpdate, outside the timing.
        grid->BeginUpdate();
        rows.Clear();
        for (int i = 0; i < count; ++i) {
            auto row = std::make_unique<TReservation>();
            // Rows cycle through the hotel's reservations: with 4,000 of them, 10,000 rows hold
            // each two or three times.
            row->CopyFrom(*all.Items(i % all.Count()));
            rows.Add(std::move(row));
        }
        grid->EndUpdate();
        for (const TFormat& format : formats) {
            const QString file = folder + QStringLiteral("/export.") + QLatin1String(format.Extension);
            // English grouping gives names such as "Export 10,000 rows to .xls", which the
            // baseline pass below rewrites by text.
            const QString name = QStringLiteral("Export %1 rows to .%2")
                                     .arg(QLocale(QLocale::English).toString(count), QLatin1String(format.Extension));
            TResult& result = Time(QStringLiteral("-"), QStringLiteral("-"), name, [&] {
                // Each timed run takes a new snapshot and writes the file over; a false from the
                // writer throws and ends the whole benchmark in main.
                if (!format.Write(grid->Snapshot(), file, {}))
                    throw std::runtime_error("export cancelled");
            });
            result.Rows = count;
            std::printf("  %-44s %10lld bytes\n", "", static_cast<long long>(QFileInfo(file).size()));
        }
    }
    // The 10,000-row figure is the baseline of the 100,000-row one: linear growth shows a ratio near 10.
    for (TResult& r : g_results) {
        // The 10,000-row figure gets the 100,000-row name as Baseline, so its ratio is 100,000-row
        // median over 10,000-row median; hotel and engine "-" match each other.
        if (r.Hotel == QLatin1String("-") && r.Rows == 10000)
            r.Baseline = QString(r.Name).replace(QStringLiteral("10,000"), QStringLiteral("100,000"));
    }
    // Detached first: the source and its rows are destroyed before the section and its grid, which
    // would otherwise keep a pointer to a destroyed source.
    grid->SetDataSource(nullptr);
}

// What a commit waits for on this connection: SQLite's journal and sync
// level, the server's fsync and commit settings (a throw-away server started
// without them flatters every write figure).
void RecordDurability(TFrameManager& m, const QString& engine)
{
    const bool sqlite = engine == QLatin1String("SQLite");
    // SQLite reports its journal mode and sync level; the server reports fsync, synchronous_commit
    // and full_page_writes.
    const QStringList statements = sqlite ? QStringList{QStringLiteral("PRAGMA journal_mode"),
                                                        QStringLiteral("PRAGMA synchronous")}
                                          : QStringList{QStringLiteral("Show fsync"),
                                                        QStringLiteral("Show synchronous_commit"),
                                                        QStringLiteral("Show full_page_writes")};
    QJsonObject settings;
    for (const QString& statement : statements) {
        QSqlQuery query = m.OpenQuery(statement);
        const QString value = query.next() ? query.value(0).toString() : QString();
        // Keyed by the text after the first space, such as "journal_mode" or "fsync"; a statement
        // returning no row stores an empty value.
        settings.insert(statement.section(QLatin1Char(' '), 1), value);
        std::printf("  %-44s %s\n", qPrintable(statement), qPrintable(value));
    }
    // Stored per engine, so a later suite on the same engine replaces the earlier entry.
    g_durability.insert(engine, settings);
}

// The statistics report's four statements written by hand through the
// sqlite3 C API, each result stepped through as text: months summed per room
// and period (the periods bound as a Values list), days per night and room
// type; services and guests coming and going per day. The floor of
// GetStatisticsReport on the embedded engine.
void RawStatistics(TRawSqlite& raw, EPeriodGrain grain, const QDate& first, const QDate& last,
                   std::vector<std::string>& cells)
{
    const std::string from = Sql(first).toStdString();
    // The range is half-open, up to midnight of the day after last.
    const std::string to = Sql(last.addDays(1)).toStdString();
    const std::string cancel = std::to_string(StatusCancel);
    const std::string noShow = std::to_string(StatusNoShow);
    // Void stays: reservations whose live row is cancelled, and deleted rows whose ID has no live
    // row with another status. Their nights in range are counted again with a minus sign and added
    // by Union All, so they come off the totals.
    const std::string voidNights =
        "From (Select V.ID From Reservation V Where V.IsDelete = 0 And V.Status = ? And V.CheckOutDate > ? "
        "And V.CheckInDate < ? Union Select V.ID From Reservation V Where V.IsDelete <> 0 And V.CheckOutDate > ? "
        "And V.CheckInDate < ? And Not Exists (Select 1 From Reservation L Where L.ID = V.ID And L.IsDelete = 0 "
        "And L.Status <> ?)) Void Cross Join RoomOccupation O Cross Join Room R ";
    const std::string voidWhere = "Where O.ReservationID = Void.ID And R.ID = O.RoomID And R.IsDelete = 0 "
                                  "And O.IsDelete = 0 And O.BookTime >= ? And O.BookTime < ? ";
    // The eight values in the order of voidNights' six placeholders and then voidWhere's two.
    const std::vector<std::string> voidValues = {cancel, from, to, from, to, cancel, from, to};

    // Rooms per type, the first rows of cells.
    raw.Query("Select RoomTypeID, Count(*), Max(RoomType) From Room Where IsDelete = 0 Group By RoomTypeID", {}, &cells);
    if (grain == EPeriodGrain::Month) {
        std::string periods;
        std::vector<std::string> values;
        int no = 0;
        // One K row per period, from day to the next grain start, capped at the day after last so
        // the final period ends with the range.
        for (QDate day = first; day <= last;) {
            const QDate next = std::min(NextGrainStart(day, grain), last.addDays(1));
            periods += no == 0 ? "(?, ?, ?)" : ", (?, ?, ?)";
            // Three values per period (number, first, next), pushed before the void values because
            // the Values list comes first in the statement text.
            values.insert(values.end(), {std::to_string(no++), Sql(day).toStdString(), Sql(next).toStdString()});
            day = next;
        }
        values.insert(values.end(), voidValues.begin(), voidValues.end());
        // Each room's nights and Total(O.Rate) per period come from correlated subqueries, so
        // every period is paired with every live room; the void nights per period and room type
        // follow with negative signs.
        raw.Query(("With K(No, First, Next) As (Values " + periods +
                   ") Select P.No, P.RoomTypeID, Sum(P.Nights), Sum(P.Revenue) From (Select K.No, R.RoomTypeID, "
                   "(Select Count(*) From RoomOccupation O Where O.RoomID = R.ID And O.BookTime >= K.First "
                   "And O.BookTime < K.Next And O.IsDelete = 0) As Nights, (Select Total(O.Rate) From RoomOccupation O "
                   "Where O.RoomID = R.ID And O.BookTime >= K.First And O.BookTime < K.Next And O.IsDelete = 0) "
                   "As Revenue From K Cross Join Room R Where R.IsDelete = 0) P Group By P.No, P.RoomTypeID "
                   "Union All Select K.No, R.RoomTypeID, -Count(*), -Sum(O.Rate) " +
                   voidNights + "Cross Join K " + voidWhere +
                   "And O.BookTime >= K.First And O.BookTime < K.Next Group By K.No, R.RoomTypeID")
                      .c_str(),
                  values, &cells);
    } else {
        // By day: the range first, then the void values, matching the placeholders in order;
        // substr keeps the date part of BookTime as the day's key.
        std::vector<std::string> values = {from, to};
        values.insert(values.end(), voidValues.begin(), voidValues.end());
        raw.Query(("Select substr(O.BookTime, 1, 10), R.RoomTypeID, Count(*), Sum(O.Rate) From Room R "
                   "Cross Join RoomOccupation O Where O.RoomID = R.ID And R.IsDelete = 0 And O.IsDelete = 0 "
                   "And O.BookTime >= ? And O.BookTime < ? Group By O.BookTime, R.RoomTypeID Union All "
                   "Select substr(O.BookTime, 1, 10), R.RoomTypeID, -Count(*), -Sum(O.Rate) " +
                   voidNights + voidWhere + "Group By O.BookTime, R.RoomTypeID")
                      .c_str(),
                  values, &cells);
    }
    // Service totals per day of ServiceTime.
    raw.Query("Select substr(ServiceTime, 1, 10), Sum(Total) From ReservationService Where IsDelete = 0 "
              "And ServiceTime >= ? And ServiceTime < ? Group By 1",
              {from, to}, &cells);
    // Arrivals and departures per day, cancelled and no-show stays left out; each half fills its
    // own count column and puts 0 in the other.
    raw.Query("Select substr(CheckInDate, 1, 10), Count(*), 0 From Reservation Where CheckInDate >= ? "
              "And CheckInDate < ? And IsDelete = 0 And Status <> ? And Status <> ? Group By CheckInDate Union All "
              "Select substr(CheckOutDate, 1, 10), 0, Count(*) From Reservation Where CheckOutDate >= ? "
              "And CheckOutDate < ? And IsDelete = 0 And Status <> ? And Status <> ? Group By CheckOutDate",
              {from, to, cancel, noShow, from, to, cancel, noShow}, &cells);
}

// The statistics report over the past year by day and by month, against the floor.
void TimeStatistics(const QString& hotel, const QString& engine, TFrameManager& m, TRawSqlite* raw, const QDate& today)
{
    // The day after a year ago through today: 365 or 366 days.
    const QDate first = today.addYears(-1).addDays(1);
    TReportList report;
    for (const auto& [name, grain] : {std::pair{"day", EPeriodGrain::Day}, std::pair{"month", EPeriodGrain::Month}}) {
        const QString mine = QStringLiteral("Statistics 1 year by %1").arg(QLatin1String(name));
        TResult& ours = Time(hotel, engine, mine, [&] { m.GetStatisticsReport(report, grain, first, today); });
        ours.Rows = report.Count();
        // raw is null on the server, where only the data manager's report is timed.
        if (!raw)
            continue;
        std::vector<std::string> cells;
        Time(hotel, engine, QStringLiteral("  floor: raw statistics statements, by %1").arg(QLatin1String(name)), [&] {
            cells.clear();
            RawStatistics(*raw, grain, first, today, cells);
        });
        // The floor's ratio is the data manager's median over the raw statements' median.
        g_results.back().Baseline = mine;
    }
}

// The front desk's statements: the day's three lists, finding a booking by
// part of a name, a code and phone digits (every reservation read), the
// guest history of a stay and a month of the change log.
void TimeFrontDesk(const QString& hotel, const QString& engine, TFrameManager& m, const QDate& today)
{
    TReservationList list;
    // All three lists in one timed run; only the last one is left in list.
    Time(hotel, engine, QStringLiteral("Front desk: arrivals, departures, in house"), [&] {
        for (auto which : {TFrameManager::EDeskList::Arrivals, TFrameManager::EDeskList::Departures,
                           TFrameManager::EDeskList::InHouse})
            m.GetDeskList(list, which, today);
    });
    // Rows record how many reservations the last run of each search found.
    for (const auto& [what, text] : {std::pair{"part of a name", "uest 4711"}, std::pair{"a code", "B0012345"},
                                     std::pair{"phone digits", "55 501"}}) {
        Time(hotel, engine, QStringLiteral("Find a booking by %1").arg(QLatin1String(what)),
             [&] { m.FindReservations(list, QLatin1String(text)); })
            .Rows = list.Count();
    }
    // An untimed search picks the stay for the history figure; with no match that figure is left
    // out.
    m.FindReservations(list, QStringLiteral("B0012345"));
    if (list.Count() > 0) {
        // Copied because list is refilled by GetGuestHistory during the timing.
        const TReservation stay = *list.Items(0);
        Time(hotel, engine, QStringLiteral("Guest history of a stay"), [&] { m.GetGuestHistory(list, stay); })
            .Rows = list.Count();
    }
    TReservationChangeList changes;
    Time(hotel, engine, QStringLiteral("Change log of a month"),
         [&] { m.GetChangeLog(changes, today.addMonths(-1), today); })
        .Rows = changes.Count();
}

void RunSuite(const QString& hotel, const TConnectionSettings& settings, const QString& configFile)
{
    const bool sqlite = settings.Engine == TConnectionSettings::EEngine::SQLite;
    const QString engine = sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    std::printf("\n%s on %s (%s)\n", qPrintable(hotel), qPrintable(engine), qPrintable(settings.Describe()));
    // One session per suite: the data manager and the objects the sections reach are set up for
    // this hotel and engine and torn down on return.
    TBenchSession session(settings, configFile);
    TFrameManager& m = session.Manager();
    // Recorded before any timing, so the JSON shows what each commit in this suite waited for.
    RecordDurability(m, engine);
    std::unique_ptr<TRawFloor> raw;
    // The floor opens its own connection to the same database; for the server a port of 0 and any
    // empty value are left to libpq's defaults.
    if (sqlite)
        raw = std::make_unique<TRawSqlite>(settings.DatabaseFile.toStdString());
    else
        raw = std::make_unique<TRawPostgres>(std::vector<std::pair<std::string, std::string>>{
            {"host", settings.Host.toStdString()},
            {"port", settings.Port > 0 ? std::to_string(settings.Port) : std::string()},
            {"dbname", settings.Database.toStdString()},
            {"user", settings.User.toStdString()},
            {"password", settings.Password.toStdString()}});
    // --saves times only the saves, skipping every read.
    if (g_savesOnly) {
        TimeSaves(hotel, engine, m, raw.get(), sqlite);
        return;
    }

    const QDate today = ClockToday();
    TRoomSearchList chart;
    struct TRange { const char* Name; QDate First; };
    // Each range ends today inclusive: today minus 6 gives 7 days; the month and the year start
    // one day after the same day a month or a year back.
    const TRange ranges[] = {{"7 days", today.addDays(-6)}, {"1 month", today.addMonths(-1).addDays(1)},
                             {"1 year", today.addYears(-1).addDays(1)}};
    for (const TRange& range : ranges) {
        Time(hotel, engine, QStringLiteral("GetRoomSearch %1").arg(QLatin1String(range.Name)),
             [&] { m.GetRoomSearch(chart, range.First, today); });
        // Captured before the baselines push more figures; each of them points back to this one.
        const QString mine = g_results.back().Name;
        Time(hotel, engine, QStringLiteral("  baseline: one statement per day, %1").arg(QLatin1String(range.Name)),
             [&] { PerDayChart(m, chart, range.First, today); });
        g_results.back().Baseline = mine; // shown as baseline / ours
        // What Qt's driver costs on its own: the floor's rows stepped through.
        Time(hotel, engine, QStringLiteral("  reference: the floor's read through Qt SQL, %1").arg(QLatin1String(range.Name)),
             [&] { QtSqlChartRead(session.DataModule(), range.First, today); });
        g_results.back().Baseline = mine;
        if (raw) {
            std::vector<std::string> cells;
            Time(hotel, engine, QStringLiteral("  floor: raw read through the engine's C library, %1").arg(QLatin1String(range.Name)), [&] {
                cells.clear();
                raw->Query("Select ID, Name, RoomTypeID, RoomType, Rate From Room Where IsDelete = 0 Order By Name", {},
                           &cells);
                // Half-open, up to the day after today, the same bounds as QtSqlChartRead.
                raw->Query("Select RoomID, BookTime, GuestName, ReservationID From RoomOccupation Where IsDelete = 0 "
                           "And BookTime >= ? And BookTime < ?",
                           {Sql(range.First).toStdString(), Sql(today.addDays(1)).toStdString()}, &cells);
            });
            g_results.back().Baseline = mine;
        }
    }

    TRoomList rooms;
    // A month ahead lies within the generated bookings, which run sixty days past today, so some
    // rooms are taken.
    const QDate stay = today.addMonths(1);
    Time(hotel, engine, QStringLiteral("GetRooms for a 3-night stay next month"),
         [&] { m.GetRooms(rooms, QString(), QString(), stay, stay.addDays(3)); });
    if (raw) {
        const QString mine = g_results.back().Name;
        std::vector<std::string> cells;
        Time(hotel, engine, QStringLiteral("  floor: raw free-room query"), [&] {
            cells.clear();
            raw->Query("Select * From Room Where IsDelete = 0 And ID Not In (Select RoomID From RoomOccupation "
                       "Where BookTime >= ? And BookTime < ? And ReservationID <> '')",
                       {Sql(stay).toStdString(), Sql(stay.addDays(3)).toStdString()}, &cells);
        });
        g_results.back().Baseline = mine;
    }

    TReservationList reservations;
    Time(hotel, engine, QStringLiteral("GetReservations 1 month"),
         [&] { m.GetReservations(reservations, today.addMonths(-1), today); });
    // Must be timed before TimeReservationSection, which finds this figure by name to make the
    // section its baseline.
    Time(hotel, engine, QStringLiteral("GetReservations 1 year"),
         [&] { m.GetReservations(reservations, today.addYears(-1), today); });
    if (raw) {
        const QString mine = g_results.back().Name;
        std::vector<std::string> cells;
        Time(hotel, engine, QStringLiteral("  floor: raw reservations of a year"), [&] {
            cells.clear();
            // Between includes both ends, so the year ends at the last second of today.
            raw->Query("Select * From Reservation Where IsDelete = 0 And (BookTime Between ? And ?)",
                       {Sql(today.addYears(-1)).toStdString(), (tmStr::DateToSqlText(today) + " 23:59:59").toStdString()},
                       &cells);
        });
        g_results.back().Baseline = mine;
    }
    TimeReservationSection(hotel, engine, today);

    TReportList report;
    Time(hotel, engine, QStringLiteral("Service report 1 year"),
         [&] { m.GetServiceReservationReport(report, today.addYears(-1), today); });
    if (raw) {
        const QString mine = g_results.back().Name;
        std::vector<std::string> cells;
        Time(hotel, engine, QStringLiteral("  floor: raw service report"), [&] {
            cells.clear();
            raw->Query("Select S.Name, S.ServiceType, RS.SumQuantity, RS.SumTotal From (Select ServiceID, "
                       "Sum(Quantity) As SumQuantity, Sum(Total) As SumTotal From ReservationService Where IsDelete = 0 "
                       "And ServiceTime Between ? And ? Group By ServiceID) RS, Service S Where S.ID = RS.ServiceID "
                       "Order By RS.SumTotal Desc",
                       {Sql(today.addYears(-1)).toStdString(), (tmStr::DateToSqlText(today) + " 23:59:59").toStdString()},
                       &cells);
        });
        g_results.back().Baseline = mine;
    }
    Time(hotel, engine, QStringLiteral("Lead time report 1 year"), [&] {
        m.GetLeadTimeReport(report, QStringLiteral("Reservation.BookTime"), today.addYears(-1), today);
    });
    if (raw) {
        const QString mine = g_results.back().Name;
        std::vector<std::string> cells;
        Time(hotel, engine, QStringLiteral("  floor: raw lead time report"), [&] {
            cells.clear();
            // The best statement we could write by hand: count per pair of
            // times from the covering index, day differences per pair.
            raw->Query(sqlite ? "Select Cast(julianday(date(CheckInDate)) - julianday(date(BookTime)) As Integer), "
                                "Sum(N) From (Select BookTime, CheckInDate, Count(*) As N From Reservation Where "
                                "BookTime Between ? And ? And IsDelete = 0 And Status <> ? Group By BookTime, "
                                "CheckInDate) Pairs Group By 1 Order By 2 Desc"
                              : "Select Cast(CheckInDate As Date) - Cast(BookTime As Date), Sum(N) From (Select "
                                "BookTime, CheckInDate, Count(*) As N From Reservation Where BookTime Between ? "
                                "And ? And IsDelete = 0 And Status <> ? Group By BookTime, CheckInDate) Pairs "
                                "Group By 1 Order By 2 Desc",
                       {Sql(today.addYears(-1)).toStdString(), (tmStr::DateToSqlText(today) + " 23:59:59").toStdString(),
                        std::to_string(StatusCancel)},
                       &cells);
        });
        g_results.back().Baseline = mine;
    }

    // dynamic_cast gives null for the server's floor, which has no raw statistics.
    TimeStatistics(hotel, engine, m, dynamic_cast<TRawSqlite*>(raw.get()), today);
    TimeFrontDesk(hotel, engine, m, today);
    TimeSaves(hotel, engine, m, raw.get(), sqlite);
    // A hundred calls in one timed run, marked as waiting on commits.
    Time(hotel, engine, QStringLiteral("IncNameCount x100"), [&] {
        for (int i = 0; i < 100; ++i)
            m.IncNameCount(QStringLiteral("Bench"));
    });
    g_results.back().Commits = true;
}

// Loads a hotel already generated into an embedded database onto a server
// database with the schema and nothing else: every table in one transaction,
// many rows to a statement. Generating the large hotel through the data
// manager's save paths takes far longer on a server, where every statement is
// a round trip; the copy holds the same rows, which the data manager then reads.
void CopyHotel(const TConnectionSettings& from, const TConnectionSettings& to)
{
    std::printf("Copying %s to %s ...\n", qPrintable(from.Describe()), qPrintable(to.Describe()));
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    // Both sides connect before anything is written; a failed connection throws with its own
    // message.
    TMainDataModule source(from);
    TMainDataModule target(to);
    if (!source.ConnectDatabase())
        throw EDatabaseError(source.LastConnectError());
    if (!target.ConnectDatabase())
        throw EDatabaseError(target.LastConnectError());
    QSqlQuery write = target.NewQuery();
    // One transaction around every table, committed once at the end.
    target.RunCommand(write, target.Dialect().BeginTransactionStatement());
    for (const char* table : {"SysUser", "Lookup", "RoomType", "Room", "Service", "Reservation",
                              "ReservationRoomGuest", "ReservationService", "RoomOccupation", "NameCount",
                              "ReservationChange"}) {
        const QString name = QLatin1String(table);
        target.RunCommand(write, QStringLiteral("Delete From %1").arg(name)); // the first user and lookups
        QSqlQuery read = source.NewQuery();
        // Forward-only, so rows stream from the file instead of being kept for scrolling back.
        read.setForwardOnly(true);
        source.RunSelect(read, QStringLiteral("Select * From %1").arg(name));
        // Column names come from the source's result, so the target must have columns of the same
        // names.
        const QSqlRecord record = read.record();
        QStringList columns;
        for (int c = 0; c < record.count(); ++c)
            columns << record.fieldName(c);
        const QString head = QStringLiteral("Insert Into %1(%2) Values ").arg(name, columns.join(QStringLiteral(", ")));
        // One "(?,?,...)" group per row, a placeholder per column.
        const QString row = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                            QStringLiteral(")");
        // Keeps each statement near 20,000 bound values: a 40-column table sends 500 rows per
        // statement, and a table wider than 20,000 columns still sends one.
        const int batch = std::max(1, 20000 / static_cast<int>(columns.size())); // bound values per statement
        QVariantList values;
        int pending = 0, copied = 0;
        // Sends the pending rows as one multi-row insert with their values in row order, then
        // starts a new batch.
        const auto flush = [&] {
            if (pending == 0)
                return;
            QStringList rows(pending, row);
            target.RunCommand(write, head + rows.join(QLatin1Char(',')), values);
            values.clear();
            pending = 0;
        };
        while (read.next()) {
            for (int c = 0; c < columns.size(); ++c)
                values << read.value(c);
            ++copied;
            if (++pending == batch)
                flush();
        }
        // The last, partial batch; an empty table sends nothing.
        flush();
        std::printf("  %-22s %8d rows\n", table, copied);
    }
    target.RunCommand(write, QStringLiteral("Commit"));
    // Refreshes the planner's statistics after the bulk load, before the suite reads.
    target.RunCommand(write, QStringLiteral("Analyze"));
    std::printf("  in %.1f s\n", timer.elapsed() / 1000.0);
}

// Reservations of every date, as the data manager reads them.
int CountReservations(const TConnectionSettings& settings)
{
    TMainDataModule dataModule(settings);
    TFrameManager manager(dataModule);
    TReservationList all;
    // Every date from the first to the last, so both databases are counted alike.
    manager.GetReservations(all, QDate(1900, 1, 1), QDate(2999, 12, 31));
    return all.Count();
}

// The hotel's database, generated on first use. On a server the hotel comes
// from its embedded copy when that exists (see CopyHotel).
TConnectionSettings PrepareHotel(const THotelShape& shape, const QString& dataDir, const QString& server)
{
    TConnectionSettings settings;
    if (server.isEmpty()) {
        // An existing file of that name is reused as it is, whatever shape made it.
        settings = TConnectionSettings::ForSqliteFile(dataDir + QStringLiteral("/%1.mdb").arg(shape.Name));
        if (QFile::exists(settings.DatabaseFile))
            return settings;
    } else {
        // The server database is named after the hotel in lower case, kavrel_bench_s or
        // kavrel_bench_l.
        TConnectionSettings::ParseServer(server + QStringLiteral("/kavrel_bench_%1").arg(shape.Name.toLower()),
                                         &settings);
        TConnectionSettings admin = settings;
        // The probe and the creation run on the server's postgres database, since the hotel's own
        // may not exist yet.
        admin.Database = QStringLiteral("postgres");
        TMainDataModule adminModule(admin);
        if (!adminModule.ConnectDatabase())
            throw EDatabaseError(adminModule.LastConnectError());
        QSqlQuery probe = adminModule.NewQuery();
        adminModule.RunSelect(probe, QStringLiteral("Select 1 From pg_database Where datname = ?"), {settings.Database});
        const bool exists = probe.next();
        probe.finish();
        if (exists)
            return settings;
        // template0 lets the UTF8 encoding be chosen whatever encoding the server's default
        // template holds.
        adminModule.RunCommand(probe, QStringLiteral("Create Database %1 Encoding 'UTF8' Template template0")
                                          .arg(settings.Database));
        const TConnectionSettings embedded =
            TConnectionSettings::ForSqliteFile(dataDir + QStringLiteral("/%1.mdb").arg(shape.Name));
        // With an embedded copy the rows are copied; without one the code falls through and
        // generates the hotel on the server.
        if (QFile::exists(embedded.DatabaseFile)) {
            try {
                CreateDatabase(settings);
                CopyHotel(embedded, settings);
                const int copied = CountReservations(settings);
                const int original = CountReservations(embedded);
                std::printf("  the data manager reads %d reservations there, %d in the embedded copy\n", copied,
                            original);
                // Both counts go through the data manager, so a difference means rows it reads did
                // not arrive.
                if (copied != original)
                    throw EDatabaseError(QStringLiteral("The copy of %1 is incomplete.").arg(shape.Name));
            } catch (...) {
                // Drops the half-made database so the next run does not find it and take it as
                // ready.
                adminModule.RunCommand(probe, QStringLiteral("Drop Database If Exists %1").arg(settings.Database));
                throw;
            }
            return settings;
        }
    }
    std::printf("Generating %s (%d rooms, %d years) in %s ...\n", qPrintable(shape.Name), shape.Rooms, shape.Years,
                qPrintable(settings.Describe()));
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    // Creates the schema, then the generator writes the hotel through the data manager.
    CreateDatabase(settings);
    TMainDataModule dataModule(settings);
    TFrameManager manager(dataModule);
    const THotelFigures figures = GenerateHotel(manager, shape);
    std::printf("  %d reservations, %d room-nights, %d service lines in %.1f s\n", figures.Reservations,
                figures.RoomNights, figures.ServiceLines, timer.elapsed() / 1000.0);
    return settings;
}

} // namespace

int main(int argc, char* argv[])
{
    // The grid and the sections need a GUI application; without a display
    // they draw off screen, which is all the figures need.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the data manager on synthetic hotels."));
    parser.addHelpOption();
    const QCommandLineOption hotels(QStringLiteral("hotels"), QStringLiteral("S, L or S,L (default S,L)."),
                                    QStringLiteral("LIST"), QStringLiteral("S,L"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Timed runs per figure (default 5)."),
                                  QStringLiteral("N"), QStringLiteral("5"));
    const QCommandLineOption dataDir(QStringLiteral("data"), QStringLiteral("Folder of the generated hotels."),
                                     QStringLiteral("DIR"), QStringLiteral(KAVREL_BENCH_DATA));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("Also run on a PostgreSQL server (user from PGUSER)."),
                                    QStringLiteral("HOST:PORT"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Where to write the results."),
                                  QStringLiteral("FILE"), QStringLiteral(KAVREL_BENCH_RESULTS));
    const QCommandLineOption noExport(QStringLiteral("no-export"), QStringLiteral("Leave out the export figures."));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Time only the operations whose names hold TEXT (the rest show 0)."),
                                  QStringLiteral("TEXT"));
    const QCommandLineOption saves(QStringLiteral("saves"),
                                   QStringLiteral("Only the editor's saves, with and without the change log."));
    parser.addOptions({hotels, runs, dataDir, server, json, noExport, only, saves});
    parser.process(app);
    g_savesOnly = parser.isSet(saves);
    // At least one timed run, even for 0 or text that is not a number.
    g_runs = std::max(1, parser.value(runs).toInt());
    g_only = parser.value(only);
    // The data folder is created if missing, before any hotel file is opened in it.
    QDir().mkpath(parser.value(dataDir));

    std::vector<THotelShape> shapes;
    for (const QString& name : parser.value(hotels).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Fixed shapes and seeds: S is 50 rooms over 10 years, L is 1,000 rooms over 3 years, both
        // at 0.72 occupancy; other names are ignored.
        if (name == QLatin1String("S"))
            shapes.push_back({QStringLiteral("S"), 50, 10, 0.72, 20240501});
        else if (name == QLatin1String("L"))
            shapes.push_back({QStringLiteral("L"), 1000, 3, 0.72, 20240502});
    }

    // Removed with its files when main returns.
    QTemporaryDir scratch; // Config.ini of the sections, exported files
    const QString configFile = scratch.filePath(QStringLiteral("Config.ini"));
    try {
        TConnectionSettings last;
        QString lastName;
        for (const THotelShape& shape : shapes) {
            // Each hotel runs on SQLite first, then on the server when one is given.
            last = PrepareHotel(shape, parser.value(dataDir), QString());
            lastName = shape.Name;
            RunSuite(shape.Name, last, configFile);
            if (parser.isSet(server))
                RunSuite(shape.Name, PrepareHotel(shape, parser.value(dataDir), parser.value(server)), configFile);
        }
        // Exports reuse the last hotel's SQLite database, with a session so the data manager and
        // the section's settings exist.
        if (!lastName.isEmpty() && !parser.isSet(noExport)) {
            TBenchSession session(last, configFile);
            TimeExports(lastName, scratch.path());
        }
    } catch (const std::exception& error) {
        // Any failure ends the run before the table, so no results are printed or written.
        std::fprintf(stderr, "kavrel-bench: %s\n", error.what());
        return 1;
    }

    // The table of medians with the ratio to each figure's baseline.
    std::printf("\n%-6s %-10s %-48s %10s %10s %10s %8s\n", "hotel", "engine", "operation", "min ms", "median ms",
                "max ms", "ratio");
    QJsonArray rows;
    for (const TResult& r : g_results) {
        double ratio = 0;
        if (!r.Baseline.isEmpty()) {
            // Finds the baseline by hotel, engine and exact name; a median of 0 on either side, as
            // for an operation skipped by --only, leaves the ratio 0 and the column blank.
            for (const TResult& b : g_results) {
                if (b.Hotel == r.Hotel && b.Engine == r.Engine && b.Name == r.Baseline && r.Median > 0)
                    ratio = b.Median / r.Median; // ours / baseline
            }
        }
        std::printf("%-6s %-10s %-48s %10.2f %10.2f %10.2f %8s\n", qPrintable(r.Hotel), qPrintable(r.Engine),
                    qPrintable(r.Name), r.Min, r.Median, r.Max,
                    ratio > 0 ? qPrintable(QString::number(ratio, 'f', 2)) : "");
        // trimmed drops the indentation that marks baselines in the printed table.
        rows.append(QJsonObject{{QStringLiteral("hotel"), r.Hotel},
                                {QStringLiteral("engine"), r.Engine},
                                {QStringLiteral("operation"), r.Name.trimmed()},
                                {QStringLiteral("min_ms"), r.Min},
                                {QStringLiteral("median_ms"), r.Median},
                                {QStringLiteral("max_ms"), r.Max},
                                {QStringLiteral("ours_over_baseline"), ratio},
                                {QStringLiteral("rows"), r.Rows},
                                {QStringLiteral("commits"), r.Commits}});
    }
    std::printf("ratio = our median / this baseline's median (below 1: ours is faster)\n");
    QFile out(parser.value(json));
    // If the file cannot be opened, the results are only printed and the exit code stays 0.
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.write(QJsonDocument(QJsonObject{{QStringLiteral("runs"), g_runs},
                                            {QStringLiteral("date"), ClockToday().toString(Qt::ISODate)},
                                            {QStringLiteral("durability"), g_durability},
                                            {QStringLiteral("results"), rows}})
                      .toJson());
        std::printf("Results written to %s\n", qPrintable(parser.value(json)));
    }
    return 0;
}
