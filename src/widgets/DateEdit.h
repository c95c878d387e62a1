#pragma once

#include <QDateEdit>

// A date input: date only, a calendar to pick from, the program's short
// date format. Text that is no date when the user leaves the input or
// presses Enter (a half-typed section) becomes today, not the date before.
class TDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget* parent = nullptr);

    // The text as typed, which may not be a date yet.
    QString EditText() const;
    // Puts today's date in place of text that is no date; true when it did.
    bool FixInvalidText();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
