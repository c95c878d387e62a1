// kavrel-startup-bench: the program's own start-up, timed. It goes the way
// the program does (application object, formats, session, login dialog, main
// window), logs in as Admin with the empty password the moment the login
// dialog is painted, and stops once the occupancy chart, the first section,
// is painted. With --chart-days it then sets the chart's period to that many
// days, searches, and waits for that chart to be painted too.
//
//   kavrel-startup-bench DATABASE [--chart-days N] [--chart-from YYYY-MM-DD]
//                        [--json FILE --label NAME]
//   kavrel-startup-bench --server HOST:PORT/DATABASE [--chart-days N]
//
// DATABASE is a database file, or a folder whose Config.ini names one. The
// peak memory printed is the process's maximum resident set size, the figure
// /usr/bin/time -v shows. --json adds the figures under "startup" to a
// results file kavrel-bench wrote, replacing an earlier entry of the label.

#include "core/PathUtils.h"
#include "data/ConnectionSettings.h"
#include "data/FrameManager.h"
#include "reservations/RoomSearchSectionFrm.h"
#include "shell/Application.h"
#include "shell/MainFrm.h"
#include "shell/SectionCatalog.h"
#include "shell/Startup.h"
#include "widgets/AppGlobals.h"
#include "widgets/DateEdit.h"
#include "widgets/DialogUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/TapeChart.h"

