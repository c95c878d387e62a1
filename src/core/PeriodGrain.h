#pragma once

#include <QDate>

// How finely a report splits its period: by day, by week (Monday to Sunday,
// as ISO 8601 counts weeks) or by calendar month.
enum class EPeriodGrain
{
    Day,
    Week,
    Month
};

// The first day of the day, week or month that holds the date.
QDate GrainStart(const QDate& day, EPeriodGrain grain);

// The first day of the next day, week or month.
QDate NextGrainStart(const QDate& day, EPeriodGrain grain);
