#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Value conversions shared by the records, the editors and the data manager.
// Dates travel as text: "yyyy-mm-dd" at midnight, "yyyy-mm-dd hh:mm:ss" otherwise.
namespace tmStr {

// The date 0 of the record texts: 30 December 1899, midnight.
QDateTime ZeroDateTime();
// Its text: a date text that starts so names the date 0 itself, where any
// other text that reads as ZeroDateTime() merely failed to parse.
inline constexpr char ZeroDateText[] = "1899-12-30";

// "yyyy-mm-dd"; a null date gives the date 0 ("1899-12-30").
QString DateToSqlText(const QDate& date);
QString DateToSqlText(const QDateTime& dateTime);

// Reads "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" (surrounding blanks ignored);
// gives ZeroDateTime() when the text does not parse.
QDateTime SqlTextToDateTime(const QString& text);

// The record form of a moment: "yyyy-mm-dd" when the time is midnight,
// otherwise "yyyy-mm-dd hh:mm:ss".
QString DateTimeToRecordText(const QDateTime& dateTime);

// "yyyy-mm-dd hh:mm:ss" always: the stamp written into UpdateTime.
QString DateTimeToStampText(const QDateTime& dateTime);

// Whether the text is laid out as "yyyy-mm-dd hh:mm:ss" (digits and
// separators in their places); a quick check, not a calendar check.
bool HasStoredDateTimeShape(QStringView text);

// The calendar day of a text that starts with "yyyy-mm-dd"; null otherwise.
QDate DatePrefix(QStringView text);

// Whole numbers and floating numbers from text; 0 when the text does not parse.
int TextToIntDef(const QString& text);
double TextToFloatDef(const QString& text);

// "0.00" with "." as decimal separator, whatever the locale.
QString FloatToSqlText(double value);

} // namespace tmStr
