#pragma once

#include "records/ReservationDSClasses.h"
#include "widgets/SectionBaseFrm.h"

#include <QDate>
#include <array>

class QAction;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDataGrid;
class TDateEdit;

// The front desk's day: who arrives, who leaves and who stays the night, for
// one chosen day (today at first). Check-in, check-out and no-show are single
// steps on the focused reservation; Edit (Enter, a double click) opens the
// reservation editor. Find looks for any booking, any dates, by code, name,
// company, phone or email; its results stand on a tab of their own.
class TFrontDeskSectionForm : public TSectionBaseForm
{
    Q_OBJECT

public:
    TFrontDeskSectionForm();
    ~TFrontDeskSectionForm() override;

    void RefreshSection() override;
    void RefreshAfterChangesElsewhere() override;

    enum TList { Arrivals, Departures, InHouse, Found };
    static constexpr int kListCount = 4;
    TDataGrid* Grid(TList list) const { return m_grids[list]; }
    TReservationList& List(TList list) { return m_lists[list]; }
    QDate Day() const { return m_day; }
    void ShowDay(const QDate& day);
    // Finds the bookings that hold the text and shows them on the Found tab.
    void Find(const QString& text);
    // Puts the focus into the find input, its text selected (Ctrl+F).
    void StartFind();

    // The question before a check-out: the balance due when there is one.
    static QString CheckOutQuestion(const TReservation& reservation);

    static const QString ColumnWidthSection; // "FrontDesk"

protected:
    void InitSection() override;
    QString ExportName(const TDataGrid* grid) const override;

private:
    void LoadCaptions();
    void ShowCounts(); // the tab captions
    void ReadLists();
    void ReadList(TList list);
    void UpdateActions();
    TList CurrentList() const;
    TReservation* Focused();
    void Step(int toStatus);
    void EditActionExecute();

    QDate m_day;
    QString m_found; // the text of the last find
    std::array<TReservationList, kListCount> m_lists;
    std::array<TDeskDataSource*, kListCount> m_sources{};
    std::array<TDataGrid*, kListCount> m_grids{};

    QAction* CheckInAction;
    QAction* CheckOutAction;
    QAction* NoShowAction;
    QAction* EditAction;
    QAction* PriorDayAction;
    QAction* NextDayAction;
    QAction* FindAction;
    QGroupBox* grpDay;
    TDateEdit* edtDay;
    QPushButton* btnPriorDay;
    QPushButton* btnNextDay;
    QPushButton* btnToday;
    QGroupBox* grpFind;
    QLineEdit* edtFind;
    QPushButton* btnFind;
    QTabWidget* pgcFrontDesk;
    QPushButton* btnCheckIn;
    QPushButton* btnCheckOut;
    QPushButton* btnNoShow;
    QPushButton* btnEdit;
    QToolButton* ExportImage;
};
