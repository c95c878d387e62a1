#pragma once

#include "records/RoomSearchDSClasses.h"
#include "reservations/StayMove.h"
#include "widgets/grid/TapeChart.h"
#include "widgets/SectionBaseFrm.h"
#include "widgets/SectionListenerHolders.h"

#include <QDate>
#include <QHash>
#include <optional>

class QAction;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;
class TDataGrid;
class TPeriodPane;

// "Sun" ... "Sat" under the date: the header of a chart day column.
QString DayCaption(const QDate& date);

// What a marked block of chart cells books: check-in on the first marked
// night, check-out the morning after the last; the rooms free on every night
// between (list indexes, in the order given) and a line for each room left
// out. No day column marked: CheckIn stays null.
struct TMarkedBooking
{
    QDate CheckIn;
    QDate CheckOut;
    QList<int> RecordIndexes;
    QStringList LeftOut;
};
TMarkedBooking MarkedBooking(const TRoomSearchList& rows, const QDate& startDate, const QList<int>& recordIndexes,
                             const QList<int>& columnIds);

// The occupancy chart: one row per room, one column per day from today, the
// guest holding the room that night in each cell. A block of free cells
// starts a new reservation with those rooms and days; each stay is a bar
// coloured by its reservation's status that opens the reservation on a double
// click and moves or stretches when dragged.
class TRoomSearchSectionForm : public TSectionBaseForm, public TSetUpListeners
{
    Q_OBJECT

public:
    TRoomSearchSectionForm();
    ~TRoomSearchSectionForm() override;

    void RefreshSection() override;
    void RefreshAfterChangesElsewhere() override;

    TDataGrid* Grid() const { return GridTable; }
    TTapeChart* Chart() const { return m_chart; }

    // The card shown on hovering a stay.
    QString StayCard(const TTapeChart::TStay& stay);
    // Moves a stay as a drag dropped it: asks first, then saves; false when
    // the user said no or the move was refused (and told why).
    bool MoveStayTo(const TTapeChart::TDrop& drop);
    // Ctrl+Z: puts the last move back, once.
    bool UndoLastMove();
    bool CanUndoMove() const { return m_undo.has_value(); }
    // Day column width in pixels (the zoom), stored for the next run.
    void SetDayWidth(int pixels);
    int DayWidth() const { return m_dayWidth; }

protected:
    void InitSection() override;
    QString ExportName(const TDataGrid* grid) const override;

private:
    void LoadCaptions();
    void ReadChart(const QDate& from, const QDate& to);
    void EnsureDayColumns(int count);
    bool AskForSetUpFirst(); // true when the user went to add a room or room type instead
    void ReservationActionExecute();
    // The night of a chart cell as an index into the row's per-night lists;
    // -1 for the room column or a day beyond the row's range.
    int NightOf(const TRoomSearch& room, int columnId) const;
    void OpenReservationAt(int recordIndex, int columnId);
    void ReadKeepingPlace(const QDate& from, const QDate& to);
    // The keyboard's way to move the focused stay: a small dialog with the
    // room and dates, the room chosen first or the dates.
    void MoveFocusedStay(bool roomFirst);
    bool ApplyMove(const TStayMove& move, const QString& question);
    QString ChartGuest(const TTapeChart::TStay& stay) const;

    TRoomSearchList m_rows;
    TRoomSearchDataSource m_source;
    QDate m_startDate; // the period on show, as last read
    QDate m_endDate;
    bool m_readOnce = false;
    int m_dayWidth = TTapeChart::DefaultDayWidth;
    TTapeChart* m_chart = nullptr;
    std::optional<TStayMoveDone> m_undo;
    QHash<QString, QString> m_cards; // by reservation ID, until the next read

    QAction* ReservationAction;
    TPeriodPane* grpRoomSearch;
    QLabel* lblBookTime;
    QTabWidget* MainGrid;
    TDataGrid* GridTable;
    QPushButton* btnReservation;
    QToolButton* ExportImage;
    QAction* MoveStayAction;
    QAction* ChangeDatesAction;
    QAction* UndoMoveAction;
    QSlider* sldZoom;
    QWidget* ChartLegend;
};
