#pragma once

#include <QString>

// A count or sum shown in every group row or in the footer band. The display
// format is a floating-number pattern whose literal text surrounds the value
// (",0 Reservation(s)" shows 15 Reservation(s)).
struct TGridSummary
{
    enum class TKind { Count, Sum };
    enum class TPlace { Group, Footer };

    TKind Kind = TKind::Count;
    TPlace Place = TPlace::Footer;
    int ColumnId = -1; // the summed column; where a footer item stands; -1 for a group count
    QString DisplayFormat;
};
