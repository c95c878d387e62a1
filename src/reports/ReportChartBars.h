#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// What the report charts draw, apart from the drawing.

struct TChartBar
{
    QString Label;
    int Value = 0;
};

// The lead-time chart's bars from (lead time, reservations) rows: every day
// from the shortest lead time to the longest, 0 where no reservation fell.
// Over maxDays days that would be unreadable: then only the days with
// reservations, and between two of them that are not neighbours one empty
// bar labelled with the days it stands for ("3–27").
std::vector<TChartBar> LeadTimeBars(std::vector<std::pair<int, int>> rows, int maxDays = 62);

// The services chart's category labels, one per (service, service type)
// row, each different: a name two services share (a deleted one and its
// successor) gets its type added, "Parking (Car)", and a number after that
// when the type is shared too, so every service keeps its own bar.
QStringList UniqueServiceLabels(const std::vector<std::pair<QString, QString>>& services);

// A value axis label format (printf-like) that shows amounts with the
// currency symbol in front, as the money columns do.
QString MoneyAxisLabelFormat(const QString& currencySymbol);
