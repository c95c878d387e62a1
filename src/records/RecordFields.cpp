#include "records/RecordFields.h"

#include "core/DatabaseError.h"
#include "core/tmStr.h"

#include <QDateTime>
#include <QSqlField>
#include <cmath>
#include <limits>

namespace {

[[noreturn]] void ThrowNotANumber(const char* column, const QVariant& value)
{
    throw EDatabaseError(
        QStringLiteral("'%1' is not a valid number in field '%2'").arg(value.toString(), QLatin1String(column)));
}

} // namespace

void ThrowMissingColumn(const char* column)
{
    throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(QLatin1String(column)));
}

QString TextOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

QString DateTextOf(const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::QDateTime)
        return tmStr::DateTimeToRecordText(value.toDateTime());
    if (value.metaType().id() == QMetaType::QDate)
        return tmStr::DateToSqlText(value.toDate());
    const QString text = value.toString();
    // The stored form "yyyy-mm-dd hh:mm:ss" reads as "yyyy-mm-dd" at midnight,
    // and as it stands otherwise; only other forms need parsing.
    if (tmStr::HasStoredDateTimeShape(text))
        return text.endsWith(QLatin1String(" 00:00:00")) ? text.left(10) : text;
    const QDateTime moment = tmStr::SqlTextToDateTime(text);
    // Text that is no date of ours is handed on as it stands.
    if (moment == tmStr::ZeroDateTime() && !text.startsWith(QLatin1String(tmStr::ZeroDateText)))
        return text;
    return tmStr::DateTimeToRecordText(moment);
}

int IntOf(const QVariant& value, const char* column)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    double number = 0.0;
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        // A number stored as a floating one reads rounded, as the old engine did.
        number = std::round(value.toDouble());
    } else {
        const qlonglong whole = value.toLongLong(&ok);
        if (ok) {
            number = static_cast<double>(whole);
        } else {
            // Text of a whole number in floating form ("2.0") still reads.
            number = value.toDouble(&ok);
            if (!ok || number != std::trunc(number))
                ThrowNotANumber(column, value);
        }
    }
    // The properties are 32-bit: a larger value would come back as another number.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()))
        ThrowNotANumber(column, value);
    return static_cast<int>(number);
}

double FloatOf(const QVariant& value, const char* column)
{
    if (value.isNull())
        return 0.0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        ThrowNotANumber(column, value);
    return number;
}
