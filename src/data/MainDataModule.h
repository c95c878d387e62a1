#pragma once

#include "ConnectionSettings.h"
#include "SqlDialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

// Holds the program's one database connection and runs statements on it.
// Every value reaches the engine bound to a placeholder, never inside the text.
class TMainDataModule
{
public:
    explicit TMainDataModule(TConnectionSettings settings);
    ~TMainDataModule();

    TMainDataModule(const TMainDataModule&) = delete;
    TMainDataModule& operator=(const TMainDataModule&) = delete;

    // The database file's name within the database folder ("DBName" of Config.ini).
    static QString GetDatabaseFileName();

    // Opens the connection; false (with LastConnectError) when it cannot.
    bool ConnectDatabase();
    void DisconnectDatabase();
    bool IsConnected() const;
    QString LastConnectError() const { return m_lastConnectError; }

    // Runs a select and leaves the query before its first row.
    // Throws EDatabaseError with the engine's text and the statement.
    void RunSelect(QSqlQuery& query, const QString& statement, const QVariantList& values = {});
    // Runs a command; no result is read. A unique-key violation throws EDuplicateKey.
    void RunCommand(QSqlQuery& query, const QString& statement, const QVariantList& values = {});
    // The same on a statement prepared once per connection; returns the rows affected.
    int RunCommand(const QString& statement, const QVariantList& values = {});

    // A fresh forward-only query on the connection.
    QSqlQuery NewQuery() const;

    QSqlDatabase Database() const;
    const TSqlDialect& Dialect() const { return *m_dialect; }
    const TConnectionSettings& Settings() const { return m_settings; }

private:
    void Run(QSqlQuery& query, const QString& statement, const QVariantList& values);

    TConnectionSettings m_settings;
    std::unique_ptr<TSqlDialect> m_dialect;
    QString m_connectionName;
    QString m_lastConnectError;
    QHash<QString, QSqlQuery> m_commands; // prepared commands of this connection
};
