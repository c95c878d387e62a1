#pragma once

#include "records/LookupDSClasses.h"

#include <QDialog>

class QAction;
class QLabel;
class QPushButton;
class TDataGrid;

// The list window of one lookup category: its entries sorted by name, with
// Add, Edit and Delete for every user. System entries can be edited but not
// deleted. Each change is written at once; closing undoes nothing.
class TLookupEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TLookupEditForm(QWidget* parent = nullptr);
    ~TLookupEditForm() override;

    void InitDialog(int lookupId, const QString& caption, const QString& nameCaption);

    int SelectedIndex() const;
    TDataGrid* Grid() const { return GridTable; }

private:
    void LoadCaptions();
    void UpdateActions();
    void AddActionExecute();
    void EditActionExecute();
    void DeleteActionExecute();

    int m_lookupId = 0;
    QString m_caption;
    TLookupList m_list;
    TLookupDataSource m_source;

    QLabel* lblTitle;
    TDataGrid* GridTable;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QPushButton* btnClose;
};
