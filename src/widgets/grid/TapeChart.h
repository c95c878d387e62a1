#pragma once

#include "records/RoomSearchDSClasses.h"

#include <QDate>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QModelIndex;
class QPainter;
class QTreeView;
class TDataGrid;
class TTapeChartDelegate;

// The occupancy chart's grid drawn as a tape chart: each stay one rounded bar
// across its nights with the guest's name once, a gap between back-to-back
// stays, weekends and today tinted, the room column frozen while the days
// scroll. It also zooms the day columns (Ctrl + wheel), shows a card for the
// stay under the mouse, and lets a stay be dragged to another room or days,
// or stretched by either end. Only what is on screen is drawn.
//
// Rows are those of the grid's TRoomSearchList; day k of the range is the
// column DayColumnId(k).
class TTapeChart : public QObject
{
    Q_OBJECT

public:
    TTapeChart(TDataGrid& grid, const TRoomSearchList& rows);
    ~TTapeChart() override;

    static constexpr int MinDayWidth = 18;
    static constexpr int MaxDayWidth = 160;
    static constexpr int DefaultDayWidth = 64;

    // After the rows were read anew: the first day of the range.
    void RowsRead(const QDate& startDate);
    QDate StartDate() const { return m_startDate; }

    // A stay as the chart shows it: its nights within the range, and whether
    // it goes on before or after it.
    struct TStay
    {
        int Record = -1;
        int First = -1; // day index of its first night shown
        int Last = -1;  // and of its last
        bool StartsBefore = false;
        bool EndsAfter = false;
        bool IsValid() const { return Record >= 0; }
    };
    TStay StayAt(int record, int day) const;
    // The bar of a stay in viewport coordinates (its ends inset by the gap),
    // and its left and right edge alone.
    QRect BarRect(const TStay& stay) const;
    std::pair<int, int> BarSpan(const TStay& stay) const;
    // The stay of the focused cell; invalid when it is free or a room name.
    TStay FocusedStay() const;

    // What a drag ended with: the stay, the row it was dropped on and the
    // nights it takes there, as day indexes of the range.
    struct TDrop
    {
        TStay From;
        int ToRecord = -1;
        int First = 0;
        int Last = 0;
    };

    // Card of the stay under the mouse (text, lines broken with \n).
    std::function<QString(const TStay& stay)> CardText;

    QTreeView* FrozenView() const;

signals:
    void DayWidthWanted(int pixels); // Ctrl + wheel
    void StayDropped(const TTapeChart::TDrop& drop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TTapeChartDelegate;

    enum class TGrab
    {
        None,
        Move,
        Start,
        End
    };
    TGrab GrabAt(const QPoint& pos, TStay* stay) const;
    int RecordAt(const QPoint& pos) const;
    int DayAt(int x) const; // may lie outside the range
    int DayX(int day) const; // viewport x of the left edge of a day, outside the range too
    int FrozenWidth() const;
    bool PaintDayHeader(QPainter* painter, const QRect& rect, int columnId) const;
    void PlaceFrozenView();
    void HideDayColumnsOfFrozenView();
    void KeepCurrentClearOfFrozenView(const QModelIndex& current);
    void ShowGhost(const TDrop& drop);
    TDrop DropFor(const QPoint& release) const; // of the drag under way
    void ScrollNearEdges(const QPoint& pos);

    TDataGrid& m_grid;
    const TRoomSearchList& m_rows;
    QDate m_startDate;
    TTapeChartDelegate* m_delegate;
    QTreeView* m_frozen;
    // The widgets this filter watches, as they were when first watched.
    QTreeView* m_view = nullptr;
    QObject* m_viewport = nullptr;
    QObject* m_frozenViewport = nullptr;
    QWidget* m_ghost;
    // The mouse press that may turn into a drag.
    QPoint m_pressPos;
    int m_pressDay = 0;
    TStay m_pressStay;
    TGrab m_grab = TGrab::None;
    bool m_dragging = false;
};

// The key to the chart's colours: one swatch per status that holds rooms,
// then weekends and today.
class TTapeChartLegend : public QWidget
{
public:
    explicit TTapeChartLegend(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The entries in order, as shown.
    QStringList Entries() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
