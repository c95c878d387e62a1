#pragma once

#include <QString>
#include <functional>

class TGridSnapshot;

// Told how far a long export has come; returns false to cancel it.
using TExportProgress = std::function<bool(int rowsDone, int rowsTotal)>;

// Each writes every row of the snapshot to the file, replacing an existing
// one, and returns true. A cancelled export writes nothing and returns false;
// a file that cannot be written throws std::runtime_error and is left as it
// was. The writers stream: memory does not grow with the row count (beyond
// the workbook's table of distinct texts).
bool WriteXlsxFile(const TGridSnapshot& grid, const QString& fileName, const TExportProgress& progress = {});
bool WriteExcelFile(const TGridSnapshot& grid, const QString& fileName, const TExportProgress& progress = {});
bool WriteHtmlFile(const TGridSnapshot& grid, const QString& fileName, const TExportProgress& progress = {});
bool WriteTextFile(const TGridSnapshot& grid, const QString& fileName, const TExportProgress& progress = {});

// A money or count display format (",0.00", "$,0.00;$-,0.00",
// ",0 Unit(s)") in Excel's notation, so the workbook shows the amounts as
// the grid does while keeping them numbers.
QString ExcelNumberFormat(const QString& displayFormat);
