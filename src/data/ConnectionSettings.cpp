#include "ConnectionSettings.h"

#include "PathUtils.h"

TConnectionSettings TConnectionSettings::FromProgramRules()
{
    const QString folder = GetDatabaseFolder();
    return ForSqliteFile(folder + ReadDatabaseFileName(GetConfigFileName()));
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
        return DatabaseFile;
    return QStringLiteral("%1:%2/%3").arg(Host).arg(Port).arg(Database);
}
