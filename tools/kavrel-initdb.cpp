// kavrel-initdb: creates a new, empty reservation database (or one with a
// small demo hotel) in a folder. It never overwrites an existing database.

#include "core/DatabaseError.h"
#include "core/PathUtils.h"
#include "data/ConnectionSettings.h"
#include "data/DatabaseCreator.h"
#include "data/FrameManager.h"
#include "data/MainDataModule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <sys/stat.h>

int main(int argc, char* argv[])
{
    // The database holds card numbers and password hashes: whatever this run
    // makes (the folder, the file, the engine's side files) starts readable by
    // its owner only; the creation then opens the file to a shared folder's
    // group where the folder asks for it.
    ::umask(0077);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavrel-initdb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates the reservation database in FOLDER (by default the program's database folder)."));
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Add a small demo hotel."));
    const QCommandLineOption where(QStringLiteral("where"),
                                   QStringLiteral("Print the database file the program opens, and stop."));
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("Create the tables on a PostgreSQL server instead (the database must "
                                                   "exist; user and password as the client library takes them: "
                                                   "PGUSER, PGPASSWORD, ~/.pgpass)."),
                                    QStringLiteral("HOST:PORT/DATABASE"));
    parser.addOption(demo);
    parser.addOption(where);
    parser.addOption(server);
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Folder of the new database."),
                                 QStringLiteral("[FOLDER]"));
    parser.process(app);

    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1 || (parser.isSet(server) && !folders.isEmpty()))
        parser.showHelp(2);
    const QString folder = folders.isEmpty() ? GetDatabaseFolder()
                                             : WithTrailingSeparator(QDir(folders.first()).absolutePath());
    const QString file = folder + ReadDatabaseFileName(folder + QStringLiteral("Config.ini"));

    if (parser.isSet(where)) {
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(file)));
        return 0;
    }

    TConnectionSettings settings = TConnectionSettings::ForSqliteFile(file);
    if (parser.isSet(server) && !TConnectionSettings::ParseServer(parser.value(server), &settings)) {
        std::fprintf(stderr, "kavrel-initdb: '%s' is not HOST:PORT/DATABASE\n", qPrintable(parser.value(server)));
        return 2;
    }
    try {
        CreateDatabase(settings);
        if (parser.isSet(demo)) {
            TMainDataModule dataModule(settings);
            TFrameManager manager(dataModule);
            // The demo's bookings are logged as made by the system user, who
            // owns the new database (its password is still the empty one).
            manager.Login(kSystemUserID, QString());
            AddDemoHotel(manager);
        }
    } catch (const EDatabaseError& error) {
        std::fprintf(stderr, "kavrel-initdb: %s\n", qPrintable(error.Message()));
        return 1;
    }
    std::printf("Created %s%s\n", qPrintable(settings.Describe()),
                parser.isSet(demo) ? " with the demo hotel" : "");
    return 0;
}
