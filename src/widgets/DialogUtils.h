#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every message box of the program, captioned with the application title.
// Nothing else opens a QMessageBox, so one hook can answer them all in tests.

enum class EMessageKind
{
    Information,
    Question,
    Error
};

struct TMessage
{
    EMessageKind Kind = EMessageKind::Information;
    QWidget* Owner = nullptr; // null: owned by the application
    QString Text;             // as given; "\r" is shown as a line break
    QString Detail;           // shown under the text when not empty (where and why)
    QString Action;           // an information's extra button ("&Open Folder"), when not empty
};

// Answers a message instead of a box: the result is the answer to a question
// (true = Yes) or to an information's action (true = the action), and is
// ignored for the other messages.
using TMessageHook = std::function<bool(const TMessage&)>;

// Replaces the hook (an empty one restores the real boxes); returns the previous.
TMessageHook SetMessageHook(TMessageHook hook);

// An information box owned by the application.
void ShowInfo(const QString& text);
// The same box owned by the given window.
void ShowInfoFor(QWidget* owner, const QString& text);
// An information with an OK button and one of its own (action); true when
// the user chose the action. The detail is shown under the text.
bool ShowInfoWithAction(QWidget* owner, const QString& text, const QString& detail, const QString& action);
// A question with Yes and No, No being the default; true on Yes.
bool AskYesNo(QWidget* owner, const QString& text);
// An error box owned by the application (the general error display), with
// an optional detail line under the text.
void ShowError(const QString& text, const QString& detail = QString());

// The text as a box or label shows it: "\r" and "\r\n" become line breaks.
QString WithLineBreaks(const QString& text);
