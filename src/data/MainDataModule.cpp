#include "data/MainDataModule.h"

#include "core/DatabaseError.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>

namespace {
QString NextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("kavrel-%1").arg(counter.fetchAndAddRelaxed(1));
}

const QString kConnectionLost =
    QStringLiteral("The connection to the database was lost; the change was not saved. Please try again.");

const QString kBusy = QStringLiteral("Another program is writing to the database. Please try again.");

// The engine's own words ("Connection refused", "file is not a database"),
// without the driver's "Unable to connect" or "Unable to execute statement"
// after them; the driver's text when the engine said nothing.
QString EngineText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

const QString kWriteConflict =
    QStringLiteral("The database was busy with another desk's change; nothing was saved. Please try again.");

bool BeginsTransaction(const QString& statement)
{
    return statement.startsWith(QLatin1String("Begin"), Qt::CaseInsensitive) ||
           statement.startsWith(QLatin1String("Start Transaction"), Qt::CaseInsensitive);
}

bool EndsTransaction(const QString& statement)
{
    return statement.compare(QLatin1String("Commit"), Qt::CaseInsensitive) == 0 ||
           statement.compare(QLatin1String("Rollback"), Qt::CaseInsensitive) == 0;
}
} // namespace

TMainDataModule::TMainDataModule(TConnectionSettings settings)
    : m_settings(std::move(settings)), m_dialect(TSqlDialect::Create(m_settings.Engine)),
      m_connectionName(NextConnectionName())
{
    if (!m_dialect)
        throw EDatabaseError(QStringLiteral("This database engine is not supported."));
}

TMainDataModule::~TMainDataModule()
{
    DisconnectDatabase();
}

bool TMainDataModule::ConnectDatabase()
{
    DisconnectDatabase();
    m_lastConnectError.clear();
    m_inTransaction = false;
    // Every reason names the file or server first: it is read far from here.
    const auto fail = [this](const QString& why) {
        m_lastConnectError = m_settings.Describe() + QStringLiteral(": ") +
                             (why.isEmpty() ? QStringLiteral("cannot be opened") : why);
        return false;
    };
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->DriverName(), m_connectionName);
    if (!db.isValid())
        return fail(QStringLiteral("the database driver %1 is not installed").arg(m_dialect->DriverName()));
    QString why;
    if (!m_dialect->Prepare(db, m_settings, &why))
        return fail(why);
    if (!db.open())
        return fail(EngineText(db.lastError()));
    if (!m_dialect->AfterOpen(db, &why)) {
        db.close();
        return fail(why);
    }
    Subscribe(db);
    return true;
}

// The driver is made anew with each connection: hand it the channels and
// route its notices to the handler. Notices from this connection itself are
// left out; its own views refresh after their own saves.
void TMainDataModule::Subscribe(QSqlDatabase& db)
{
    QSqlDriver* driver = db.driver();
    if (m_channels.isEmpty() || !driver)
        return;
    QObject::disconnect(driver, &QSqlDriver::notification, nullptr, nullptr);
    QObject::connect(driver, &QSqlDriver::notification, driver,
                     [this](const QString& channel, QSqlDriver::NotificationSource source, const QVariant& payload) {
                         if (source != QSqlDriver::SelfSource && m_noticeHandler)
                             m_noticeHandler(channel, payload.toString());
                     });
    for (const QString& channel : std::as_const(m_channels)) {
        if (!driver->subscribedToNotifications().contains(channel))
            driver->subscribeToNotification(channel);
    }
}

bool TMainDataModule::ListenFor(const QString& channel)
{
    if (m_dialect->ChangeNoticeStatement().isEmpty())
        return false;
    if (!m_channels.contains(channel))
        m_channels.append(channel);
    if (!IsConnected())
        return false;
    QSqlDatabase db = Database();
    Subscribe(db);
    return db.driver()->subscribedToNotifications().contains(channel);
}

bool TMainDataModule::SwitchDatabaseFile(const QString& databaseFile, QString* why)
{
    const QString previous = m_settings.DatabaseFile;
    m_settings.DatabaseFile = databaseFile;
    if (ConnectDatabase())
        return true;
    if (why)
        *why = m_lastConnectError;
    m_settings.DatabaseFile = previous;
    ConnectDatabase();
    return false;
}

