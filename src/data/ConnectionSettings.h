#pragma once

#include <QString>

// Everything needed to open the database: which engine, and where it is.
struct TConnectionSettings
{
    enum class EEngine { SQLite, PostgreSQL };

    EEngine Engine = EEngine::SQLite;
    QString DatabaseFile; // SQLite: the database file
    QString Host;         // PostgreSQL
    int Port = 5432;
    QString Database;
    QString User;
    QString Password;

    // The program's rules: the database folder of "Install.ini" and the file
    // name of "Config.ini" in it.
    static TConnectionSettings FromProgramRules();

    // An embedded database in the given file.
    static TConnectionSettings ForSqliteFile(const QString& fileName);

    // A short description for messages: the file, or host:port/database.
    QString Describe() const;
};
