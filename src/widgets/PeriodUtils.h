#pragma once

#include <QDate>
#include <optional>
#include <utility>

class QComboBox;
class TDateEdit;

// Named date periods for the screens that filter by a date range: past
// periods ("Today" ... "This year", "Custom") and future ones ("Today",
// "In 3 days" ... "In 1 year", "Custom"). An entry means its position.

void FillPastPeriods(QComboBox* combo);
void FillFuturePeriods(QComboBox* combo);

// Sets From and To for the selected preset, counted from the clock's today
// (core/Clock.h), and selects it again (changing the dates selected "Custom"
// on the way); "Custom" or no selection changes nothing.
void ApplyPastPeriod(TDateEdit* from, TDateEdit* to, QComboBox* combo);
void ApplyFuturePeriod(TDateEdit* from, TDateEdit* to, QComboBox* combo);

// Selects "Custom", the last entry of either list.
void SelectCustomPeriod(QComboBox* combo);

// An input left empty (or holding no date) gets today's date.
void EnsureDate(TDateEdit* edit);

// The usual wiring of one screen: choosing a period applies it, changing a
// date by hand selects "Custom", leaving a date input ensures a date.
enum class TPeriodKind { Past, Future };
void ConnectPeriodInputs(QComboBox* combo, TDateEdit* from, TDateEdit* to, TPeriodKind kind);

// The range of a preset on a given day; none for "Custom" or an unknown index.
using TDateRange = std::pair<QDate, QDate>;
std::optional<TDateRange> PastPeriodRange(int index, const QDate& today);
std::optional<TDateRange> FuturePeriodRange(int index, const QDate& today);