void TMainDataModule::DisconnectDatabase()
{
    m_commands.clear();
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool TMainDataModule::IsConnected() const
{
    return QSqlDatabase::contains(m_connectionName) && Database().isOpen();
}

QSqlDatabase TMainDataModule::Database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery TMainDataModule::NewQuery() const
{
    QSqlQuery query(Database());
    query.setForwardOnly(true);
    return query;
}

void TMainDataModule::RunSelect(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    Run(query, statement, values);
}

void TMainDataModule::RunCommand(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    Run(query, statement, values);
}

// A connection that the engine dropped (a restarted server, an ended
// session) is opened anew before the next statement, with its channels, and
// the commands prepared on it go. Not inside a transaction: that one went with
// the connection, and the rest of it must not run on its own; only its end
// passes, to fail. True when the connection was opened anew.
bool TMainDataModule::ReopenIfLost(const QString& statement)
{
    // Only a connection that once opened: one that never did stays refused.
    if (!m_lastConnectError.isEmpty() || !QSqlDatabase::contains(m_connectionName) || Database().isOpen())
        return false;
    if (m_inTransaction) {
        if (EndsTransaction(statement))
            m_inTransaction = false;
        throw EDatabaseError(kConnectionLost);
    }
    m_commands.clear();
    QSqlDatabase db = Database();
    db.close();
    QString why;
    if (!db.open() || !m_dialect->AfterOpen(db, &why)) {
        if (why.isEmpty())
            why = db.lastError().text();
        db.close();
        throw EDatabaseError(
            QStringLiteral("The connection to the database %1 cannot be made: %2").arg(m_settings.Describe(), why));
    }
    Subscribe(db);
    return true;
}

int TMainDataModule::RunCommand(const QString& statement, const QVariantList& values)
{
    ReopenIfLost(statement); // before the cache: a new connection prepares anew
    auto cached = m_commands.find(statement);
    if (cached == m_commands.end())
        cached = m_commands.insert(statement, NewQuery());
    Run(*cached, statement, values);
    const int rows = cached->numRowsAffected();
    cached->finish();
    return rows;
}

QSqlQuery& TMainDataModule::RunPreparedSelect(const QString& statement, const QVariantList& values)
{
    ReopenIfLost(statement);
    auto cached = m_commands.find(statement);
    if (cached == m_commands.end())
        cached = m_commands.insert(statement, NewQuery());
    Run(*cached, statement, values);
    return *cached;
}

void TMainDataModule::Run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    const bool reopened = ReopenIfLost(statement);
    query.finish();
    query.setForwardOnly(true);
    bool done;
    if (values.isEmpty()) {
        // Nothing to bind: run the text as it stands (transaction control and
        // schema statements cannot be prepared on every engine).
        done = query.exec(statement);
    } else {
        // A prepared statement is reused as it stands when the text is unchanged
        // (the occupation rows of a stay are written through one).
        done = (!reopened && query.lastQuery() == statement) || query.prepare(statement);
        if (done) {
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values.at(i));
            done = query.exec();
        }
    }
    if (BeginsTransaction(statement))
        m_inTransaction = done;
    else if (EndsTransaction(statement))
        m_inTransaction = false;
    if (!done)
        Fail(query.lastError(), statement);
}

std::unique_ptr<TRowReader> TMainDataModule::OpenRows(const QString& statement, const QVariantList& values)
{
    std::unique_ptr<TRowReader> rows;
    if (m_fastReads) {
        ReopenIfLost(statement);
        QSqlError error;
        rows = m_dialect->OpenFastRows(Database(), statement, values, &error);
        if (error.isValid())
            Fail(error, statement);
    }
    if (!rows) {
        QSqlQuery query = NewQuery();
        Run(query, statement, values);
        rows = std::make_unique<TQtRowReader>(std::move(query));
    }
    rows->SetFailureHandler([this, statement](const QSqlError& error) { Fail(error, statement); });
    return rows;
}

void TMainDataModule::Fail(const QSqlError& error, const QString& statement)
{
    QString message = EngineText(error) + QStringLiteral("\n") + statement;
    if (m_dialect->IsConnectionLost(error) || !Database().isOpen()) {
        // Closed here, so that the next statement opens it anew.
        Database().close();
        message = kConnectionLost + QStringLiteral("\n") + message;
    }
    if (m_dialect->IsUniqueViolation(error))
        throw EDuplicateKey(message);
    if (m_dialect->IsBusy(error))
        throw EDatabaseError(kBusy);
    // The engine's own words ("deadlock detected") mean nothing at a desk;
    // the transaction guard rolls back whatever the save had written.
    if (m_dialect->IsWriteConflict(error))
        throw EWriteConflict(kWriteConflict);
    throw EDatabaseError(message);
}

void TMainDataModule::BeginTransaction()
{
    if (m_transactionDepth == 0) {
        RunCommand(m_dialect->BeginTransactionStatement());
        m_transactionFailed = false;
    }
    ++m_transactionDepth;
}

void TMainDataModule::EndTransaction(bool failed)
{
    --m_transactionDepth;
    if (failed)
        m_transactionFailed = true;
    if (m_transactionDepth > 0)
        return;

    if (m_transactionFailed) {
        m_transactionFailed = false;
        try {
            RunCommand(QStringLiteral("Rollback"));
        } catch (const EDatabaseError&) {
            // The engine already dropped the transaction (a lost connection).
        }
        if (!failed)
            throw EDatabaseError(QStringLiteral("The changes were not saved because a part of them failed."));
        return;
    }
    try {
        RunCommand(QStringLiteral("Commit"));
    } catch (const EDatabaseError&) {
        try {
            RunCommand(QStringLiteral("Rollback"));
        } catch (const EDatabaseError&) {
        }
        throw;
    }
}
