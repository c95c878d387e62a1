#pragma once

#include "records/RoomSearchDSClasses.h"
#include "widgets/SectionBaseFrm.h"
#include "widgets/SectionListenerHolders.h"

#include <QDate>

class QAction;
class QLabel;
class QPushButton;
class QStyleOptionViewItem;
class QTabWidget;
class QToolButton;
class TDataGrid;
class TPeriodPane;

// "Sun" ... "Sat" under the date: the header of a chart day column.
QString DayCaption(const QDate& date);

// The occupancy chart: one row per room, one column per day from today, the
// guest holding the room that night in each cell. A block of free cells
// starts a new reservation with those rooms and days; a booked cell is
// coloured by its reservation's status and opens that reservation on a
// double click.
class TRoomSearchSectionForm : public TSectionBaseForm, public TSetUpListeners
{
    Q_OBJECT

public:
    TRoomSearchSectionForm();
    ~TRoomSearchSectionForm() override;

    void RefreshSection() override;
    void RefreshAfterChangesElsewhere() override;

    TDataGrid* Grid() const { return GridTable; }

protected:
    void InitSection() override;
    QString ExportName(const TDataGrid* grid) const override;

private:
    void LoadCaptions();
    void ReadChart(const QDate& from, const QDate& to);
    void EnsureDayColumns(int count);
    bool AskForSetUpFirst(); // true when the user went to add a room or room type instead
    void ReservationActionExecute();
    void DrawCell(int recordIndex, int columnId, QStyleOptionViewItem& option) const;
    // The night of a chart cell as an index into the row's per-night lists;
    // -1 for the room column or a day beyond the row's range.
    int NightOf(const TRoomSearch& room, int columnId) const;
    void OpenReservationAt(int recordIndex, int columnId);

    TRoomSearchList m_rows;
    TRoomSearchDataSource m_source;
    QDate m_startDate; // the period on show, as last read
    QDate m_endDate;

    QAction* ReservationAction;
    TPeriodPane* grpRoomSearch;
    QLabel* lblBookTime;
    QTabWidget* MainGrid;
    TDataGrid* GridTable;
    QPushButton* btnReservation;
    QToolButton* ExportImage;
};
