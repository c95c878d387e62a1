#pragma once

#include "widgets/AppConstants.h"

#include <QApplication>

// The application object with the general error display: an exception that
// leaves an event handler is shown in a message box with the application
// title, and the program goes on with the form as it was.
class TKavrelApplication : public QApplication
{
    Q_OBJECT

public:
    TKavrelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
