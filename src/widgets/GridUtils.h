#pragma once

#include <QString>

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
// one. The format's extension replaces the one typed. Cancelling writes
// nothing and returns false; a failure to write throws std::runtime_error.
bool ExportGridToExcel(TDataGrid& grid, QWidget* parent = nullptr);
bool ExportGridToHtml(TDataGrid& grid, QWidget* parent = nullptr);
bool ExportGridToText(TDataGrid& grid, QWidget* parent = nullptr);

// "report.csv" with "xls" gives "report.xls"; "report" gives "report.xls".
QString ReplaceFileExtension(const QString& fileName, const QString& extension);
