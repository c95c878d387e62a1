#pragma once

#include "records/LookupDSClasses.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"

#include <QDialog>
#include <QMap>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TChangeHistoryPane;
class TDataGrid;
class TDateEdit;
class TGuestHistoryPane;
class TMoneyEdit;
class TReservation;
class TReservationPrintData;
enum class EReservationDocument;

// Enters or changes one reservation: the guest and payment block, its rooms
// with their guests and its services. Nights, counts and money amounts follow
// every change; a change of the stay drops only the lines whose room is
// taken on one of the new nights. OK writes the reservation, its lines and
// its room nights in one transaction; a refused save keeps every input.
class TReservationEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TReservationEditForm(QWidget* parent = nullptr);
    ~TReservationEditForm() override;

    // The reservation stays the caller's; lines, when given, are copied in.
    void InitDialog(TReservation& reservation, const TReservationRoomGuestList* lines = nullptr);

    const TReservationRoomGuestList& RoomGuests() const { return m_roomGuests; }
    const TReservationServiceList& Services() const { return m_services; }

    static const QString ColumnWidthSection; // "ReservationEdit"

    // Cancel, Escape and closing the window: when anything was changed, only
    // after the user agreed to discard it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildGeneralGroup();
    void BuildPaymentGroup();
    void BuildCustomerGroup();
    void BuildLineGroups();
    void AddRow(QFormLayout& form, QWidget* input, QWidget* row = nullptr);
    void LoadCaptions();
    void FillChoices();
    void ShowStoredReservation();
    void ReloadStoredReservation();
    void StartNewReservation(const TReservationRoomGuestList* lines);
    void FillMoneyInputs();
    void LoadLines();
    void FillPayMethodChoice();

    void RecalcSubtotal();
    void RecalcBalance();
    void MoneyInputChanged();
    void ApplyStayChange(); // nights, and the lines whose room is taken on the new stay
    void edtCheckInDatePropertiesChange();
    void edtCheckOutDatePropertiesChange();
    void UpdateOK();
    void UpdateLineButtons();
    void btnPayMethodClick();
    // A line editor on the line; true when it ended with OK.
    bool RunRoomGuestEditor(TReservationRoomGuest& line);
    bool RunServiceEditor(TReservationService& line);
    void LinesChanged();
    void btnRoomGuestAddClick();
    void btnRoomGuestEditClick();
    void btnRoomGuestDeleteClick();
    void btnServiceAddClick();
    void btnServiceEditClick();
    void btnServiceDeleteClick();
    void CopyInputsToReservation();
    // The History and Guest History tabs, read for the reservation as it
    // stands in the inputs; their counts in the tab captions.
    void LoadHistoryTabs();
    void LoadGuestHistory();
    // Everything the user can change, as one text: compared with the one
    // taken when the dialog was set up, it tells whether anything changed.
    QString InputState() const;
    void btnOKClick();
    // The reservation as the inputs show it, for a printed document; a folio
    // without an invoice number takes one into its input, stored by OK.
    std::shared_ptr<TReservationPrintData> PrintData(EReservationDocument kind);

    TReservation* m_reservation = nullptr;
    TReservationRoomGuestList m_roomGuests;
    TReservationRoomGuestDataSource m_roomGuestSource;
    TReservationServiceList m_services;
    TReservationServiceDataSource m_serviceSource;
    TLookupList m_payMethods;
    bool m_loading = false;
    QString m_shownState; // InputState as set up or reloaded

    // General Information
    QGroupBox* grpGeneral;
    QLineEdit* edtCode;
    QComboBox* cbbStatus;
    TDateEdit* edtCheckInDate;
    QToolButton* btnCheckInToday;
    TDateEdit* edtCheckOutDate;
    QSpinBox* edtDayNum;
    QSpinBox* edtRoomNum;
    QComboBox* cbbHasCar;
    TDateEdit* edtBookTime;
    QToolButton* btnBookTimeToday;
    QPlainTextEdit* memSpecialDetails;
    // Payment Information
    QGroupBox* grpPayment;
    QComboBox* cbbPayMethod;
    QToolButton* btnPayMethod;
    QLineEdit* edtNameOnCard;
    QLineEdit* edtCardNo;
    QLineEdit* edtSecurityCode;
    QComboBox* cbbExpireMonth;
    QComboBox* cbbExpireYear;
    QLineEdit* edtReferNo;
    QLineEdit* edtInvoiceNo;
    TMoneyEdit* edtTotal;
    TMoneyEdit* edtDiscount;
    TMoneyEdit* edtTax;
    TMoneyEdit* edtFinalTotal;
    TMoneyEdit* edtPaid;
    TMoneyEdit* edtBalance;
    // Customer Information
    QGroupBox* grpCustomer;
    QLineEdit* edtGuestTitle;
    QLineEdit* edtFirstName;
    QLineEdit* edtMiddleName;
    QLineEdit* edtLastName;
    QLineEdit* edtCompanyName;
    QLineEdit* edtHouseNo;
    QLineEdit* edtAddress1;
    QLineEdit* edtAddress2;
    QLineEdit* edtCity;
    QLineEdit* edtCountry;
    QLineEdit* edtPostCode;
    QLineEdit* edtPhone;
    QLineEdit* edtEmail;
    // Lines
    QGroupBox* grpRoomGuest;
    QPushButton* btnRoomGuestAdd;
    QPushButton* btnRoomGuestEdit;
    QPushButton* btnRoomGuestDelete;
    TDataGrid* RoomGuestTable;
    QGroupBox* grpService;
    QPushButton* btnServiceAdd;
    QPushButton* btnServiceEdit;
    QPushButton* btnServiceDelete;
    TDataGrid* ServiceTable;
    // The lines, the reservation's change history and the guest's other stays.
    QTabWidget* pgcLines;
    TChangeHistoryPane* HistoryTree;
    TGuestHistoryPane* GuestHistory;

    QPushButton* btnPrint;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    QMap<QWidget*, QLabel*> m_labels; // each input's caption label
};
