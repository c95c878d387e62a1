#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;
class TSectionBaseForm;

// Sends F5, Insert, Delete, Enter, Up and Down to the section on show before
// the focused control sees them, as long as the window is active, no dialog
// or popup is open over it and the section takes the key from the focused
// control (TakesKeyFrom: a key typed into an input is the input's).
class TSectionKeyRouter : public QObject
{
    Q_OBJECT

public:
    using TSectionOnShow = std::function<TSectionBaseForm*()>;

    // Watches the whole application for the window's keys.
    TSectionKeyRouter(QWidget& window, TSectionOnShow sectionOnShow);
    ~TSectionKeyRouter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsForWindow(QObject* receiver) const;
    static bool IsSectionKey(const QKeyEvent& key);
    static void Dispatch(TSectionBaseForm& section, int key);

    QWidget& m_window;
    TSectionOnShow m_sectionOnShow;
};
