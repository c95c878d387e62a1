/*
 * Turns report rows into chart bars and labels, with no Qt Charts objects involved.
 */
#include "reports/ReportChartBars.h"

#include <QHash>
#include <QSet>
#include <algorithm>

std::vector<TChartBar> LeadTimeBars(std::vector<std::pair<int, int>> rows, int maxDays)
{
    std::vector<TChartBar> bars;
    if (rows.empty())
        return bars;
    std::sort(rows.begin(), rows.end());
    const int first = rows.front().first;
    const int last = rows.back().first;
    // qint64 keeps the span from overflowing int. With maxDays 62, rows (2,5), (3,1) and (30,4)
    // span 29 days, giving bars 2, 3, zero bars 4 to 29, then 30; with maxDays 10 the gap becomes
    // one zero bar labelled "4–29".
    const bool everyDay = qint64(last) - first + 1 <= maxDays;
    int next = first; // the day after the last bar
    for (const auto& [day, count] : rows) {
        if (day > next) {
            if (everyDay) {
                for (int empty = next; empty < day; ++empty)
                    bars.push_back({QString::number(empty), 0});
            } else {
                const QString skipped = day - 1 == next ? QString::number(next)
                                                        : QString::number(next) + QChar(0x2013) + QString::number(day - 1);
                bars.push_back({skipped, 0});
            }
        }
        // After sorting, a repeated day finds next already past it: (5,2) and (5,3) give one bar
        // "5" with value 5.
        if (!bars.empty() && day < next) { // the same day twice: one bar
            bars.back().Value += count;
            continue;
        }
        bars.push_back({QString::number(day), count});
        next = day + 1;
    }
    return bars;
}

QStringList UniqueServiceLabels(const std::vector<std::pair<QString, QString>>& services)
{
    QHash<QString, int> nameUses;
    for (const auto& service : services)
        ++nameUses[service.first];
    QStringList labels;
    QSet<QString> taken;
    for (const auto& [name, type] : services) {
        QString label = name;
        if (nameUses.value(name) > 1 && !type.isEmpty())
            label += QStringLiteral(" (") + type + QLatin1Char(')');
        const QString base = label;
        // Labels still equal after the type is added get " #2", " #3" and so on: two
        // ("Parking","Car") rows become "Parking (Car)" and "Parking (Car) #2".
        for (int n = 2; taken.contains(label); ++n)
            label = base + QStringLiteral(" #") + QString::number(n);
        taken.insert(label);
        labels << label;
    }
    return labels;
}

QString MoneyAxisLabelFormat(const QString& currencySymbol)
{
    // Each % in the symbol is doubled so the format reads it as a literal character; the copy
    // leaves the argument unchanged.
    return QString(currencySymbol).replace(QLatin1Char('%'), QStringLiteral("%%")) + QStringLiteral("%.2f");
}
