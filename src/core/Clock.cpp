/*
 * Keeps an optional fixed moment that, while valid, stands in for the system clock's now and
 * today.
 */
#include "core/Clock.h"

namespace {
QDateTime g_nowForTesting;
}

QDateTime ClockNow()
{
    return g_nowForTesting.isValid() ? g_nowForTesting : QDateTime::currentDateTime();
}

QDate ClockToday()
{
    return ClockNow().date();
}

void SetClockForTesting(const QDateTime& now)
{
    g_nowForTesting = now;
}
