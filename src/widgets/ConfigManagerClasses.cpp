/*
 * Keeps view settings in an ini file through QSettings. Grid column widths are stored under the
 * section's name, keyed by each column's object name. Layouts are stored as base64 under Layout,
 * and the last export folder under Export. Changes reach the file at the latest when the manager
 * is destroyed.
 */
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
    // A stored " 120 " gives 120, and a missing or non-numeric value gives DefaultColumnWidth; a
    // stored zero or negative number is returned as it is.
    const int width = m_settings->value(section + QLatin1Char('/') + columnName).toString().trimmed().toInt(&ok);
    return ok ? width : DefaultColumnWidth;
}

void TConfigManager::WriteColumnWidth(const QString& section, const QString& columnName, int width)
{
    m_settings->setValue(section + QLatin1Char('/') + columnName, width);
}

QByteArray TConfigManager::ReadLayout(const QString& name) const
{
    // A missing key gives an empty string, and so an empty array.
    return QByteArray::fromBase64(m_settings->value(QStringLiteral("Layout/") + name).toString().toLatin1());
}

void TConfigManager::WriteLayout(const QString& name, const QByteArray& state)
{
    // As plain text, so the ini file stays readable and editable.
    m_settings->setValue(QStringLiteral("Layout/") + name, QString::fromLatin1(state.toBase64()));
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
    // A column without a stored width (or with one that is no width) is
    // fitted to its header and content.
    for (TGridColumn* column : grid.ColumnsInViewOrder()) {
        bool ok = false;
        const int width =
            m_settings->value(section + QLatin1Char('/') + column->objectName()).toString().trimmed().toInt(&ok);
        // A value of "0" or "abc" clears the chosen width, so that column is fitted rather than
        // kept at a bad width.
        if (ok && width > 0)
            column->SetWidth(width);
        else
            column->ClearChosenWidth();
    }
    // A single refit, after every stored width is applied, sizes the cleared columns.
    grid.RefitColumns();
}

void TConfigManager::StoreColumnWidths(const QString& section, const TDataGrid& grid)
{
    // Only the widths the user chose: a fitted column fits again next time.
    for (const TGridColumn* column : grid.ColumnsInViewOrder()) {
        // Removing the key matters: a width stored earlier would otherwise come back on the next
        // restore.
        if (column->HasChosenWidth())
            WriteColumnWidth(section, column->objectName(), column->ChosenWidth());
        else
            m_settings->remove(section + QLatin1Char('/') + column->objectName());
    }
}
