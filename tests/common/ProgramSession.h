#pragma once

#include "data/DatabaseCreator.h"
#include "TestDatabase.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QTreeView>
#include <memory>

// The running program's session objects on a fresh test database: the data
// manager (logged in as the system user unless told otherwise), and the money
// formats and column widths of a Config.ini in the database folder.
class TProgramSession
{
public:
    explicit TProgramSession(bool logIn = true)
    {
        m_dataModule = std::make_unique<TMainDataModule>(Db.Settings());
        FrameManager = std::make_unique<TFrameManager>(*m_dataModule);
        if (logIn)
            FrameManager->Login(kSystemUserID, QString());
        ResourceManager = std::make_unique<TResourceManager>(ConfigFile());
        ConfigManager = std::make_unique<TConfigManager>(ConfigFile());
    }
    virtual ~TProgramSession()
    {
        ConfigManager.reset();
        ResourceManager.reset();
        FrameManager.reset();
        m_dataModule.reset();
    }
    TProgramSession(const TProgramSession&) = delete;
    TProgramSession& operator=(const TProgramSession&) = delete;

    QString ConfigFile() const { return Db.Folder() + QStringLiteral("/Config.ini"); }

    TTestDatabase Db;

private:
    std::unique_ptr<TMainDataModule> m_dataModule;
};

// A named child of a form; a missing one ends the test run with its name.
template <class W>
W* Child(const QObject& parent, const char* name)
{
    auto* child = parent.findChild<W*>(QString::fromLatin1(name));
    if (!child)
        qFatal("No child %s in %s", name, qPrintable(parent.objectName()));
    return child;
}

inline void Click(const QObject& form, const char* name)
{
    Child<QAbstractButton>(form, name)->click();
}

// The first column as the grid shows it, top to bottom.
inline QStringList Shown(TDataGrid& grid)
{
    QStringList texts;
    const QAbstractItemModel* model = grid.View()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}
