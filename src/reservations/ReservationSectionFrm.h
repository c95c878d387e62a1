#pragma once

#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "widgets/SectionBaseFrm.h"
#include "widgets/SectionListenerHolders.h"

#include <QDate>

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDataGrid;
class QSplitter;
class TPeriodPane;

// The reservations booked in a chosen period, with the rooms and services of
// the focused one below; Add and Edit open the reservation editor, Delete is
// for administrators only.
class TReservationSectionForm : public TSectionBaseForm, public TSetUpListeners
{
    Q_OBJECT

public:
    TReservationSectionForm();
    ~TReservationSectionForm() override;

    void RefreshSection() override;
    void RefreshAfterChangesElsewhere() override;

    TDataGrid* Grid() const { return GridTable; }
    static const QString ColumnWidthSection; // "Reservation"

protected:
    void InitSection() override;
    QString ExportName(const TDataGrid* grid) const override;

private:
    void LoadCaptions();
    void ReadReservations(const QDate& first, const QDate& last);
    void UpdateActions();
    void LoadDetails();
    bool AskForSetUpFirst(); // true when the user went to add a room type or room instead
    // The reservation editor on the record; true when it ended with OK.
    bool RunEditor(TReservation& reservation);
    void AddActionExecute();
    void EditActionExecute();
    void DeleteActionExecute();

    TReservationList m_reservations;
    QDate m_readFirst; // the booking period on show, as last read
    QDate m_readLast;
    TReservationDataSource m_reservationSource;
    TReservationRoomGuestList m_roomGuests;
    TReservationRoomGuestDataSource m_roomGuestSource;
    TReservationServiceList m_services;
    TReservationServiceDataSource m_serviceSource;

    TPeriodPane* grpReservation;
    QSplitter* splDetails; // the list above, its lines below; the user sets the share
    QLabel* lblBookTime;
    QTabWidget* MainGrid;
    TDataGrid* GridTable;
    QPushButton* btnAdd;
    QPushButton* btnEdit;
    QPushButton* btnDelete;
    QToolButton* ExportImage;
    QTabWidget* pgcDetails;
    TDataGrid* RoomGuestTable;
    TDataGrid* ServiceTable;
};