#include <QCommandLineParser>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTreeView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Milliseconds since the process was started (the kernel's start time, in
// clock ticks since boot: 10 ms steps), so that loading the libraries counts.
double MsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Field 22; the command name (field 2) is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startTicks = fields.at(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Told of every paint of the application, it moves the run on: the login
// dialog's first paint logs in, the chart's first paint after the login (and
// after the period change, with --chart-days) is the end of a figure.
class TStartupWatch
{
public:
    int ChartDays = 0;   // 0: stop at the first chart
    QDate ChartFrom;     // null: the period's own start (today)
    TMainForm* MainForm = nullptr;
    QElapsedTimer Clock; // since main()

    double LoginShownSinceStart = -1; // process start to the login dialog painted
    double LoginShownMs = -1;         // main() to the login dialog painted
    double LoginOkMs = -1;            // main() to OK clicked
    double ChartPaintedMs = -1;       // main() to the first chart painted
    double SearchMs = -1;             // main() to the longer period's search clicked
    double LongChartPaintedMs = -1;   // main() to that chart painted
    int ChartRooms = 0, ChartColumns = 0, LongChartColumns = 0;
    // Scrolling the longer chart a page across and down at a time, each
    // scroll with its whole repaint: the median and the slowest.
    double ScrollMedianMs = -1, ScrollMaxMs = -1;
    bool Failed = false;

    // After a widget has handled its paint event: the moment it is painted.
    void Painted(QWidget* widget)
    {
        if (LoginShownMs < 0 && widget->window()->objectName() == QLatin1String("LoginForm")) {
            LoginShownMs = Clock.nsecsElapsed() / 1e6;
            LoginShownSinceStart = MsSinceProcessStart();
            QDialog* dialog = qobject_cast<QDialog*>(widget->window());
            QTimer::singleShot(0, dialog, [this, dialog] { LogIn(*dialog); });
            return;
        }
        TRoomSearchSectionForm* section = ChartSection();
        if (!section || widget != section->Grid()->View()->viewport())
            return;
        if (ChartPaintedMs < 0) {
            ChartPaintedMs = Clock.nsecsElapsed() / 1e6;
            ChartRooms = section->Grid()->RecordCount();
            ChartColumns = VisibleDayColumns(*section);
            QTimer::singleShot(0, section, [this, section] {
                if (ChartDays > 0)
                    SearchLongerPeriod(*section);
                else
                    Finish();
            });
        } else if (SearchMs >= 0 && LongChartPaintedMs < 0) {
            LongChartPaintedMs = Clock.nsecsElapsed() / 1e6;
            LongChartColumns = VisibleDayColumns(*section);
            QTimer::singleShot(0, section, [this, section] {
                MeasureScrolls(*section);
                Finish();
            });
        }
    }

private:
    TRoomSearchSectionForm* ChartSection() const
    {
        return MainForm ? dynamic_cast<TRoomSearchSectionForm*>(MainForm->Section(ESection::RoomSearch)) : nullptr;
    }

    static int VisibleDayColumns(const TRoomSearchSectionForm& section)
    {
        int count = 0;
        const QList<TGridColumn*> columns = section.Grid()->Columns();
        for (qsizetype k = 1; k < columns.size(); ++k)
            count += columns[k]->Visible() ? 1 : 0;
        return count;
    }

    // What a user does: Admin, the empty password, OK.
    void LogIn(QDialog& dialog)
    {
        auto* users = dialog.findChild<QComboBox*>(QStringLiteral("cbbUserName"));
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
        if (!users || !password || !ok || users->findText(QStringLiteral("Admin")) < 0) {
            std::fprintf(stderr, "kavrel-startup-bench: no Admin in the login dialog\n");
            Failed = true;
            dialog.reject();
            return;
        }
        users->setCurrentIndex(users->findText(QStringLiteral("Admin")));
        password->clear();
        LoginOkMs = Clock.nsecsElapsed() / 1e6;
        ok->click();
    }

    // The period inputs as a user sets them, then Search.
    void SearchLongerPeriod(TRoomSearchSectionForm& section)
    {
        auto* from = section.findChild<TDateEdit*>(QStringLiteral("edtFrom"));
        auto* to = section.findChild<TDateEdit*>(QStringLiteral("edtTo"));
        auto* search = section.findChild<QPushButton*>(QStringLiteral("btnSearch"));
        if (!from || !to || !search) {
            std::fprintf(stderr, "kavrel-startup-bench: no period inputs in the room search section\n");
            Failed = true;
            Finish();
            return;
        }
        if (ChartFrom.isValid())
            from->setDate(ChartFrom);
        to->setDate(from->date().addDays(ChartDays - 1));
        SearchMs = Clock.nsecsElapsed() / 1e6;
        search->click();
    }

    // A page to the right (and back to the start at the end) and a page down
    // (and back to the top), repainted at once: what the reader waits for.
    void MeasureScrolls(TRoomSearchSectionForm& section)
    {
        QTreeView* view = section.Grid()->View();
        QScrollBar* across = view->horizontalScrollBar();
        QScrollBar* down = view->verticalScrollBar();
        std::vector<double> times;
        QElapsedTimer watch;
        for (int i = 0; i < 40; ++i) {
            watch.start();
            across->setValue(across->value() >= across->maximum() ? 0 : across->value() + across->pageStep());
            down->setValue(down->value() >= down->maximum() ? 0 : down->value() + down->pageStep());
            view->viewport()->repaint();
            section.Chart()->FrozenView()->viewport()->repaint();
            view->header()->viewport()->repaint();
            times.push_back(watch.nsecsElapsed() / 1e6);
        }
        std::sort(times.begin(), times.end());
        ScrollMedianMs = times[times.size() / 2];
        ScrollMaxMs = times.back();
    }

    void Finish()
    {
        if (MainForm)
            MainForm->close(); // the program's own tear-down; the exit question is answered Yes
        QCoreApplication::quit();
    }
};

// Peak resident memory of the process so far, in megabytes.
double PeakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void AddToResults(const QString& fileName, const QJsonObject& entry)
{
    QJsonObject root;
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray kept;
    for (const QJsonValue& old : root.value(QStringLiteral("startup")).toArray()) {
        if (old.toObject().value(QStringLiteral("label")) != entry.value(QStringLiteral("label")))
            kept.append(old);
    }
    kept.append(entry);
    root.insert(QStringLiteral("startup"), kept);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "kavrel-startup-bench: cannot write %s\n", qPrintable(fileName));
        return;
    }
    file.write(QJsonDocument(root).toJson());
}

