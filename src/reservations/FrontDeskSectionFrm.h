#pragma once

#include "records/ReservationDSClasses.h"
#include "widgets/SectionBaseFrm.h"

#include <QDate>
#include <array>

class QAction;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDataGrid;
class TDateEdit;

// The front desk's day: who arrives, who leaves and who stays the night, for
// one chosen day (today at first). Check-in, check-out and no-show are single
// steps on the focused reservation; Edit opens the reservation editor.
class TFrontDeskSectionForm : public TSectionBaseForm
{
    Q_OBJECT

public:
    TFrontDeskSectionForm();
    ~TFrontDeskSectionForm() override;

    void RefreshSection() override;
    void RefreshAfterChangesElsewhere() override;

    enum TList { Arrivals, Departures, InHouse };
    TDataGrid* Grid(TList list) const { return m_grids[list]; }
    TReservationList& List(TList list) { return m_lists[list]; }
    QDate Day() const { return m_day; }
    void ShowDay(const QDate& day);

    // The question before a check-out: the balance due when there is one.
    static QString CheckOutQuestion(const TReservation& reservation);

    static const QString ColumnWidthSection; // "FrontDesk"

protected:
    void InitSection() override;

private:
    void LoadCaptions();
    void ShowCounts(); // the tab captions
    void ReadLists();
    void UpdateActions();
    TList CurrentList() const;
    TReservation* Focused();
    void Step(int toStatus);
    void EditActionExecute();

    QDate m_day;
    std::array<TReservationList, 3> m_lists;
    std::array<TDeskDataSource*, 3> m_sources{};
    std::array<TDataGrid*, 3> m_grids{};

    QAction* CheckInAction;
    QAction* CheckOutAction;
    QAction* NoShowAction;
    QAction* EditAction;
    QAction* PriorDayAction;
    QAction* NextDayAction;
    QGroupBox* grpDay;
    TDateEdit* edtDay;
    QPushButton* btnPriorDay;
    QPushButton* btnNextDay;
    QPushButton* btnToday;
    QTabWidget* pgcFrontDesk;
    QPushButton* btnCheckIn;
    QPushButton* btnCheckOut;
    QPushButton* btnNoShow;
    QPushButton* btnEdit;
    QToolButton* ExportImage;
};
