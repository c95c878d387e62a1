#pragma once

#include "core/PasswordHash.h"
#include "data/ConnectionSettings.h"
#include "data/DatabaseCreator.h"
#include "data/FrameManager.h"
#include "data/MainDataModule.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Which engine the data tests run on. KAVREL_TEST_ENGINE=postgres runs them on
// the server that KAVREL_TEST_PG names ("host=127.0.0.1 port=5432 user=postgres
// password=..."); anything else runs them on a temporary SQLite file.
inline bool TestOnPostgres()
{
    return qEnvironmentVariable("KAVREL_TEST_ENGINE") == QLatin1String("postgres");
}

// Skips the whole test executable when the server engine is asked for but no
// server is given (scripts/test starts one).
#define KAVREL_SKIP_WITHOUT_SERVER()                                                                          \
    do {                                                                                                     \
        if (TestOnPostgres() && qEnvironmentVariable("KAVREL_TEST_PG").isEmpty())                            \
            QSKIP("KAVREL_TEST_PG names no PostgreSQL server");                                             \
    } while (false)

// The server named by KAVREL_TEST_PG, without a database.
inline TConnectionSettings TestServerSettings()
{
    TConnectionSettings settings;
    settings.Engine = TConnectionSettings::EEngine::PostgreSQL;
    settings.Host = QStringLiteral("127.0.0.1");
    settings.User = QStringLiteral("postgres");
    const QStringList pairs = qEnvironmentVariable("KAVREL_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        const QString value = pair.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            settings.Host = value;
        else if (key == QLatin1String("port"))
            settings.Port = value.toInt();
        else if (key == QLatin1String("user"))
            settings.User = value;
        else if (key == QLatin1String("password"))
            settings.Password = value;
    }
    return settings;
}

// A fresh database made by the creation function, with the program's data
// module and data manager on it. One per test case: nothing leaks between cases.
class TTestDatabase
{
public:
    TTestDatabase()
    {
        Q_ASSERT(m_folder.isValid());
        // Password digests at test speed: every database stores a digest of
        // its system user, and the program's cost would dominate the suites.
        SetPasswordHashIterationsForTesting(1000);
        if (TestOnPostgres()) {
            static QAtomicInt counter;
            m_settings = TestServerSettings();
            m_settings.Database = QStringLiteral("kavrel_test_%1_%2")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(counter.fetchAndAddRelaxed(1));
            RunOnServer(QStringLiteral("Drop Database If Exists %1").arg(m_settings.Database));
            RunOnServer(QStringLiteral("Create Database %1 Encoding 'UTF8' Template template0").arg(m_settings.Database));
        } else {
            m_settings = TConnectionSettings::ForSqliteFile(m_folder.filePath(QStringLiteral("BDB.mdb")));
        }
        CreateDatabase(m_settings);
        m_dataModule = std::make_unique<TMainDataModule>(m_settings);
        m_manager = std::make_unique<TFrameManager>(*m_dataModule);
    }

    ~TTestDatabase()
    {
        m_manager.reset();
        m_dataModule.reset();
        if (TestOnPostgres())
            RunOnServer(QStringLiteral("Drop Database If Exists %1 With (Force)").arg(m_settings.Database));
    }

    TFrameManager& Manager() { return *m_manager; }
    TMainDataModule& DataModule() { return *m_dataModule; }
    const TConnectionSettings& Settings() const { return m_settings; }
    QString Folder() const { return m_folder.path(); }

    // A second, independent connection to the same database (another desk).
    std::unique_ptr<TMainDataModule> NewConnection() const { return std::make_unique<TMainDataModule>(m_settings); }

    // One value of a one-row query, for checks on what is stored.
    QVariant Scalar(const QString& statement, const QVariantList& values = {})
    {
        QSqlQuery query = m_manager->OpenQuery(statement, values);
        return query.next() ? query.value(0) : QVariant();
    }

    // Every row of a table as one text, in ID order: compared before and
    // after a step that must write nothing.
    QString RowsOf(const QString& table)
    {
        QSqlQuery query = m_manager->OpenQuery(QStringLiteral("Select * From %1 Order By ID").arg(table));
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }

    // The columns of a statement's result.
    QSqlRecord OpenQueryRecord(const QString& statement)
    {
        return m_manager->OpenQuery(statement).record();
    }

private:
    // Database administration on the server's maintenance database.
    static void RunOnServer(const QString& statement)
    {
        const QString name = QStringLiteral("kavrel-test-admin");
        {
            QSqlDatabase admin = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            const TConnectionSettings server = TestServerSettings();
            if (!admin.isOpen()) {
                admin.setHostName(server.Host);
                admin.setPort(server.Port);
                admin.setUserName(server.User);
                admin.setPassword(server.Password);
                admin.setDatabaseName(QStringLiteral("postgres"));
                if (!admin.open())
                    qFatal("Cannot reach the test server: %s", qPrintable(admin.lastError().text()));
            }
            QSqlQuery query(admin);
            if (!query.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        }
    }

    QTemporaryDir m_folder;
    TConnectionSettings m_settings;
    std::unique_ptr<TMainDataModule> m_dataModule;
    std::unique_ptr<TFrameManager> m_manager;
};
