/*
 * Builds connection settings from a database folder's Config.ini, or from a "HOST[:PORT]/DATABASE"
 * text. FromProgramRules resolves the folder through GetDatabaseFolder and hands it to
 * FromDatabaseFolder. That function always starts from SQLite settings and switches to PostgreSQL
 * only when Engine says so. UseDatabaseFolder validates a user-given folder and reads its settings
 * the same way. Only then does it record the folder as the run's override, which every later path
 * lookup follows.
 */
#include "data/ConnectionSettings.h"

#include "core/DatabaseError.h"
#include "core/PathUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {
// libpq's modes, weakest first; "allow" is left out, as it tries without TLS first.
const QStringList kSslModes{QStringLiteral("disable"), QStringLiteral("prefer"), QStringLiteral("require"),
                            QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
} // namespace

TConnectionSettings TConnectionSettings::FromProgramRules()
{
    return FromDatabaseFolder(GetDatabaseFolder());
}

TConnectionSettings TConnectionSettings::FromDatabaseFolder(const QString& folder)
{
    // The SQLite file name is filled in even when Config.ini names a server, since it is read
    // before Engine.
    const QString configFile = folder + QStringLiteral("Config.ini");
    TConnectionSettings settings = ForSqliteFile(folder + ReadDatabaseFileName(configFile));

    // "Engine" = "PostgreSQL" points every desk at one database server.
    QSettings config(configFile, QSettings::IniFormat);
    config.beginGroup(QStringLiteral("Config"));
    const QString engine = config.value(QStringLiteral("Engine")).toString().trimmed();
    // The engine name is matched without regard to case; a blank or missing value keeps SQLite.
    if (engine.isEmpty() || engine.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return settings;
    if (engine.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) != 0) {
        throw EDatabaseError(QStringLiteral("Unknown database engine \"%1\" in Config.ini (%2); "
                                            "the engines are SQLite and PostgreSQL.")
                                 .arg(engine, QDir::toNativeSeparators(configFile)));
    }
    settings.Engine = EEngine::PostgreSQL;
    settings.Host = config.value(QStringLiteral("Host"), QStringLiteral("localhost")).toString().trimmed();
    settings.Port = config.value(QStringLiteral("Port"), 5432).toInt();
    settings.Database = config.value(QStringLiteral("Database")).toString().trimmed();
    settings.User = config.value(QStringLiteral("User")).toString().trimmed();
    settings.Password = config.value(QStringLiteral("Password")).toString();
    const QString sslMode = config.value(QStringLiteral("SslMode")).toString().trimmed();
    // The mode is lower-cased before the check, so "Require" is accepted. The error message still
    // quotes the text as written.
    settings.SslMode = sslMode.isEmpty() ? QStringLiteral("require") : sslMode.toLower();
    if (!kSslModes.contains(settings.SslMode)) {
        throw EDatabaseError(QStringLiteral("Unknown SslMode \"%1\" in Config.ini (%2); the modes are %3.")
                                 .arg(sslMode, QDir::toNativeSeparators(configFile),
                                      kSslModes.join(QStringLiteral(", "))));
    }
    return settings;
}

TConnectionSettings TConnectionSettings::UseDatabaseFolder(const QString& folder)
{
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    // shown is computed first, so each message names the absolute folder.
    if (folder.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("No database folder is given."));
    if (!info.exists())
        throw EDatabaseError(QStringLiteral("The database folder %1 does not exist.").arg(shown));
    if (!info.isDir())
        throw EDatabaseError(QStringLiteral("%1 is not a folder.").arg(shown));
    const QString absolute = WithTrailingSeparator(QDir::cleanPath(info.absoluteFilePath()));
    TConnectionSettings settings = FromDatabaseFolder(absolute);
    // A server engine needs no local file, so only SQLite is checked for one.
    if (settings.Engine == EEngine::SQLite && !QFileInfo(settings.DatabaseFile).isFile()) {
        throw EDatabaseError(QStringLiteral("The folder %1 holds no database: there is no %2 in it.")
                                 .arg(shown, QFileInfo(settings.DatabaseFile).fileName()));
    }
    // Set last: any throw above leaves the earlier database folder in place.
    SetDatabaseFolderOverride(absolute);
    return settings;
}

bool TConnectionSettings::ParseServer(const QString& text, TConnectionSettings* settings)
{
    // HOST[:PORT]/DATABASE
    const int slash = text.indexOf(QLatin1Char('/'));
    // Rejects a missing slash (-1), a leading one (empty host) and a trailing one (empty
    // database).
    if (slash <= 0 || slash == text.size() - 1)
        return false;
    const QString hostPort = text.left(slash);
    TConnectionSettings parsed;
    parsed.Engine = EEngine::PostgreSQL;
    parsed.Database = text.mid(slash + 1);
    // The last colon splits off the port: "srv:5433/main" gives Host "srv", Port 5433 and Database
    // "main". Without a colon, Port keeps 5432.
    const int colon = hostPort.lastIndexOf(QLatin1Char(':'));
    parsed.Host = colon < 0 ? hostPort : hostPort.left(colon);
    if (colon >= 0) {
        bool ok = false;
        parsed.Port = hostPort.mid(colon + 1).toInt(&ok);
        if (!ok || parsed.Port <= 0 || parsed.Port > 65535)
            return false;
    }
    if (parsed.Host.isEmpty())
        return false;
    *settings = parsed;
    return true;
}

TConnectionSettings TConnectionSettings::ForSqliteFile(const QString& fileName)
{
    TConnectionSettings settings;
    settings.Engine = EEngine::SQLite;
    settings.DatabaseFile = fileName;
    return settings;
}

QString TConnectionSettings::Describe() const
{
    if (Engine == EEngine::SQLite)
        return QDir::toNativeSeparators(DatabaseFile);
    // A server reads as, for example, "srv:5433/main".
    return QStringLiteral("%1:%2/%3").arg(Host).arg(Port).arg(Database);
}
