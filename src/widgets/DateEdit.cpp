/*
 * A QDateEdit that opens on the date ClockToday returns. On focus loss or Enter, text that does
 * not parse in the display format is replaced with that date before the base class handles the
 * event.
 */
#include "widgets/DateEdit.h"

#include "core/Clock.h"

#include <QKeyEvent>
#include <QLineEdit>

TDateEdit::TDateEdit(QWidget* parent) : QDateEdit(ClockToday(), parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
}

QString TDateEdit::EditText() const
{
    return lineEdit()->text();
}

void TDateEdit::SetEditText(const QString& text)
{
    lineEdit()->setText(text);
}

bool TDateEdit::FixInvalidText()
{
    // Trimmed first, so surrounding spaces alone never make the text invalid.
    if (QDate::fromString(EditText().trimmed(), displayFormat()).isValid())
        return false;
    setDate(ClockToday());
    lineEdit()->setText(date().toString(displayFormat())); // also when the date itself did not change
    return true;
}

void TDateEdit::focusOutEvent(QFocusEvent* event)
{
    FixInvalidText();
    QDateEdit::focusOutEvent(event);
}

void TDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        FixInvalidText();
    QDateEdit::keyPressEvent(event);
}