// The program's application object, which also tells the watch of each
// paint once the widget has done it.
class TBenchApplication : public TKavrelApplication
{
public:
    TBenchApplication(int& argc, char** argv, TStartupWatch& watch) : TKavrelApplication(argc, argv), m_watch(watch) {}

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool paint = event->type() == QEvent::Paint && receiver->isWidgetType();
        const bool result = TKavrelApplication::notify(receiver, event);
        if (paint && m_watching)
            m_watch.Painted(static_cast<QWidget*>(receiver));
        return result;
    }

    void StopWatching() { m_watching = false; }

private:
    TStartupWatch& m_watch;
    bool m_watching = true;
};

bool ResolveDatabase(const QString& argument, TConnectionSettings* settings)
{
    const QFileInfo info(argument);
    if (info.isDir()) {
        const QString folder = WithTrailingSeparator(info.absoluteFilePath());
        *settings = TConnectionSettings::ForSqliteFile(folder +
                                                       ReadDatabaseFileName(folder + QStringLiteral("Config.ini")));
    } else {
        *settings = TConnectionSettings::ForSqliteFile(info.absoluteFilePath());
    }
    return QFileInfo::exists(settings->DatabaseFile);
}

// The database as the results name it: no folder, no server address, which
// say where the run happened rather than what it measured.
QString DatabaseLabel(const TConnectionSettings& connection)
{
    if (connection.Engine == TConnectionSettings::EEngine::PostgreSQL)
        return connection.Database + QStringLiteral(" on PostgreSQL");
    return QFileInfo(connection.DatabaseFile).fileName();
}

} // namespace

