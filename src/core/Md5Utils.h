#pragma once

#include <QString>

// The MD5 digest of the text's UTF-8 bytes as 32 upper-case hexadecimal
// characters. Passwords are stored and compared only in this form.
QString MD5Hex(const QString& text);
