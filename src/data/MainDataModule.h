#pragma once

#include "data/ConnectionSettings.h"
#include "data/RowReader.h"
#include "data/SqlDialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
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

    // Opens the connection; false (with LastConnectError) when it cannot.
    bool ConnectDatabase();
    void DisconnectDatabase();
    // Opens the connection anew on another file of the embedded engine (a
    // restored copy): every later statement goes there. False, with the
    // reason, when it cannot; the connection is then back on the file it was on.
    bool SwitchDatabaseFile(const QString& databaseFile, QString* why);
    bool IsConnected() const;
    QString LastConnectError() const { return m_lastConnectError; }

    // Runs a select and leaves the query before its first row.
    // Throws EDatabaseError with the engine's text and the statement.
    void RunSelect(QSqlQuery& query, const QString& statement, const QVariantList& values = {});
    // Runs a command; no result is read. A unique-key violation throws EDuplicateKey.
    void RunCommand(QSqlQuery& query, const QString& statement, const QVariantList& values = {});
    // The same on a statement prepared once per connection; returns the rows affected.
    int RunCommand(const QString& statement, const QVariantList& values = {});
    // A select (or a command that returns rows) on a statement prepared once
    // per connection, left before its first row. The reference holds until
    // the next statement on the connection: read the rows and finish() first.
    QSqlQuery& RunPreparedSelect(const QString& statement, const QVariantList& values = {});

    // Asks the engine to pass on other connections' notices on a channel (see
    // TSqlDialect::ChangeNoticeStatement) to the notice handler, from the
    // event loop. False when the engine has none. Channels and handler stay
    // in force when the connection is opened anew.
    using TNoticeHandler = std::function<void(const QString& channel, const QString& payload)>;
    bool ListenFor(const QString& channel);
    void SetNoticeHandler(TNoticeHandler handler) { m_noticeHandler = std::move(handler); }

    // Runs a select and hands its rows over one by one: through the engine's
    // own interface where the dialect has one (OpenFastRows), else through
    // Qt SQL; the values read the same either way. Errors as RunSelect's.
    std::unique_ptr<TRowReader> OpenRows(const QString& statement, const QVariantList& values = {});
    // Off: OpenRows always takes Qt SQL's way (for comparing the two).
    void SetFastReads(bool on) { m_fastReads = on; }
    bool FastReads() const { return m_fastReads; }

    // A fresh forward-only query on the connection.
    QSqlQuery NewQuery() const;

    // The user-level transaction on this connection (driven by TTransactionGuard).
    // Levels nest: only the outermost one begins, commits or rolls back, and a
    // failure at any level rolls back the whole. EndTransaction(failed) closes
    // one level; at the outermost it commits, or rolls back when any level
    // failed and then throws unless a failure is already on its way (failed).
    void BeginTransaction();
    void EndTransaction(bool failed);
    int TransactionDepth() const { return m_transactionDepth; }

    QSqlDatabase Database() const;
    const TSqlDialect& Dialect() const { return *m_dialect; }
    const TConnectionSettings& Settings() const { return m_settings; }

private:
    void Subscribe(QSqlDatabase& db);
    bool ReopenIfLost(const QString& statement);
    void Run(QSqlQuery& query, const QString& statement, const QVariantList& values);
    [[noreturn]] void Fail(const QSqlError& error, const QString& statement);

    TConnectionSettings m_settings;
    std::unique_ptr<TSqlDialect> m_dialect;
    QString m_connectionName;
    QString m_lastConnectError;
    QHash<QString, QSqlQuery> m_commands; // prepared commands of this connection
    QStringList m_channels;               // notice channels listened to
    TNoticeHandler m_noticeHandler;
    bool m_inTransaction = false; // begun and not yet committed or rolled back
    int m_transactionDepth = 0;    // open levels of the user-level transaction
    bool m_transactionFailed = false; // a level failed: the outermost rolls back
    bool m_fastReads = true;
};
