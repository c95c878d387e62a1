/*
 * Works out preset date ranges as pure functions of an index and today, fills a combo box with the
 * preset names in that same order, and wires a combo to two date inputs. A chosen preset writes
 * From and To; because each written date selects "Custom" through the same wiring, ApplyPeriod
 * remembers the preset's text and selects it again afterwards. The position of an entry is its
 * meaning, so the name lists and the range switches must stay in step, with "Custom" last.
 */
#include "widgets/PeriodUtils.h"

#include "core/Clock.h"
#include "widgets/DateEdit.h"

#include <QComboBox>
#include <QObject>
#include <QSignalBlocker>
#include <QStringList>

namespace {

QDate MondayOf(const QDate& day)
{
    // A Thursday (4) goes back 3 days; a Sunday (7) goes back 6, so Sunday counts as the end of
    // its week.
    return day.addDays(1 - day.dayOfWeek()); // Monday is 1, Sunday 7
}

TDateRange MonthOf(const QDate& day)
{
    // daysInMonth gives the true last day, 28 or 29 for February, 30 or 31 otherwise.
    return {QDate(day.year(), day.month(), 1), QDate(day.year(), day.month(), day.daysInMonth())};
}

TDateRange YearOf(int year)
{
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

using TRangeOf = std::optional<TDateRange> (*)(int, const QDate&);

void ApplyPeriod(TDateEdit* from, TDateEdit* to, QComboBox* combo, TRangeOf rangeOf)
{
    // With nothing selected the index is -1, which the range functions treat as unknown, so
    // nothing changes.
    const int index = combo->currentIndex();
    const std::optional<TDateRange> range = rangeOf(index, ClockToday());
    if (!range)
        return;
    // The text is taken before the dates change, because the first date written moves the
    // selection to "Custom".
    const QString text = combo->itemText(index);
    // Each date change selects "Custom"; the preset is selected again after.
    from->setDate(range->first);
    to->setDate(range->second);
    combo->setCurrentIndex(combo->findText(text));
}

void Fill(QComboBox* combo, const QStringList& texts)
{
    // A combo box selects its first entry by itself; the screen chooses its
    // default afterwards, and that choice must be a change it hears of.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(texts);
    // The -1 makes the screen's later choice a change even when it picks the first entry.
    combo->setCurrentIndex(-1);
}

} // namespace

std::optional<TDateRange> PastPeriodRange(int index, const QDate& today)
{
    switch (index) {
    case 0: return TDateRange{today, today};
    case 1: return TDateRange{today.addDays(-1), today.addDays(-1)};
    case 2: {
        // A week back lands in the previous week; its Monday through the Sunday six days later is
        // that whole week.
        const QDate monday = MondayOf(today.addDays(-7));
        return TDateRange{monday, monday.addDays(6)};
    }
    case 3: {
        const QDate monday = MondayOf(today);
        return TDateRange{monday, monday.addDays(6)};
    }
    // From the 31st of a month, one month back lands on the last day of the month before, so the
    // range is still that whole month.
    case 4: return MonthOf(today.addMonths(-1)); // addMonths keeps to the month's last day
    case 5: return MonthOf(today);
    // Twelve months back is always the previous calendar year.
    case 6: return YearOf(today.addMonths(-12).year());
    case 7: return YearOf(today.year());
    default: return std::nullopt; // 8 "Custom"
    }
}

std::optional<TDateRange> FuturePeriodRange(int index, const QDate& today)
{
    // Every range starts today and counts it as its first day.
    switch (index) {
    case 0: return TDateRange{today, today};
    // "In 3 days" counts today: today plus 2 more days gives three days.
    case 1: return TDateRange{today, today.addDays(2)};
    case 2: return TDateRange{today, today.addDays(6)};
    // From the 10th, one month on is the 10th of next month, less a day gives the 9th: a full
    // month counting today.
    case 3: return TDateRange{today, today.addMonths(1).addDays(-1)};
    case 4: return TDateRange{today, today.addMonths(2).addDays(-1)};
    case 5: return TDateRange{today, today.addMonths(3).addDays(-1)};
    case 6: return TDateRange{today, today.addMonths(12).addDays(-1)};
    default: return std::nullopt; // 7 "Custom"
    }
}

void FillPastPeriods(QComboBox* combo)
{
    Fill(combo, {QObject::tr("Today"), QObject::tr("Yesterday"), QObject::tr("Last week"), QObject::tr("This week"),
                 QObject::tr("Last month"), QObject::tr("This month"), QObject::tr("Last year"),
                 QObject::tr("This year"), QObject::tr("Custom")});
}

void FillFuturePeriods(QComboBox* combo)
{
    Fill(combo, {QObject::tr("Today"), QObject::tr("In 3 days"), QObject::tr("In 7 days"), QObject::tr("In 1 month"),
                 QObject::tr("In 2 months"), QObject::tr("In 1 quarter"), QObject::tr("In 1 year"),
                 QObject::tr("Custom")});
}

void ApplyPastPeriod(TDateEdit* from, TDateEdit* to, QComboBox* combo)
{
    ApplyPeriod(from, to, combo, &PastPeriodRange);
}

void ApplyFuturePeriod(TDateEdit* from, TDateEdit* to, QComboBox* combo)
{
    ApplyPeriod(from, to, combo, &FuturePeriodRange);
}

void SelectCustomPeriod(QComboBox* combo)
{
    // This relies on "Custom" being the last entry in both lists.
    combo->setCurrentIndex(combo->count() - 1);
}

void EnsureDate(TDateEdit* edit)
{
    // Empty text is the case that matters; any text that is no date is
    // treated alike.
    edit->FixInvalidText();
}

void ConnectPeriodInputs(QComboBox* combo, TDateEdit* from, TDateEdit* to, TPeriodKind kind)
{
    // The lambda copies the pointers and the kind; with the combo as context, the connection goes
    // when the combo is destroyed.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [=] {
        if (kind == TPeriodKind::Past)
            ApplyPastPeriod(from, to, combo);
        else
            ApplyFuturePeriod(from, to, combo);
    });
    for (TDateEdit* edit : {from, to}) {
        // Any date change, typed or written by a preset, selects "Custom"; ApplyPeriod then puts
        // its preset back.
        QObject::connect(edit, &QDateEdit::dateChanged, combo, [combo] { SelectCustomPeriod(combo); });
        QObject::connect(edit, &QAbstractSpinBox::editingFinished, edit, [edit] { EnsureDate(edit); });
    }
}
