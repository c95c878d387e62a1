#pragma once

#include <QString>

// Formats a number with a display pattern of the form used for money:
// "<text>,0.00;<text>-,0.00" - a section for values of 0 and above and, after
// the semicolon, one for negative values, which is shown with the amount
// without its sign. In a section the number pattern is the trailing run of
// '#', '0', ',' and '.'; a ',' asks for thousands separators, the '0's and
// '#'s after '.' give the decimals. Text before it is printed as written
// (text in double or single quotes always is). Separators follow the
// system's regional settings.
QString FormatFloat(const QString& format, double value);
