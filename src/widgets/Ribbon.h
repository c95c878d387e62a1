#pragma once

#include <QTabWidget>

class QAction;
class QHBoxLayout;
class QToolButton;

// The command band across the top of the main window: tabs of captioned
// groups of large buttons, each button showing one window command.
class TRibbon : public QTabWidget
{
    Q_OBJECT

public:
    explicit TRibbon(QWidget* parent = nullptr);

    // Returns the new tab's index.
    int AddTab(const QString& objectName, const QString& caption);
    // A captioned group at the right end of the tab; returns its button row.
    QHBoxLayout* AddGroup(int tab, const QString& objectName, const QString& caption);
    // A large button with the action's picture above its caption.
    QToolButton* AddButton(QHBoxLayout* group, QAction* action);

    void SetTabCaption(int tab, const QString& caption);
    void SetGroupCaption(const QString& objectName, const QString& caption);
};
