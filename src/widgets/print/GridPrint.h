#pragma once

#include "widgets/print/PrintJob.h"

class TDataGrid;
class TGridSnapshot;
class QWidget;

// What goes on top of a printed grid: the section's title and, for a
// section with a period, that period.
struct TGridPrintTitle
{
    QString Title;
    QString Period;
};

// The grid as an HTML table for a printed page: the visible columns in view
// order, widths in proportion to their widths on paper, the header as the table's head
// (repeated on every page), group rows across the table, the footer sums in
// a closing row.
QString GridPrintHtml(const TGridSnapshot& snapshot, const TGridPrintTitle& title);

// Whether the grid's columns need the page turned: their widths on paper
// (the screen's, or what their texts need when more) together are wider
// than a portrait page's printable width.
bool GridNeedsLandscape(const TGridSnapshot& snapshot);

// A print job of the grid as it stands now (a copy of its rows is taken, so
// the job stays valid when the grid changes or goes). Pages carry the hotel
// of the settings file, the title, and page numbers.
TPrintJob GridPrintJob(const TDataGrid& grid, const TGridPrintTitle& title, const QString& configFile);
