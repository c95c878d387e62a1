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
    // name of "Config.ini" in it; or, when "Config.ini" says Engine=PostgreSQL,
    // its Host, Port, Database, User and Password (an empty password lets the
    // client library use its own password file).
    // Throws EDatabaseError naming the value when Engine is neither SQLite
    // (or empty) nor PostgreSQL: a typo must not open some other database.
    static TConnectionSettings FromProgramRules();

    // The same rules for a given database folder (with its trailing separator).
    static TConnectionSettings FromDatabaseFolder(const QString& folder);

    // An embedded database in the given file.
    static TConnectionSettings ForSqliteFile(const QString& fileName);

    // A server given as "HOST[:PORT]/DATABASE"; false when the text is not one.
    static bool ParseServer(const QString& text, TConnectionSettings* settings);

    // A short description for messages: the file, or host:port/database.
    QString Describe() const;
};
