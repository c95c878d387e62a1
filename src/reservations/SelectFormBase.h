#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TDataGrid;

// The frame of the pickers: a filter above a list and "&OK" / "&Cancel".
// The list loads 600 ms after the dialog is created and 600 ms after the
// last change of the filter, at once on F5; Up and Down in the filter move
// through the list. OK (or a double-click) takes the selected row.
class TSelectFormBase : public QDialog
{
    Q_OBJECT

public:
    static constexpr int InputDelayMs = 600;

    TDataGrid* Grid() const { return GridTable; }

    // Reloads the list for the filter text; run by the timer and F5 only.
    void RefreshList();
    // Starts with this filter (the key that opened the picker), the cursor after it.
    void SetFilter(const QString& filter);

protected:
    TSelectFormBase(const QString& objectName, QWidget* parent);

    virtual void LoadCaptions();
    // Fills the list for the filter; runs inside one grid update.
    virtual void LoadList(const QString& filter) = 0;
    // Hands the record at the list index to the caller.
    virtual void TakeRecord(int listIndex) = 0;
    virtual int ListCount() const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* lblFilter;
    QLineEdit* edtFilter;
    TDataGrid* GridTable;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QAction* QueryAction;
    QTimer* InputTimer;

private:
    void edtFilterPropertiesChange();
    void btnOKClick();
    void UpdateOK();
};
