// Opens the database that a folder's Config.ini names, through the program's
// own connection code, and reads and writes it: "rooms N" and "count N" on
// stdout and exit 0, or the error on stderr and exit 1.

#include "core/DatabaseError.h"
#include "data/ConnectionSettings.h"
#include "data/FrameManager.h"
#include "data/MainDataModule.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavrel_server_check FOLDER\n");
        return 2;
    }
    try {
        const TConnectionSettings settings = TConnectionSettings::UseDatabaseFolder(QString::fromLocal8Bit(argv[1]));
        TMainDataModule dataModule(settings);
        TFrameManager manager(dataModule);
        QSqlQuery rooms = manager.OpenQuery(QStringLiteral("Select count(*) From Room"));
        std::printf("rooms %d\n", rooms.next() ? rooms.value(0).toInt() : -1);
        std::printf("count %d\n", manager.IncNameCount(QStringLiteral("server-check")));
    } catch (const EDatabaseError& error) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(error.Message()), qPrintable(error.Detail()));
        return 1;
    }
    return 0;
}
