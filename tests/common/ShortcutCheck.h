#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QSet>
#include <QTabBar>
#include <QWidget>

// The key sequences that more than one control or command of the window
// answers at once, each with who answers it ("Alt+A: btnAdd, AboutAction").
// Counted are the access keys of the visible buttons, labels with a buddy,
// group boxes and tabs, and the window-wide shortcuts of the commands of
// visible widgets, enabled or not: a clash is a clash once both are enabled.
inline QStringList AmbiguousShortcuts(QWidget& window)
{
    QMap<QString, QStringList> owners;
    const auto note = [&](const QKeySequence& keys, const QString& who) {
        if (!keys.isEmpty())
            owners[keys.toString(QKeySequence::PortableText)] << who;
    };
    const auto name = [](const QObject* object) {
        return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                              : object->objectName();
    };
    QSet<QAction*> seen;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        if (widget != &window && (!widget->isVisibleTo(&window) || widget->window() != &window))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            note(QKeySequence::mnemonic(button->text()), name(button));
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
            note(QKeySequence::mnemonic(label->text()), name(label));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            note(QKeySequence::mnemonic(group->title()), name(group));
        else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                note(QKeySequence::mnemonic(tabs->tabText(i)), name(tabs) + QLatin1Char('/') + tabs->tabText(i));
        }
        for (QAction* action : widget->actions()) {
            if (seen.contains(action) || action->shortcutContext() == Qt::WidgetShortcut ||
                action->shortcutContext() == Qt::WidgetWithChildrenShortcut)
                continue;
            seen.insert(action);
            for (const QKeySequence& keys : action->shortcuts())
                note(keys, name(action));
        }
    }
    QStringList clashes;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (it.value().size() > 1)
            clashes << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    }
    return clashes;
}
