#pragma once

#include <QDialog>
#include <initializer_list>

class QDoubleSpinBox;
class TMoneyEdit;
class QFormLayout;
class QLabel;
class QPushButton;

// How every form and dialog of the program is built: its constructor makes
// the widgets, names each with setObjectName, lays them out and ends with
// LoadCaptions, which sets the standard font and every caption that does not
// depend on the record; InitDialog then shows the record (and the window
// title that says Add or Edit). A labelled input is one row of a form layout
// (AddLabelledRow); an input with buttons beside it stands in one panel
// (NewInputRow).

// The frame of the small record editors: labelled inputs above a row with
// "&OK" (the default button) and "&Cancel" (also Escape). A derived editor
// adds its inputs with AddInput, tests OK with UpdateOK and does its work in
// btnOKClick; Cancel closes and leaves the record untouched.
class TEditFormBase : public QDialog
{
    Q_OBJECT

protected:
    TEditFormBase(const QString& objectName, QWidget* parent);

    // The input's labelled row (AddLabelledRow); `row` is its panel when buttons stand beside it.
    QLabel* AddInput(QWidget* input, QWidget* row = nullptr);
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

// A row of a form layout: a label named "lbl" + the input's name without its
// three-letter prefix ("edtRate" -> "lblRate"), bound to the input, beside
// `row` (the input's panel) or the input itself.
QLabel* AddLabelledRow(QFormLayout& form, QWidget* input, QWidget* row = nullptr);

// A panel holding an input (the first widget, taking the width) and the
// buttons beside it, on one line without margins.
QWidget* NewInputRow(const QString& objectName, std::initializer_list<QWidget*> widgets, QWidget* parent = nullptr);

// A money input shown with the currency symbol of the settings, as the money
// display format has it ("$1,234.50", "$-5.00"). Negative values are allowed
// so that the editors' own rules decide.
TMoneyEdit* NewMoneyInput(const QString& objectName, QWidget* parent);
