#pragma once

#include <QDate>
#include <QDateTime>

// The program's notion of now: the system clock's local wall-clock time,
// unless a test fixed it. Every "today" and every stamp of the program is
// read here, so a test can stand on a day of its choosing.
QDateTime ClockNow();
QDate ClockToday();

// Fixes now at the moment given; an invalid moment gives the system clock back.
void SetClockForTesting(const QDateTime& now);
