/*
 * Converts dates and numbers to and from their stored text forms. The parsers fall back to
 * ZeroDateTime() or 0 instead of failing, so callers test for those values rather than for errors.
 */
#include "core/tmStr.h"

#include <QLocale>
#include <cmath>

namespace tmStr {

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

QDateTime ZeroDateTime()
{
    // Built from ZeroDateText, so the value and its text cannot drift apart.
    return QDateTime(QDate::fromString(QLatin1String(ZeroDateText), Qt::ISODate), QTime(0, 0));
}

QString DateToSqlText(const QDate& date)
{
    return (date.isValid() ? date : ZeroDateTime().date()).toString(kDateFormat);
}

QString DateToSqlText(const QDateTime& dateTime)
{
    return DateToSqlText(dateTime.date());
}

QDateTime SqlTextToDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Only two exact lengths are tried: 10 for a date, 19 for a date and time. Any other length,
    // or a text that fails to parse, yields the date 0.
    if (trimmed.size() == 10) {
        const QDate date = QDate::fromString(trimmed, kDateFormat);
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    } else if (trimmed.size() == 19) {
        const QDateTime dateTime = QDateTime::fromString(trimmed, kDateTimeFormat);
        if (dateTime.isValid())
            return dateTime;
    }
    return ZeroDateTime();
}

QString DateTimeToRecordText(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    // Midnight drops the time, so a moment at 00:00:00 is written as a plain date and reads back
    // equal through SqlTextToDateTime.
    if (dateTime.time() == QTime(0, 0))
        return dateTime.date().toString(kDateFormat);
    return dateTime.toString(kDateTimeFormat);
}

QString DateTimeToStampText(const QDateTime& dateTime)
{
    return dateTime.toString(kDateTimeFormat);
}

bool HasStoredDateTimeShape(QStringView text)
{
    if (text.size() != 19)
        return false;
    for (qsizetype i = 0; i < 19; ++i) {
        const QChar c = text[i];
        // Positions 4 and 7 hold '-', 10 a blank, 13 and 16 ':', and every other position a digit.
        const bool ok = i == 4 || i == 7 ? c == QLatin1Char('-')
                        : i == 10        ? c == QLatin1Char(' ')
                        : i == 13 || i == 16 ? c == QLatin1Char(':')
                                             : c.isDigit();
        if (!ok)
            return false;
    }
    return true;
}

QDate DatePrefix(QStringView text)
{
    if (text.size() < 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return QDate();
    // Reads count digits starting at from; -1 marks a non-digit, a value no real field can take.
    auto number = [&text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            if (!text[i].isDigit())
                return -1;
            value = value * 10 + text[i].digitValue();
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // Digits that form no calendar day, such as month 13, still give an invalid QDate.
    return year < 0 || month < 0 || day < 0 ? QDate() : QDate(year, month, day);
}

int TextToIntDef(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

double TextToFloatDef(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // An infinite or NaN result is treated like unparsable text and gives 0.
    return ok && std::isfinite(value) ? value : 0.0;
}

QString FloatToSqlText(double value)
{
    // The C locale fixes '.' as the separator, and two decimals are kept, so 2.5 is written as
    // "2.50".
    return QLocale::c().toString(value, 'f', 2);
}

} // namespace tmStr
