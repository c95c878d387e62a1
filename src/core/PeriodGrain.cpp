/*
 * Finds where the day, week or month holding a date starts, and where the next one starts, so a
 * report period can be stepped grain by grain.
 */
#include "core/PeriodGrain.h"

QDate GrainStart(const QDate& day, EPeriodGrain grain)
{
    switch (grain) {
    case EPeriodGrain::Day:
        return day;
    case EPeriodGrain::Week:
        // A Thursday (day 4) moves back 3 days.
        return day.addDays(1 - day.dayOfWeek()); // Monday is day 1
    case EPeriodGrain::Month:
        return QDate(day.year(), day.month(), 1);
    }
    return day;
}

QDate NextGrainStart(const QDate& day, EPeriodGrain grain)
{
    switch (grain) {
    case EPeriodGrain::Day:
        return day.addDays(1);
    case EPeriodGrain::Week:
        return GrainStart(day, grain).addDays(7);
    case EPeriodGrain::Month:
        return GrainStart(day, grain).addMonths(1);
    }
    return day.addDays(1);
}
