#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class TDataGrid;

// "Export File Formats": the user picks Excel, HTML or plain text, and the
// grid is written in that format. The grid is the section's; the dialog only
// borrows it.
class TExportForm : public QDialog
{
    Q_OBJECT

public:
    explicit TExportForm(QWidget* parent = nullptr);

    // Gives the grid to export and chooses "&Excel".
    void InitDialog(TDataGrid* grid);

private:
    void LoadCaptions();
    void btnExportClick();

    TDataGrid* m_grid = nullptr;
    QGroupBox* gbExportFormats;
    QRadioButton* rbExcel;
    QRadioButton* rbHtml;
    QRadioButton* rbPlainText;
    QPushButton* btnExport;
    QPushButton* btnCancel;
};
