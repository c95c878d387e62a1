#pragma once

#include <QString>

// Formats a number with a display pattern of the form used for money and
// counts: "<text>,0.00;<text>-,0.00" - a section for values of 0 and above
// and, after the semicolon, one for negative values, which is shown with the
// amount without its sign (an amount that rounds to zero counts as 0). In a
// section the number pattern is the run of '#', '0', ',' and '.' that ends
// at the last '0' or '#'; a ',' asks for thousands separators, the '0's and
// '#'s after '.' give the decimals. Text before and after it is printed as
// written (",0 Reservation(s)"); text in double or single quotes always is.
// Separators follow the regional settings (the default QLocale).
QString FormatFloat(const QString& format, double value);
