/*
 * Drives a forward pass over a select's rows: Next asks the subclass's Step for a row and, when
 * Step recorded a failure, hands the error to the failure handler, then throws. The Qt reader
 * converts each value through the records' own conversions.
 */
#include "data/RowReader.h"

#include "core/DatabaseError.h"
#include "records/RecordFields.h"

bool TRowReader::Next()
{
    if (Step())
        return true;
    if (m_error.isValid()) {
        // Cleared before the handler runs, so a later Next does not report the same failure again.
        const QSqlError error = m_error;
        m_error = QSqlError();
        if (m_fail)
            m_fail(error);
        // Reached when no handler is set or the handler returns.
        throw EDatabaseError(error.text());
    }
    return false;
}

bool TQtRowReader::Step()
{
    if (m_query.next())
        return true;
    // The driver ends a pass on a failed step as at its end; only its error tells.
    if (m_query.lastError().isValid())
        Fail(m_query.lastError());
    return false;
}

bool TQtRowReader::IsNull(int column) const
{
    return m_query.isNull(column);
}

QString TQtRowReader::Text(int column) const
{
    return TextOf(m_query.value(column));
}

QString TQtRowReader::DateText(int column) const
{
    return DateTextOf(m_query.value(column));
}

int TQtRowReader::Int(int column, const char* name) const
{
    return IntOf(m_query.value(column), name);
}

double TQtRowReader::Float(int column, const char* name) const
{
    return FloatOf(m_query.value(column), name);
}

QByteArrayView TQtRowReader::Utf8(int column) const
{
    // Kept in a member so the returned view outlives this call.
    m_utf8 = Text(column).toUtf8();
    return m_utf8;
}

bool HasStoredDateTimeShape(const char* bytes, int size)
{
    if (size != 19)
        return false;
    for (int i = 0; i < 19; ++i) {
        const char c = bytes[i];
        const bool digit = c >= '0' && c <= '9';
        // Positions 4 and 7 hold '-', 10 a space, 13 and 16 ':', all others digits.
        const bool ok = i == 4 || i == 7 ? c == '-' : i == 10 ? c == ' ' : i == 13 || i == 16 ? c == ':' : digit;
        if (!ok)
            return false;
    }
    return true;
}
