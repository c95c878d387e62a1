#include "Application.h"

#include "DatabaseError.h"
#include "DialogUtils.h"

#include <QLocale>
#include <exception>

QString ApplicationTitle()
{
    return QStringLiteral("Hotel Reservation System");
}

void ApplyProcessFormats()
{
    // Qt offers no process-wide date pattern; the program formats dates
    // itself with kShortDateFormat. The locale stays the system's so amounts
    // use the regional separators, as the money formats require.
    QLocale::setDefault(QLocale::system());
}

TKavrelApplication::TKavrelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationDisplayName(ApplicationTitle());
}

bool TKavrelApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EDatabaseError& error) {
        ShowError(error.Message());
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}
