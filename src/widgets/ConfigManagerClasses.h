#pragma once

#include <QSettings>
#include <QString>
#include <memory>

class TDataGrid;

// Grid column widths in "Config.ini": one section per grid view, one entry per
// column name. Keeps one accessor of the file for its life; every width is
// read or written through it at once.
class TConfigManager
{
public:
    // configFile: the settings file; GetConfigFileName() when empty.
    explicit TConfigManager(const QString& configFile = QString());
    ~TConfigManager();

    static constexpr int DefaultColumnWidth = 64;

    // The stored width, DefaultColumnWidth when absent or not a whole number.
    int ReadColumnWidth(const QString& section, const QString& columnName) const;
    void WriteColumnWidth(const QString& section, const QString& columnName, int width);

    // A view's layout (a splitter's sizes), as the widget saved it; empty
    // when none was stored.
    QByteArray ReadLayout(const QString& name) const;
    void WriteLayout(const QString& name, const QByteArray& state);

    // The folder the last export was written to; empty when none was.
    QString ReadLastExportFolder() const;
    void WriteLastExportFolder(const QString& folder);

    // Every column of the grid, in view order, by its objectName. Restoring
    // fits the columns without a stored width to their content; storing
    // writes the widths the user chose and removes the others.
    void RestoreColumnWidths(const QString& section, TDataGrid& grid);
    void StoreColumnWidths(const QString& section, const TDataGrid& grid);

private:
    std::unique_ptr<QSettings> m_settings;
};
