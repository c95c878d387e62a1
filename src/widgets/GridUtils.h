#pragma once

#include <QDate>
#include <QString>
#include <functional>

class QWidget;
class TDataGrid;
class TGridColumn;

// Summaries: each call adds one more item, shown with its display format
// (",0 Reservation(s)", or a money total format of TResourceManager).
void AddGroupCountSummary(TDataGrid& grid, const QString& displayFormat);
void AddGroupSumSummary(TDataGrid& grid, const QString& displayFormat, const TGridColumn& column);
void AddFooterCountSummary(TDataGrid& grid, const QString& displayFormat, const TGridColumn& column);
void AddFooterSumSummary(TDataGrid& grid, const QString& displayFormat, const TGridColumn& column);
// A ratio of two columns' sums times scale (100 for a percent), in every
// group row or in the footer under `column`: the figure of the rows taken
// together, where an average of the rows' own ratios would weigh a small row
// like a large one. Shows nothing while the divisor sums to 0.
void AddGroupRatioSummary(TDataGrid& grid, const QString& displayFormat, const TGridColumn& dividend,
                          const TGridColumn& divisor, double scale = 1.0);
void AddFooterRatioSummary(TDataGrid& grid, const QString& displayFormat, const TGridColumn& column,
                           const TGridColumn& dividend, const TGridColumn& divisor, double scale = 1.0);

// Export: ask for a file name (no overwrite question) and write every row of
// the grid, groups expanded, with its footer where the format has room for
// one. The save dialog opens in the folder of the last export and suggests
// suggestedName (see ExportFileName); the format's extension replaces the
// one typed. Once written, a message says where the file is and offers to
// open its folder. Cancelling writes nothing and returns false; a failure to
// write throws std::runtime_error.
bool ExportGridToXlsx(TDataGrid& grid, QWidget* parent = nullptr, const QString& suggestedName = QString());
bool ExportGridToExcel(TDataGrid& grid, QWidget* parent = nullptr, const QString& suggestedName = QString());
bool ExportGridToHtml(TDataGrid& grid, QWidget* parent = nullptr, const QString& suggestedName = QString());
bool ExportGridToText(TDataGrid& grid, QWidget* parent = nullptr, const QString& suggestedName = QString());

// A file name without extension for an export of what a section shows:
// "Reservations 2026-01-01 to 2026-12-31", or the title alone without a
// period. Mnemonic marks and characters that no file name may hold go.
QString ExportFileName(const QString& title, const QDate& first = QDate(), const QDate& last = QDate());

// The folder of the last export (kept in the Config.ini of ConfigManager
// when there is one, for this run otherwise); empty before the first.
QString LastExportFolder();

// Opens a folder in the desktop's file manager; tests put a hook in its place.
using TOpenFolder = std::function<void(const QString& folder)>;
TOpenFolder SetOpenFolderHook(TOpenFolder hook);

// "report.csv" with "xls" gives "report.xls"; "report" gives "report.xls".
QString ReplaceFileExtension(const QString& fileName, const QString& extension);
