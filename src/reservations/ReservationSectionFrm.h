#pragma once

#include "records/ReservationDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "widgets/SectionBaseFrm.h"
#include "widgets/SectionListenerHolders.h"

#include <QDate>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class IRoomListener;
class IRoomTypeListener;
class TDataGrid;
class TDateEdit;

// The reservations booked in a chosen period, with the rooms and services of
// the focused one below; Add and Edit open the reservation editor, Delete is
// for administrators only.
class TReservationSectionForm : public TSectionBaseForm,
                                public IRoomTypeListenerHolder,
                                public IRoomListenerHolder
{
    Q_OBJECT

public:
    TReservationSectionForm();
    ~TReservationSectionForm() override;

    void RefreshSection() override;
    void RefreshKey() override { RefreshSection(); }
    void RefreshAfterChangesElsewhere() override;
    void SelectPrior() override;
    void SelectNext() override;
    void AddRecord() override;
    void DeleteRecord() override;

    void SetRoomTypeListeners(IRoomTypeListener* first, IRoomTypeListener* second) override;
    void SetRoomListeners(IRoomListener* first, IRoomListener* second) override;

    TDataGrid* Grid() const { return GridTable; }
    static const QString ColumnWidthSection; // "Reservation"

protected:
    void InitSection() override;

private:
    void LoadCaptions();
    void ReadReservations(const QDate& first, const QDate& last);
    void UpdateActions();
    void LoadDetails();
    bool AskForSetUpFirst(); // true when the user went to add a room type or room instead
    void AddActionExecute();
    void EditActionExecute();
    void DeleteActionExecute();
    void ExportImageClick();

    TReservationList m_reservations;
    QDate m_readFirst; // the booking period on show, as last read
    QDate m_readLast;
    TReservationDataSource m_reservationSource;
    TReservationRoomGuestList m_roomGuests;
    TReservationRoomGuestDataSource m_roomGuestSource;
    TReservationServiceList m_services;
    TReservationServiceDataSource m_serviceSource;
    IRoomTypeListener* m_firstRoomTypeListener = nullptr;
    IRoomTypeListener* m_secondRoomTypeListener = nullptr;
    IRoomListener* m_firstRoomListener = nullptr;
    IRoomListener* m_secondRoomListener = nullptr;

    QAction* AddAction;
    QAction* EditAction;
    QAction* DeleteAction;
    QAction* SearchAction;
    QGroupBox* grpReservation;
    QLabel* lblBookTime;
    QComboBox* cbbBookTime;
    QLabel* lblFrom;
    TDateEdit* edtFrom;
    QLabel* lblTo;
    TDateEdit* edtTo;
    QPushButton* btnSearch;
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
