#include "core/PathUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kDefaultDatabaseName = QStringLiteral("BDB.mdb");
const QString kAppSubFolder = QStringLiteral("Tamrix/KavrelApp/");

// Set once at start-up, before any path is asked for.
QString& DatabaseFolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

void SetDatabaseFolderOverride(const QString& folder)
{
    DatabaseFolderOverride() = WithTrailingSeparator(folder);
}

QString WithTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder;
    return folder + QLatin1Char('/');
}

QString GetCommonDocumentsFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // A fixed folder, not the first entry of XDG_DATA_DIRS: GNOME, Flatpak
    // and Snap sessions put folders of their own first, and the program, its
    // tools and scripts/run must all find the one database of the machine.
    return QStringLiteral("/usr/local/share/");
#else
    // The first data location that is not the user's own is the machine-wide
    // one (ProgramData on Windows).
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& location : all) {
        if (QDir::cleanPath(location) != QDir::cleanPath(own))
            return WithTrailingSeparator(location);
    }
    return WithTrailingSeparator(own);
#endif
}

QString GetDatabaseFolder()
{
    if (!DatabaseFolderOverride().isEmpty())
        return DatabaseFolderOverride();
    const QString installIni = QCoreApplication::applicationDirPath() + QStringLiteral("/Install.ini");
    QSettings install(installIni, QSettings::IniFormat);
    const QString folder = install.value(QStringLiteral("Install/DBFolder")).toString().trimmed();
    if (!folder.isEmpty())
        return WithTrailingSeparator(folder);
    return GetCommonDocumentsFolder() + kAppSubFolder;
}

QString GetConfigFileName()
{
    return GetDatabaseFolder() + QStringLiteral("Config.ini");
}

QString ReadDatabaseFileName(const QString& configFileName)
{
    QSettings config(configFileName, QSettings::IniFormat);
    const QString name = config.value(QStringLiteral("Config/DBName")).toString().trimmed();
    return name.isEmpty() ? kDefaultDatabaseName : name;
}
