/*
 * Formats a number from a display pattern in two steps. ParseSection splits one section of the
 * pattern into literal prefix text and a number pattern, and FormatNumber turns the magnitude into
 * digits that follow that pattern. FormatFloat chooses the section from the value's sign and joins
 * the prefix with the number.
 */
#include "FloatFormat.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

struct TSection
{
    QString Prefix;
    bool Thousands = false;
    int MinIntegerDigits = 0;
    int Decimals = 0;
};

// Example: "$,0.00" gives prefix "$", thousands on, one minimum integer digit and two decimals.
// "Rs.0.00" stops at its second '.', so the prefix stays "Rs." and the pattern is "0.00".
TSection ParseSection(const QString& section)
{
    // The number pattern: trailing characters of "#0,." outside quotes.
    // A second '.' ends it, so a symbol like "Rs." stays text.
    int start = static_cast<int>(section.size());
    bool seenPoint = false;
    while (start > 0 && QStringLiteral("#0,.").contains(section.at(start - 1))) {
        if (section.at(start - 1) == QLatin1Char('.')) {
            if (seenPoint)
                break;
            seenPoint = true;
        }
        --start;
    }
    TSection parsed;
    QString prefix = section.left(start);
    // Quoted text is literal; drop the quotes.
    QString literal;
    QChar quote;
    // Quote state: once a quote is open, the characters up to the same quote character are copied
    // as they stand.
    for (const QChar c : prefix) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            literal += c;
        }
    }
    parsed.Prefix = literal;
    const QString pattern = section.mid(start);
    const int point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    parsed.Thousands = integerPart.contains(QLatin1Char(','));
    parsed.MinIntegerDigits = static_cast<int>(integerPart.count(QLatin1Char('0')));
    if (point >= 0) {
        const QString decimals = pattern.mid(point + 1);
        parsed.Decimals = static_cast<int>(decimals.count(QLatin1Char('0')) + decimals.count(QLatin1Char('#')));
    }
    return parsed;
}

QString FormatNumber(double magnitude, const TSection& section)
{
    const QLocale locale;
    // The digits come from the C locale so that '.' always marks the fraction; the user's
    // separators are put in afterwards.
    QString digits = QLocale::c().toString(magnitude, 'f', section.Decimals);
    digits.remove(QLatin1Char(','));
    const int point = digits.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // With no '0' before the point, a whole part of zero is dropped: ".00" prints 0.5 as ".50".
    if (integer == QLatin1String("0") && section.MinIntegerDigits == 0)
        integer.clear();
    while (integer.size() < section.MinIntegerDigits)
        integer.prepend(QLatin1Char('0'));
    if (section.Thousands) {
        const QString group = locale.groupSeparator().isEmpty() ? QStringLiteral(",") : locale.groupSeparator();
        // Separators go in from the right every three digits: "1234567" becomes "1,234,567".
        for (int i = static_cast<int>(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(i, group);
    }
    if (fraction.isEmpty())
        return integer;
    return integer + locale.decimalPoint() + fraction;
}

} // namespace

QString FormatFloat(const QString& format, double value)
{
    // NaN and infinities print as zero.
    if (!std::isfinite(value))
        value = 0.0;
    // With ",0.00;-,0.00" the value -3 takes the second section, whose prefix "-" gives "-3.00".
    // Without a ';', the sign goes between prefix and number: "$,0.00" gives "$-3.00".
    const int semicolon = format.indexOf(QLatin1Char(';'));
    const bool negative = value < 0.0;
    QString sectionText = format;
    if (semicolon >= 0)
        sectionText = negative ? format.mid(semicolon + 1) : format.left(semicolon);
    const TSection section = ParseSection(sectionText);
    QString number = FormatNumber(std::fabs(value), section);
    if (negative && semicolon < 0)
        number.prepend(QLatin1Char('-'));
    return section.Prefix + number;
}
