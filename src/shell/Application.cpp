/*
 * Application object whose notify wraps every event delivery: an exception that escapes a handler
 * is shown with ShowError, a database error with its message and detail, and the event then
 * reports as not handled.
 */
#include "shell/Application.h"

#include "core/DatabaseError.h"
#include "widgets/DialogUtils.h"

#include <exception>

TKavrelApplication::TKavrelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationDisplayName(ApplicationTitle());
}

bool TKavrelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EDatabaseError& error) {
        ShowError(error.Message(), error.Detail());
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}
