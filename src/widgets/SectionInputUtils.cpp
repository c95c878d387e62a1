/*
 * Runs a command when Enter is pressed in chosen inputs. One event filter per command is installed
 * on each given input; it consumes Return and keypad Enter presses after letting the input settle
 * its typed text, and lets every other event through unchanged.
 */
#include "widgets/SectionInputUtils.h"

#include "widgets/DateEdit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace {
class TEnterRunsCommand : public QObject
{
public:
    // Parented to the command, so the filter is destroyed together with it and needs no other
    // owner.
    explicit TEnterRunsCommand(QAction* command) : QObject(command), m_command(command) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The input's own rule first (half-typed date: today), so
                // that the command reads what the input shows.
                if (auto* date = qobject_cast<TDateEdit*>(watched))
                    date->FixInvalidText();
                // interpretText makes the spin box take over the typed text as its value before
                // the command reads it.
                if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
                    spin->interpretText();
                m_command->trigger();
                // Returning true consumes the key, so it goes no further than the filter.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAction* m_command;
};
} // namespace

void RunCommandOnEnter(QAction* command, std::initializer_list<QWidget*> inputs)
{
    auto* filter = new TEnterRunsCommand(command);
    for (QWidget* input : inputs)
        input->installEventFilter(filter);
}
