/*
 * Formats numbers by a display pattern of up to two sections. FormatFloat splits the pattern at
 * the first unquoted ';', picks a section by the value's sign, and ParseSection turns it into
 * prefix, suffix, grouping, minimum integer digits and decimal count. FormatNumber then renders
 * the absolute value from those fields. Patterns are parsed anew on each call; nothing is kept
 * between calls.
 */
#include "core/FloatFormat.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <vector>

namespace {

// MinIntegerDigits counts the '0's before the point; Decimals counts both '0' and '#' after it, so
// '#' decimals are printed like '0' ones, trailing zeros included.
struct TSection
{
    QString Prefix;
    QString Suffix;
    bool Thousands = false;
    int MinIntegerDigits = 0;
    int Decimals = 0;
};

// Quoted marks a character taken from inside quotes, so it never acts as a placeholder or pattern
// character.
struct TPatternChar
{
    QChar Char;
    bool Quoted;
};

bool IsPlaceholder(const TPatternChar& c)
{
    return !c.Quoted && (c.Char == QLatin1Char('0') || c.Char == QLatin1Char('#'));
}

bool IsPatternChar(const TPatternChar& c)
{
    return !c.Quoted && QStringLiteral("#0,.").contains(c.Char);
}

QString Join(const std::vector<TPatternChar>& chars, size_t from, size_t to)
{
    QString text;
    for (size_t i = from; i < to; ++i)
        text += chars[i].Char;
    return text;
}

TSection ParseSection(const QString& section)
{
    // Quoted text is literal; the quotes themselves are dropped.
    std::vector<TPatternChar> chars;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                chars.push_back({c, true});
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            chars.push_back({c, false});
        }
    }

    // The number pattern is the run of "#0,." that ends at the last digit
    // placeholder; text before it is printed in front of the number, text
    // after it behind (",0 Reservation(s)"). A second '.' ends the run, so a
    // symbol like "Rs." stays text.
    size_t end = chars.size();
    // Example: for ',0 Reservation(s)' the scan stops just after the '0', so end is 2 and the
    // suffix becomes ' Reservation(s)'.
    while (end > 0 && !IsPlaceholder(chars[end - 1]))
        --end;
    if (end == 0)
        end = chars.size(); // no placeholder: all text, the number follows it
    size_t start = end;
    bool seenPoint = false;
    // Example: for 'Rs.,0.00' the walk takes '0', '0', '.', '0', ',' and stops at the second '.',
    // leaving prefix 'Rs.' and pattern ',0.00'.
    while (start > 0 && IsPatternChar(chars[start - 1])) {
        if (chars[start - 1].Char == QLatin1Char('.')) {
            if (seenPoint)
                break;
            seenPoint = true;
        }
        --start;
    }

    TSection parsed;
    parsed.Prefix = Join(chars, 0, start);
    parsed.Suffix = Join(chars, end, chars.size());
    const QString pattern = Join(chars, start, end);
    const int point = static_cast<int>(pattern.indexOf(QLatin1Char('.')));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    parsed.Thousands = integerPart.contains(QLatin1Char(','));
    // Example: ',0' gives grouping and one minimum digit; '#,##' gives none, so a zero integer
    // part prints as nothing.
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
    // Digits come from the C locale so the point is always '.', which the split below relies on;
    // the regional separators are put in afterwards.
    QString digits = QLocale::c().toString(magnitude, 'f', section.Decimals);
    digits.remove(QLatin1Char(','));
    const int point = digits.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    if (integer == QLatin1String("0") && section.MinIntegerDigits == 0)
        integer.clear();
    while (integer.size() < section.MinIntegerDigits)
        integer.prepend(QLatin1Char('0'));
    if (section.Thousands) {
        const QString group = locale.groupSeparator().isEmpty() ? QStringLiteral(",") : locale.groupSeparator();
        // Groups from the right: '1234567' gets a separator at 4, then at 1, giving '1,234,567'.
        for (int i = static_cast<int>(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(i, group);
    }
    if (fraction.isEmpty())
        return integer;
    return integer + locale.decimalPoint() + fraction;
}

// The ';' that ends the first section; one inside quotes is text.
int SectionSeparator(const QString& format)
{
    QChar quote;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            return i;
        }
    }
    return -1;
}

} // namespace

QString FormatFloat(const QString& format, double value)
{
    // NaN and infinities are printed as zero.
    if (!std::isfinite(value))
        value = 0.0;
    const int semicolon = SectionSeparator(format);
    const QString positiveText = semicolon < 0 ? format : format.left(semicolon);
    bool negative = value < 0.0;
    // The negative section is used only when a ';' is present; without one the positive section
    // serves and a '-' is prepended below.
    TSection section = ParseSection(negative && semicolon >= 0 ? format.mid(semicolon + 1) : positiveText);
    // An amount that shows as zero is shown as zero, not as "-0.00".
    if (negative && std::round(std::fabs(value) * std::pow(10.0, section.Decimals)) == 0.0) {
        negative = false;
        section = ParseSection(positiveText);
    }
    QString number = FormatNumber(std::fabs(value), section);
    if (negative && semicolon < 0)
        number.prepend(QLatin1Char('-'));
    return section.Prefix + number + section.Suffix;
}
