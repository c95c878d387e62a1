#pragma once

#include "ConnectionSettings.h"
#include "DatabaseCreator.h"
#include "FrameManager.h"
#include "MainDataModule.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// A fresh database made by the creation function, with the program's data
// module and data manager on it. One per test case: nothing leaks between cases.
class TTestDatabase
{
public:
    TTestDatabase()
    {
        Q_ASSERT(m_folder.isValid());
        m_settings = TConnectionSettings::ForSqliteFile(m_folder.filePath(QStringLiteral("BDB.mdb")));
        CreateDatabase(m_settings);
        m_dataModule = std::make_unique<TMainDataModule>(m_settings);
        m_manager = std::make_unique<TFrameManager>(*m_dataModule);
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

private:
    QTemporaryDir m_folder;
    TConnectionSettings m_settings;
    std::unique_ptr<TMainDataModule> m_dataModule;
    std::unique_ptr<TFrameManager> m_manager;
};
