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
    // libpq's sslmode: "disable", "prefer", "require", "verify-ca" or
    // "verify-full". Read from "Config.ini" it is "require" unless the file
    // says otherwise: a desk's password and guests' cards never cross the
    // network in clear by default. Built in code (tests, kavrel-initdb
    // --server) it is empty, and the client library decides (PGSSLMODE, else
    // "prefer"), so a local server without TLS still serves them.
    QString SslMode;

    // The program's rules: the database folder of "Install.ini" and the file
    // name of "Config.ini" in it; or, when "Config.ini" says Engine=PostgreSQL,
    // its Host, Port, Database, User and Password (an empty password lets the
    // client library use its own password file).
    // Throws EDatabaseError naming the value when Engine is neither SQLite
    // (or empty) nor PostgreSQL, or SslMode is not one of the modes: a typo
    // must not open some other database, nor open it less safely.
    static TConnectionSettings FromProgramRules();

    // Makes the folder (relative to the working folder, or absolute) the
    // database folder of this run (SetDatabaseFolderOverride) and gives its
    // settings. Throws EDatabaseError naming the folder, and changes nothing,
    // when it does not exist or holds no database: neither a "Config.ini"
    // naming a server nor the database file. A mistyped folder must never
    // quietly open the usual hotel instead.
    static TConnectionSettings UseDatabaseFolder(const QString& folder);

    // The same rules for a given database folder (with its trailing separator).
    static TConnectionSettings FromDatabaseFolder(const QString& folder);

    // An embedded database in the given file.
    static TConnectionSettings ForSqliteFile(const QString& fileName);

    // A server given as "HOST[:PORT]/DATABASE"; false when the text is not one.
    static bool ParseServer(const QString& text, TConnectionSettings* settings);

    // A short description for messages: the file, or host:port/database.
    QString Describe() const;
};
