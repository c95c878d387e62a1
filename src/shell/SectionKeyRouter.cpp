/*
 * Routes section keys from anywhere in the application to the section on show. An application-wide
 * event filter sees each key event. IsSectionKey and IsForWindow narrow it to this window's
 * unmodified section keys. The section's TakesKeyFrom then judges the focused control, and
 * Dispatch calls the matching action.
 */
#include "shell/SectionKeyRouter.h"

#include "widgets/SectionBaseFrm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TSectionKeyRouter::TSectionKeyRouter(QWidget& window, TSectionOnShow sectionOnShow)
    : QObject(&window), m_window(window), m_sectionOnShow(std::move(sectionOnShow))
{
    // Installed on the application, not the window, so the key is seen before any focused child
    // gets it; the window is the parent, so this object, and its filter, go with the window.
    qApp->installEventFilter(this);
}

TSectionKeyRouter::~TSectionKeyRouter()
{
    qApp->removeEventFilter(this);
}

bool TSectionKeyRouter::IsSectionKey(const QKeyEvent& key)
{
    // The keypad's arrows and Insert/Delete (Num Lock off) count as well.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // Shift+Down carries ShiftModifier and stays with the control; keypad Down carries only
    // KeypadModifier, which the mask above drops.
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_F5:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

bool TSectionKeyRouter::IsForWindow(QObject* receiver) const
{
    if (!receiver->isWidgetType())
        return false;
    // A dialog or popup open anywhere owns the keys, even when the receiver lies in this window.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    const auto* widget = static_cast<QWidget*>(receiver);
    return widget->window() == &m_window && m_window.isActiveWindow();
}

void TSectionKeyRouter::Dispatch(TSectionBaseForm& section, int key)
{
    switch (key) {
    case Qt::Key_F5:
        section.RefreshKey();
        break;
    case Qt::Key_Insert:
        section.AddRecord();
        break;
    case Qt::Key_Delete:
        section.DeleteRecord();
        break;
    case Qt::Key_Up:
        section.SelectPrior();
        break;
    case Qt::Key_Down:
        section.SelectNext();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        section.OpenRecord();
        break;
    default:
        break;
    }
}

bool TSectionKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!IsSectionKey(*key) || !IsForWindow(watched))
        return false;
    // The callback may give null while no section is shown; the key then passes on unchanged.
    TSectionBaseForm* section = m_sectionOnShow();
    if (!section || !section->TakesKeyFrom(key->key(), static_cast<QWidget*>(watched)))
        return false;
    // Both branches return true: the accepted override keeps shortcuts off the key, and the
    // filtered press never reaches the focused control.
    if (type == QEvent::ShortcutOverride) {
        // Claim the key so no shortcut takes it; the key press follows.
        event->accept();
        return true;
    }
    Dispatch(*section, key->key());
    return true;
}
