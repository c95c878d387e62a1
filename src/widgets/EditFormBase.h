#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPushButton;

// The frame of the small record editors: labelled inputs above a row with
// "&OK" (the default button) and "&Cancel" (also Escape). A derived editor
// adds its inputs with AddInput, tests OK with UpdateOK and does its work in
// btnOKClick; Cancel closes and leaves the record untouched.
class TEditFormBase : public QDialog
{
    Q_OBJECT

protected:
    TEditFormBase(const QString& objectName, QWidget* parent);

    // A label (objectName "lbl" + the input's name without its prefix) bound to the input.
    QLabel* AddInput(const QString& caption, QWidget* input);
    void AddRow(QWidget* wide); // a row without label (a rule, a wide input)

    // Sets the standard font and the button captions; derived editors call it from theirs.
    virtual void LoadCaptions();
    virtual void btnOKClick() = 0;
    virtual bool CanSave() const = 0;
    void UpdateOK();

    void showEvent(QShowEvent* event) override;

    QFormLayout* m_inputs;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void Remember(QWidget* row);

    QList<QWidget*> m_tabOrder; // the inputs, top to bottom; the buttons follow
    bool m_shown = false;
};

// A money input shown with the currency symbol of the settings, as the money
// display format has it ("$1,234.50", "$-5.00"). Negative values are allowed
// so that the editors' own rules decide.
QDoubleSpinBox* NewMoneyInput(const QString& objectName, QWidget* parent);
