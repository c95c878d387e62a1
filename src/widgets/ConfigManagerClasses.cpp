#include "widgets/ConfigManagerClasses.h"

#include "core/PathUtils.h"
#include "widgets/grid/DataGrid.h"

TConfigManager::TConfigManager(const QString& configFile)
    : m_settings(std::make_unique<QSettings>(configFile.isEmpty() ? GetConfigFileName() : configFile,
                                             QSettings::IniFormat))
{
}

TConfigManager::~TConfigManager()
{
    m_settings->sync();
}

int TConfigManager::ReadColumnWidth(const QString& section, const QString& columnName) const
{
    bool ok = false;
    const int width = m_settings->value(section + QLatin1Char('/') + columnName).toString().trimmed().toInt(&ok);
    return ok ? width : DefaultColumnWidth;
}

void TConfigManager::WriteColumnWidth(const QString& section, const QString& columnName, int width)
{
    m_settings->setValue(section + QLatin1Char('/') + columnName, width);
}

QString TConfigManager::ReadLastExportFolder() const
{
    return m_settings->value(QStringLiteral("Export/LastFolder")).toString();
}

void TConfigManager::WriteLastExportFolder(const QString& folder)
{
    m_settings->setValue(QStringLiteral("Export/LastFolder"), folder);
}

void TConfigManager::RestoreColumnWidths(const QString& section, TDataGrid& grid)
{
    for (TGridColumn* column : grid.ColumnsInViewOrder())
        column->SetWidth(ReadColumnWidth(section, column->objectName()));
}

void TConfigManager::StoreColumnWidths(const QString& section, const TDataGrid& grid)
{
    for (const TGridColumn* column : grid.ColumnsInViewOrder())
        WriteColumnWidth(section, column->objectName(), column->Width());
}
