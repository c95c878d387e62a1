/*
 * Helpers that add summary items to a TDataGrid and that export the grid to a file. Each
 * ExportGridTo* call builds a TExportFormat and passes it to ExportGrid. ExportGrid asks for a
 * file name, has WriteGrid snapshot the grid and call the format's writer, then remembers the
 * folder and offers to open it. The last export folder lives in one function-local static for the
 * process, filled lazily from ConfigManager by LastExportFolder. An optional hook set through
 * SetOpenFolderHook replaces the desktop call that opens a folder.
 */
#include "widgets/GridUtils.h"

#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DialogUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/GridExportWriters.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

namespace {

// Beyond this many rows an export shows its progress.
constexpr int kProgressThreshold = 5000;

using TWriteFile = bool (*)(const TGridSnapshot&, const QString&, const TExportProgress&);

// One export choice: the filter in "shown text|pattern" form, the extension forced onto the chosen
// name, and the writer that produces the file.
struct TExportFormat
{
    QString Filter; // shown text | file pattern
    QString Extension;
    TWriteFile Write;
};

// "Excel Files(*.xls)|*.xls" in the file dialog's notation.
QString DialogFilter(const QString& filter)
{
    // Trace: "Excel Files(*.xls)|*.xls" gives shown "Excel Files(*.xls)" and pattern "*.xls", and
    // shown already holds "(*.xls)", so it is returned as is; "TXT Files|*.txt" would become "TXT
    // Files (*.txt)".
    const QString shown = filter.section(QLatin1Char('|'), 0, 0);
    const QString pattern = filter.section(QLatin1Char('|'), 1);
    return shown.contains(QLatin1Char('(') + pattern + QLatin1Char(')'))
               ? shown
               : shown + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

bool WriteGrid(TDataGrid& grid, QWidget* parent, const TExportFormat& format, const QString& fileName)
{
    // The snapshot is taken once, so the writer works on a fixed set of rows however long it runs.
    const TGridSnapshot snapshot = grid.Snapshot();
    if (snapshot.RowCount() <= kProgressThreshold)
        return format.Write(snapshot, fileName, {});
    // The callback takes its maximum from the writer's total rather than RowCount, and a false
    // return (Cancel pressed) tells the writer to stop. The dialog lives on this stack frame,
    // which is safe because Write runs synchronously and the lambda captures it by reference.
    QProgressDialog progress(QObject::tr("Exporting %1...").arg(QFileInfo(fileName).fileName()), QObject::tr("&Cancel"),
                             0, snapshot.RowCount(), parent);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // A zero minimum duration shows the dialog at once instead of after Qt's usual delay.
    progress.setMinimumDuration(0);
    return format.Write(snapshot, fileName, [&](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        return !progress.wasCanceled();
    });
}

QString& SessionExportFolder()
{
    // One folder for the whole process, empty until an export happens or LastExportFolder reads
    // the configuration.
    static QString folder;
    return folder;
}

void RememberExportFolder(const QString& folder)
{
    // The session copy is set first, so LastExportFolder returns it even when ConfigManager is
    // null.
    SessionExportFolder() = folder;
    if (ConfigManager)
        ConfigManager->WriteLastExportFolder(folder);
}

TOpenFolder& OpenFolderHook()
{
    static TOpenFolder hook;
    return hook;
}

void OpenFolder(const QString& folder)
{
    // A set hook wins; the desktop's file manager opens only when none is set.
    if (OpenFolderHook())
        OpenFolderHook()(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool ExportGrid(TDataGrid& grid, QWidget* parent, const TExportFormat& format, const QString& suggestedName)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ExportSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program's own dialog, so that it behaves alike everywhere; an
    // existing file is replaced without a question.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(DialogFilter(format.Filter));
    const QString lastFolder = LastExportFolder();
    // The last folder is used only while it still exists as a directory; otherwise the dialog
    // starts in the user's Documents folder.
    dialog.setDirectory(!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()
                            ? lastFolder
                            : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!suggestedName.isEmpty())
        dialog.selectFile(suggestedName + QLatin1Char('.') + format.Extension);
    // A cancelled dialog or an empty selection returns false before anything is written.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // For example, "C:/out/report.csv" with format "xlsx" becomes "C:/out/report.xlsx", then an
    // absolute path.
    const QString fileName =
        QFileInfo(ReplaceFileExtension(dialog.selectedFiles().constFirst(), format.Extension)).absoluteFilePath();
    // A cancelled or failed write leaves the remembered folder unchanged and shows no message; a
    // writer's exception passes to the caller.
    if (!WriteGrid(grid, parent, format, fileName))
        return false;
    const QString folder = QFileInfo(fileName).absolutePath();
    RememberExportFolder(folder);
    // The folder opens only when the user picks the message's action.
    if (ShowInfoWithAction(parent, QObject::tr("The file is saved:"), QDir::toNativeSeparators(fileName),
                           QObject::tr("&Open Folder")))
        OpenFolder(folder);
    return true;
}

} // namespace

void AddGroupCountSummary(TDataGrid& grid, const QString& displayFormat)
{
    // Group count summaries pass -1 as the column id; the footer variants take a real column.
    grid.AddSummary({TGridSummary::TKind::Count, TGridSummary::TPlace::Group, -1, displayFormat});
}

void AddGroupSumSummary(TDataGrid& grid, const QString& displayFormat, const TGridColumn& column)
{
    grid.AddSummary({TGridSummary::TKind::Sum, TGridSummary::TPlace::Group, column.ColumnId(), displayFormat});
}

void AddFooterCountSummary(TDataGrid& grid, const QString& displayFormat, const TGridColumn& column)
{
    grid.AddSummary({TGridSummary::TKind::Count, TGridSummary::TPlace::Footer, column.ColumnId(), displayFormat});
}

void AddFooterSumSummary(TDataGrid& grid, const QString& displayFormat, const TGridColumn& column)
{
    grid.AddSummary({TGridSummary::TKind::Sum, TGridSummary::TPlace::Footer, column.ColumnId(), displayFormat});
}

void AddGroupRatioSummary(TDataGrid& grid, const QString& displayFormat, const TGridColumn& dividend,
                          const TGridColumn& divisor, double scale)
{
    // The dividend and divisor ids follow the display format and are then followed by the scale,
    // 100 for a percent.
    grid.AddSummary({TGridSummary::TKind::Ratio, TGridSummary::TPlace::Group, -1, displayFormat, dividend.ColumnId(),
                     divisor.ColumnId(), scale});
}

void AddFooterRatioSummary(TDataGrid& grid, const QString& displayFormat, const TGridColumn& column,
                           const TGridColumn& dividend, const TGridColumn& divisor, double scale)
{
    grid.AddSummary({TGridSummary::TKind::Ratio, TGridSummary::TPlace::Footer, column.ColumnId(), displayFormat,
                     dividend.ColumnId(), divisor.ColumnId(), scale});
}

bool ExportGridToXlsx(TDataGrid& grid, QWidget* parent, const QString& suggestedName)
{
    // Each filter puts its pattern in parentheses inside the shown text, so DialogFilter returns
    // that text unchanged.
    return ExportGrid(grid, parent, {QStringLiteral("Excel Workbook Files(*.xlsx)|*.xlsx"), QStringLiteral("xlsx"),
                                     &WriteXlsxFile},
                      suggestedName);
}

bool ExportGridToExcel(TDataGrid& grid, QWidget* parent, const QString& suggestedName)
{
    return ExportGrid(grid, parent, {QStringLiteral("Excel Files(*.xls)|*.xls"), QStringLiteral("xls"), &WriteExcelFile}, suggestedName);
}

bool ExportGridToHtml(TDataGrid& grid, QWidget* parent, const QString& suggestedName)
{
    return ExportGrid(grid, parent, {QStringLiteral("HTML Files(*.html)|*.html"), QStringLiteral("html"), &WriteHtmlFile}, suggestedName);
}

bool ExportGridToText(TDataGrid& grid, QWidget* parent, const QString& suggestedName)
{
    return ExportGrid(grid, parent, {QStringLiteral("TXT Files(*.txt)|*.txt"), QStringLiteral("txt"), &WriteTextFile}, suggestedName);
}

QString ExportFileName(const QString& title, const QDate& first, const QDate& last)
{
    // "Room Types && Rates" reads "Room Types & Rates"; "&Rooms" reads "Rooms".
    QString name;
    // An '&' followed by another character is skipped and that character kept: "&&" gives "&" and
    // "&R" gives "R". A trailing '&' stays.
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i) == QLatin1Char('&') && i + 1 < title.size())
            ++i;
        name += title.at(i);
    }
    if (first.isValid() && last.isValid())
        name += QStringLiteral(" %1 to %2").arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate));
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    // Each forbidden or control character becomes '-', so "Sales/Costs" gives "Sales-Costs".
    for (QChar& c : name)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    return name.trimmed();
}

QString LastExportFolder()
{
    // The configuration is read only while the session folder is empty; an empty stored folder is
    // read again on each call.
    if (SessionExportFolder().isEmpty() && ConfigManager)
        SessionExportFolder() = ConfigManager->ReadLastExportFolder();
    return SessionExportFolder();
}

TOpenFolder SetOpenFolderHook(TOpenFolder hook)
{
    // Returns the previous hook, so a test can put it back afterwards.
    return std::exchange(OpenFolderHook(), std::move(hook));
}

QString ReplaceFileExtension(const QString& fileName, const QString& extension)
{
    // Trace: "report.csv" gives slash -1 and dot 6, so "report.xls". "dir.v2/report" gives slash 6
    // and dot 3, so no extension and "dir.v2/report.xls". ".hidden" gives dot 0, not above 0, so
    // ".hidden.xls".
    const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot inside a folder name, or leading a hidden file's name, starts no extension.
    const bool hasExtension = dot > slash + 1;
    return (hasExtension ? fileName.left(dot) : fileName) + QLatin1Char('.') + extension;
}
