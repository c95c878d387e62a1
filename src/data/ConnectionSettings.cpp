#include "data/ConnectionSettings.h"

#include "core/PathUtils.h"

#include <QDir>
#include <QSettings>

TConnectionSettings TConnectionSettings::FromProgramRules()
{
    const QString folder = GetDatabaseFolder();
    TConnectionSettings settings = ForSqliteFile(folder + ReadDatabaseFileName(GetConfigFileName()));

    // "Engine" = "PostgreSQL" points every desk at one database server.
    QSettings config(GetConfigFileName(), QSettings::IniFormat);
    config.beginGroup(QStringLiteral("Config"));
    if (config.value(QStringLiteral("Engine")).toString().trimmed().compare(QLatin1String("PostgreSQL"),
                                                                              Qt::CaseInsensitive) == 0) {
        settings.Engine = EEngine::PostgreSQL;
        settings.Host = config.value(QStringLiteral("Host"), QStringLiteral("localhost")).toString().trimmed();
        settings.Port = config.value(QStringLiteral("Port"), 5432).toInt();
        settings.Database = config.value(QStringLiteral("Database")).toString().trimmed();
        settings.User = config.value(QStringLiteral("User")).toString().trimmed();
        settings.Password = config.value(QStringLiteral("Password")).toString();
    }
    return settings;
}

bool TConnectionSettings::ParseServer(const QString& text, TConnectionSettings* settings)
{
    // HOST[:PORT]/DATABASE
    const int slash = text.indexOf(QLatin1Char('/'));
    if (slash <= 0 || slash == text.size() - 1)
        return false;
    const QString hostPort = text.left(slash);
    TConnectionSettings parsed;
    parsed.Engine = EEngine::PostgreSQL;
    parsed.Database = text.mid(slash + 1);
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
    return QStringLiteral("%1:%2/%3").arg(Host).arg(Port).arg(Database);
}
