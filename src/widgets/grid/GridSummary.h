#pragma once

#include <QString>

// A count, sum or ratio shown in every group row or in the footer band. The
// display format is a floating-number pattern whose literal text surrounds
// the value (",0 Reservation(s)" shows 15 Reservation(s)).
struct TGridSummary
{
    // Ratio: the sum of one column over the sum of another, times Scale, taken
    // from the sums of the rows (never an average of the rows' own ratios); no
    // value while the divisor's sum is 0.
    enum class TKind { Count, Sum, Ratio };
    enum class TPlace { Group, Footer };

    TKind Kind = TKind::Count;
    TPlace Place = TPlace::Footer;
    int ColumnId = -1; // the summed column; where a footer item stands; -1 for a group count
    QString DisplayFormat;
    int DividendColumnId = -1; // a ratio's columns
    int DivisorColumnId = -1;
    double Scale = 1.0; // a ratio's factor (100 for a percentage)
};
