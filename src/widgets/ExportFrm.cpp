/*
 * Builds the format dialog: four radio buttons in one group, so checking one clears the others,
 * plus Export and Cancel. The Export click does nothing until InitDialog has given a grid. It then
 * calls the export function for the checked format and closes the dialog according to the outcome.
 */
#include "widgets/ExportFrm.h"

#include "widgets/DialogUtils.h"
#include "widgets/FormUtils.h"
#include "widgets/GridUtils.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

TExportForm::TExportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportForm"));
    gbExportFormats = new QGroupBox(this);
    gbExportFormats->setObjectName(QStringLiteral("gbExportFormats"));
    rbXlsx = new QRadioButton(gbExportFormats);
    rbXlsx->setObjectName(QStringLiteral("rbXlsx"));
    rbExcel = new QRadioButton(gbExportFormats);
    rbExcel->setObjectName(QStringLiteral("rbExcel"));
    rbHtml = new QRadioButton(gbExportFormats);
    rbHtml->setObjectName(QStringLiteral("rbHtml"));
    rbPlainText = new QRadioButton(gbExportFormats);
    rbPlainText->setObjectName(QStringLiteral("rbPlainText"));
    auto* choices = new QVBoxLayout(gbExportFormats);
    choices->addWidget(rbXlsx);
    choices->addWidget(rbExcel);
    choices->addWidget(rbHtml);
    choices->addWidget(rbPlainText);

    btnExport = new QPushButton(this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    // Export is the default button, so Enter starts the export.
    btnExport->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbExportFormats);
    layout->addLayout(buttons);

    connect(btnExport, &QPushButton::clicked, this, &TExportForm::btnExportClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject); // also Escape
    setModal(true);
    LoadCaptions();
    // The workbook is the choice on the first show, and InitDialog checks it again each time the
    // dialog is reused.
    rbXlsx->setChecked(true);
}

void TExportForm::LoadCaptions()
{
    SetStandardFont(this);
    setWindowTitle(tr("Export File Formats"));
    gbExportFormats->setTitle(tr("Export File Formats"));
    rbXlsx->setText(tr("Excel &Workbook (.xlsx)"));
    rbXlsx->setToolTip(tr("Excel 2007 and later, LibreOffice: any number of rows and columns"));
    rbExcel->setText(tr("&Excel"));
    rbExcel->setToolTip(tr("Excel 97-2003 workbook (.xls)"));
    rbHtml->setText(tr("&HTML"));
    rbPlainText->setText(tr("&Plain Text"));
    btnExport->setText(tr("E&xport..."));
    btnCancel->setText(tr("&Cancel"));
}

void TExportForm::InitDialog(TDataGrid* grid, const QString& suggestedName)
{
    m_grid = grid;
    m_suggestedName = suggestedName;
    // Resets the choice, so a reused dialog does not keep the previous export's format.
    rbXlsx->setChecked(true);
}

void TExportForm::btnExportClick()
{
    if (!m_grid)
        return;
    // A failure to write is shown as an error and the dialog stays open;
    // otherwise it closes, also after a cancelled save dialog. The error is
    // shown here rather than thrown on to the application: unwinding through
    // the toolkit's click handling would skip its clean-up.
    bool written = false;
    try {
        // Plain text is the fallback when none of the other three buttons is checked.
        if (rbXlsx->isChecked())
            written = ExportGridToXlsx(*m_grid, this, m_suggestedName);
        else if (rbExcel->isChecked())
            written = ExportGridToExcel(*m_grid, this, m_suggestedName);
        else if (rbHtml->isChecked())
            written = ExportGridToHtml(*m_grid, this, m_suggestedName);
        else
            written = ExportGridToText(*m_grid, this, m_suggestedName);
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return;
    }
    // Accepted when a file was written; Rejected when the export returned false, for example after
    // the save dialog was cancelled.
    done(written ? QDialog::Accepted : QDialog::Rejected);
}