int main(int argc, char* argv[])
{
    TStartupWatch watch;
    watch.Clock.start();
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (noDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's size and state are kept in the user's settings: keep the
    // real ones out of the run, and start each run as the first one does.
    QTemporaryDir settingsHome;
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());

    // As RunKavrel, less the single-instance guard (a running copy of the
    // program must not stop the benchmark).
    TBenchApplication app(argc, argv, watch);
    QApplication::setOrganizationName(QStringLiteral("Tamrix"));
    QApplication::setApplicationName(QStringLiteral("Kavrel"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the program's start-up, login and first chart."));
    parser.addHelpOption();
    const QCommandLineOption chartDays(QStringLiteral("chart-days"),
                                       QStringLiteral("After the first chart, search a chart of N days."),
                                       QStringLiteral("N"));
    const QCommandLineOption chartFrom(QStringLiteral("chart-from"),
                                       QStringLiteral("First day of that chart (default: the period's own, today)."),
                                       QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("A PostgreSQL database instead (user from PGUSER)."),
                                    QStringLiteral("HOST:PORT/DATABASE"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Add the figures to this results file."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption label(QStringLiteral("label"), QStringLiteral("Name of the figures in that file."),
                                   QStringLiteral("NAME"), QStringLiteral("startup"));
    parser.addOptions({chartDays, chartFrom, server, json, label});
    parser.addPositionalArgument(QStringLiteral("DATABASE"),
                                 QStringLiteral("Database file, or the folder of its Config.ini."));
    parser.process(app);

    TConnectionSettings connection;
    QString configFolder;
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(server)) {
        if (!TConnectionSettings::ParseServer(parser.value(server), &connection)) {
            std::fprintf(stderr, "kavrel-startup-bench: '%s' is not HOST:PORT/DATABASE\n",
                         qPrintable(parser.value(server)));
            return 2;
        }
        configFolder = settingsHome.path();
    } else {
        if (positional.size() != 1)
            parser.showHelp(2);
        if (!ResolveDatabase(positional.first(), &connection)) {
            std::fprintf(stderr, "kavrel-startup-bench: no database at %s\n", qPrintable(connection.DatabaseFile));
            return 2;
        }
        configFolder = QFileInfo(connection.DatabaseFile).absolutePath();
    }
    watch.ChartDays = parser.value(chartDays).toInt();
    if (parser.isSet(chartFrom)) {
        watch.ChartFrom = QDate::fromString(parser.value(chartFrom), Qt::ISODate);
        if (!watch.ChartFrom.isValid()) {
            std::fprintf(stderr, "kavrel-startup-bench: '%s' is not a date\n", qPrintable(parser.value(chartFrom)));
            return 2;
        }
    }

    // Any message box would wait for a person: the exit question is answered
    // Yes, anything else is reported and ends the run as failed.
    SetMessageHook([&watch](const TMessage& message) {
        if (message.Kind == EMessageKind::Question)
            return true;
        std::fprintf(stderr, "kavrel-startup-bench: message: %s\n", qPrintable(message.Text));
        watch.Failed = true;
        return true;
    });

    ApplyProcessFormats();
    int result = 0;
    {
        TSession session({connection, configFolder + QStringLiteral("/Config.ini"), ProgramSections()});
        if (session.Start() != TSession::EResult::LoggedIn) {
            std::fprintf(stderr, "kavrel-startup-bench: not logged in\n");
            return 1;
        }
        watch.MainForm = session.MainForm();
        session.MainForm()->Open();
        QTimer::singleShot(60000, &app, [&watch] {
            std::fprintf(stderr, "kavrel-startup-bench: no chart painted within a minute\n");
            watch.Failed = true;
            QCoreApplication::quit();
        });
        app.exec();
        watch.MainForm = nullptr;
        app.StopWatching();
        result = watch.Failed || watch.ChartPaintedMs < 0 ? 1 : 0;
    }

    const double mainAtMs = watch.LoginShownSinceStart - watch.LoginShownMs; // process start to main()
    const double toLogin = watch.LoginShownSinceStart;
    const double toChart = watch.ChartPaintedMs - watch.LoginOkMs;
    const double longChart = watch.LongChartPaintedMs - watch.SearchMs;
    const double peak = PeakRssMb();
    std::printf("database:                               %s\n", qPrintable(connection.Describe()));
    std::printf("process start -> main()                 %8.1f ms (10 ms steps)\n", mainAtMs);
    std::printf("process start -> login dialog painted   %8.1f ms (10 ms steps)\n", toLogin);
    std::printf("main()        -> login dialog painted   %8.1f ms\n", watch.LoginShownMs);
    std::printf("login OK      -> chart painted          %8.1f ms (%d rooms x %d days)\n", toChart, watch.ChartRooms,
                watch.ChartColumns);
    if (watch.ChartDays > 0) {
        std::printf("search %3d days -> chart painted        %8.1f ms (%d days shown)\n", watch.ChartDays, longChart,
                    watch.LongChartColumns);
        if (watch.LongChartColumns != watch.ChartDays)
            result = 1;
        std::printf("scroll a page + repaint (median / max)  %8.1f / %.1f ms\n", watch.ScrollMedianMs,
                    watch.ScrollMaxMs);
    }
    std::printf("peak memory (maximum resident set size) %8.1f MB\n", peak);
    if (result == 0 && parser.isSet(json)) {
        QJsonObject entry{{QStringLiteral("label"), parser.value(label)},
                          {QStringLiteral("database"), DatabaseLabel(connection)},
                          {QStringLiteral("start_to_login_ms"), toLogin},
                          {QStringLiteral("login_to_chart_ms"), toChart},
                          {QStringLiteral("chart_rooms"), watch.ChartRooms},
                          {QStringLiteral("chart_days"), watch.ChartColumns},
                          {QStringLiteral("peak_rss_mb"), peak}};
        if (watch.ChartDays > 0) {
            entry.insert(QStringLiteral("long_chart_days"), watch.LongChartColumns);
            entry.insert(QStringLiteral("search_to_long_chart_ms"), longChart);
            entry.insert(QStringLiteral("scroll_repaint_median_ms"), watch.ScrollMedianMs);
            entry.insert(QStringLiteral("scroll_repaint_max_ms"), watch.ScrollMaxMs);
        }
        AddToResults(parser.value(json), entry);
    }
    return result;
}
