#include "MainDataModule.h"

#include "DatabaseError.h"
#include "PathUtils.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>

namespace {
QString NextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("kavrel-%1").arg(counter.fetchAndAddRelaxed(1));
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

QString TMainDataModule::GetDatabaseFileName()
{
    return ReadDatabaseFileName(GetConfigFileName());
}

bool TMainDataModule::ConnectDatabase()
{
    DisconnectDatabase();
    m_lastConnectError.clear();
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->DriverName(), m_connectionName);
    if (!db.isValid()) {
        m_lastConnectError = QStringLiteral("The database driver %1 is not installed.").arg(m_dialect->DriverName());
        return false;
    }
    if (!m_dialect->Prepare(db, m_settings, &m_lastConnectError))
        return false;
    if (!db.open()) {
        m_lastConnectError = db.lastError().text();
        return false;
    }
    if (!m_dialect->AfterOpen(db, &m_lastConnectError)) {
        db.close();
        return false;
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

int TMainDataModule::RunCommand(const QString& statement, const QVariantList& values)
{
    auto cached = m_commands.find(statement);
    if (cached == m_commands.end())
        cached = m_commands.insert(statement, NewQuery());
    Run(*cached, statement, values);
    const int rows = cached->numRowsAffected();
    cached->finish();
    return rows;
}

void TMainDataModule::Run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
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
        if (query.lastQuery() != statement && !query.prepare(statement))
            throw EDatabaseError(query.lastError().text() + QStringLiteral("\n") + statement);
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        done = query.exec();
    }
    if (!done) {
        const QSqlError error = query.lastError();
        const QString message = error.text() + QStringLiteral("\n") + statement;
        if (m_dialect->IsUniqueViolation(error))
            throw EDuplicateKey(message);
        throw EDatabaseError(message);
    }
}
