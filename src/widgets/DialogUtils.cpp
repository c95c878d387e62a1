/*
 * Every message goes through Present, which hands it to the installed hook when there is one and
 * otherwise builds a modal QMessageBox from its kind, text, detail and action. The public helpers
 * only fill a TMessage and turn Present's boolean into their own answer.
 */
#include "widgets/DialogUtils.h"

#include "widgets/AppConstants.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>

namespace {

TMessageHook& Hook()
{
    // Built on first use and shared by Present and SetMessageHook; an empty function means real
    // boxes are shown.
    static TMessageHook hook;
    return hook;
}

bool Present(const TMessage& message)
{
    if (Hook())
        return Hook()(message);

    QMessageBox box(message.Owner);
    box.setWindowTitle(ApplicationTitle());
    box.setText(WithLineBreaks(message.Text));
    box.setTextFormat(Qt::PlainText);
    // The detail carries paths and engine texts: escaped, so that a "<" in
    // them never turns the line into markup.
    if (!message.Detail.isEmpty())
        box.setInformativeText(Qt::convertFromPlainText(WithLineBreaks(message.Detail)));
    QPushButton* action = nullptr;
    switch (message.Kind) {
    case EMessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        if (!message.Action.isEmpty())
            action = box.addButton(message.Action, QMessageBox::ActionRole);
        break;
    case EMessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case EMessageKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    const int answer = box.exec();
    // With an action button the answer is whether that button was clicked; otherwise only Yes
    // counts, so boxes with only OK yield false.
    return action ? box.clickedButton() == action : answer == QMessageBox::Yes;
}

} // namespace

TMessageHook SetMessageHook(TMessageHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

void ShowInfo(const QString& text)
{
    Present({EMessageKind::Information, nullptr, text, {}, {}});
}

void ShowInfoFor(QWidget* owner, const QString& text)
{
    Present({EMessageKind::Information, owner, text, {}, {}});
}

bool ShowInfoWithAction(QWidget* owner, const QString& text, const QString& detail, const QString& action)
{
    const bool chosen = Present({EMessageKind::Information, owner, text, detail, action});
    // A hook answering true still yields false when no action was given, because with an empty
    // action there is no button to choose.
    return !action.isEmpty() && chosen;
}

bool AskYesNo(QWidget* owner, const QString& text)
{
    return Present({EMessageKind::Question, owner, text, {}, {}});
}

void ShowError(const QString& text, const QString& detail)
{
    Present({EMessageKind::Error, nullptr, text, detail, {}});
}

QString WithLineBreaks(const QString& text)
{
    QString shown = text;
    // Pairs are replaced first, so "a\r\nb" gives one break, not two; lone "\r" then become breaks
    // too.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}
