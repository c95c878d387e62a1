#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class TDataGrid;

// "Export File Formats": the user picks an Excel workbook (.xlsx, the first
// choice), an Excel 97-2003 workbook (.xls), HTML or plain text, and the grid
// is written in that format. The grid is the section's; the dialog only
// borrows it.
class TExportForm : public QDialog
{
    Q_OBJECT

public:
    explicit TExportForm(QWidget* parent = nullptr);

    // Gives the grid to export, and the file name the save dialog suggests
    // (without extension; see ExportFileName), and chooses the .xlsx workbook.
    void InitDialog(TDataGrid* grid, const QString& suggestedName = QString());

private:
    void LoadCaptions();
    void btnExportClick();

    TDataGrid* m_grid = nullptr;
    QString m_suggestedName;
    QGroupBox* gbExportFormats;
    QRadioButton* rbXlsx;
    QRadioButton* rbExcel;
    QRadioButton* rbHtml;
    QRadioButton* rbPlainText;
    QPushButton* btnExport;
    QPushButton* btnCancel;
};
