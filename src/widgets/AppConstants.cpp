#include "widgets/AppConstants.h"

#include <QLocale>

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
