#include "reservations/ReservationEditFrm.h"

#include "core/Clock.h"
#include "core/DatabaseError.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationTotals.h"
#include "reservations/LineGridColumns.h"
#include "reservations/ReservationRoomGuestEditFrm.h"
#include "reservations/ReservationServiceEditFrm.h"
#include "widgets/AppGlobals.h"
#include "widgets/ConfigManagerClasses.h"
#include "widgets/DateEdit.h"
#include "widgets/DialogUtils.h"
#include "widgets/EditFormBase.h"
#include "widgets/FormUtils.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/grid/GridColor.h"
#include "widgets/ListGridOps.h"
#include "widgets/LookupUtils.h"
#include "widgets/ResourceManagerClasses.h"

#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kFirstExpireYear = 2011;
constexpr int kExpireYears = 40;
constexpr int kMaxCount = 99999;
constexpr int kDefaultColumnWidth = 64;

template <class W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* NewText(const char* name)
{
    return Named(new QLineEdit, name);
}

QSpinBox* NewCount(const char* name)
{
    auto* input = Named(new QSpinBox, name);
    input->setRange(-kMaxCount, kMaxCount);
    input->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return input;
}

QDate DateOf(const QString& text)
{
    return tmStr::SqlTextToDateTime(text).date();
}

int WholeDays(const QDate& from, const QDate& to)
{
    return static_cast<int>(from.daysTo(to));
}

void SetUpLineGrid(TDataGrid& grid)
{
    grid.SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    grid.SetGroupByBoxVisible(false);
    grid.SetFooterVisible(false);
    grid.SetColors(GridColor::EvenRow(), GridColor::OddRow(), GridColor::Selection(), GridColor::LineGridLine());
}
} // namespace

const QString TReservationEditForm::ColumnWidthSection = QStringLiteral("ReservationEdit");

TReservationEditForm::TReservationEditForm(QWidget* parent)
    : QDialog(parent), m_roomGuestSource(m_roomGuests), m_serviceSource(m_services)
{
    setObjectName(QStringLiteral("ReservationEditForm"));
    setModal(true);
    BuildGeneralGroup();
    BuildPaymentGroup();
    BuildCustomerGroup();
    BuildLineGroups();

    btnOK = Named(new QPushButton(this), "btnOK");
    btnCancel = Named(new QPushButton(this), "btnCancel");
    btnOK->setDefault(true);
    btnCancel->setAutoDefault(false);
    btnOK->setEnabled(false);

    auto* groups = new QHBoxLayout;
    groups->addWidget(grpGeneral);
    groups->addWidget(grpPayment);
    groups->addWidget(grpCustomer);
    auto* lines = new QHBoxLayout;
    lines->addWidget(grpRoomGuest, 3);
    lines->addWidget(grpService, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(lines, 1);
    layout->addLayout(buttons);
    resize(1100, 720);

    connect(btnOK, &QPushButton::clicked, this, &TReservationEditForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtCode, &QLineEdit::textChanged, this, &TReservationEditForm::UpdateOK);
    connect(edtCheckInDate, &QDateEdit::dateChanged, this,
            &TReservationEditForm::edtCheckInDatePropertiesChange);
    connect(edtCheckOutDate, &QDateEdit::dateChanged, this,
            &TReservationEditForm::edtCheckOutDatePropertiesChange);
    connect(btnCheckInToday, &QToolButton::clicked, this,
            [this] { edtCheckInDate->setDate(ClockToday()); });
    connect(btnBookTimeToday, &QToolButton::clicked, this,
            [this] { edtBookTime->setDate(ClockToday()); });
    for (QDoubleSpinBox* money : {edtTotal, edtDiscount, edtTax, edtFinalTotal, edtPaid})
        connect(money, &QDoubleSpinBox::valueChanged, this, &TReservationEditForm::MoneyInputChanged);
    connect(btnPayMethod, &QToolButton::clicked, this, &TReservationEditForm::btnPayMethodClick);
    connect(btnRoomGuestAdd, &QPushButton::clicked, this, &TReservationEditForm::btnRoomGuestAddClick);
    connect(btnRoomGuestEdit, &QPushButton::clicked, this, &TReservationEditForm::btnRoomGuestEditClick);
    connect(btnRoomGuestDelete, &QPushButton::clicked, this, &TReservationEditForm::btnRoomGuestDeleteClick);
    connect(RoomGuestTable, &TDataGrid::RecordDoubleClicked, this,
            &TReservationEditForm::btnRoomGuestEditClick);
    connect(RoomGuestTable, &TDataGrid::SelectionChanged, this, &TReservationEditForm::UpdateLineButtons);
    connect(btnServiceAdd, &QPushButton::clicked, this, &TReservationEditForm::btnServiceAddClick);
    connect(btnServiceEdit, &QPushButton::clicked, this, &TReservationEditForm::btnServiceEditClick);
    connect(btnServiceDelete, &QPushButton::clicked, this, &TReservationEditForm::btnServiceDeleteClick);
    connect(ServiceTable, &TDataGrid::RecordDoubleClicked, this, &TReservationEditForm::btnServiceEditClick);
    connect(ServiceTable, &TDataGrid::SelectionChanged, this, &TReservationEditForm::UpdateLineButtons);
}

TReservationEditForm::~TReservationEditForm()
{
    if (ConfigManager) {
        ConfigManager->StoreColumnWidths(ColumnWidthSection, *RoomGuestTable);
        ConfigManager->StoreColumnWidths(ColumnWidthSection, *ServiceTable);
    }
    RoomGuestTable->SetDataSource(nullptr);
    ServiceTable->SetDataSource(nullptr);
}

namespace {
// A group with a form of labelled inputs; each label is named after its input.
class TFormBuilder
{
public:
    TFormBuilder(QGroupBox* group, QMap<QWidget*, QLabel*>& labels)
        : m_form(new QFormLayout(group)), m_labels(labels)
    {
    }
    void Add(QWidget* input, QWidget* row = nullptr)
    {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("lbl") + input->objectName().mid(3));
        label->setBuddy(input);
        m_form->addRow(label, row ? row : input);
        m_labels.insert(input, label);
    }

private:
    QFormLayout* m_form;
    QMap<QWidget*, QLabel*>& m_labels;
};

QWidget* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, widget == *widgets.begin() ? 1 : 0);
    return row;
}
} // namespace

void TReservationEditForm::BuildGeneralGroup()
{
    grpGeneral = Named(new QGroupBox(this), "grpGeneral");
    edtCode = NewText("edtCode");
    cbbStatus = Named(new QComboBox, "cbbStatus");
    edtCheckInDate = Named(new TDateEdit, "edtCheckInDate");
    btnCheckInToday = Named(new QToolButton, "btnCheckInToday");
    edtCheckOutDate = Named(new TDateEdit, "edtCheckOutDate");
    edtDayNum = NewCount("edtDayNum");
    edtRoomNum = NewCount("edtRoomNum");
    cbbHasCar = Named(new QComboBox, "cbbHasCar");
    edtBookTime = Named(new TDateEdit, "edtBookTime");
    btnBookTimeToday = Named(new QToolButton, "btnBookTimeToday");
    memSpecialDetails = Named(new QPlainTextEdit, "memSpecialDetails");
    memSpecialDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memSpecialDetails->setMaximumHeight(80);

    TFormBuilder form(grpGeneral, m_labels);
    form.Add(edtCode);
    form.Add(cbbStatus);
    form.Add(edtCheckInDate, Row({edtCheckInDate, btnCheckInToday}));
    form.Add(edtCheckOutDate);
    form.Add(edtDayNum);
    form.Add(edtRoomNum);
    form.Add(cbbHasCar);
    form.Add(edtBookTime, Row({edtBookTime, btnBookTimeToday}));
    form.Add(memSpecialDetails);
}

void TReservationEditForm::BuildPaymentGroup()
{
    grpPayment = Named(new QGroupBox(this), "grpPayment");
    cbbPayMethod = Named(new QComboBox, "cbbPayMethod");
    btnPayMethod = Named(new QToolButton, "btnPayMethod");
    edtNameOnCard = NewText("edtNameOnCard");
    edtCardNo = NewText("edtCardNo");
    edtSecurityCode = NewText("edtSecurityCode");
    cbbExpireMonth = Named(new QComboBox, "cbbExpireMonth");
    cbbExpireYear = Named(new QComboBox, "cbbExpireYear");
    edtReferNo = NewText("edtReferNo");
    edtInvoiceNo = NewText("edtInvoiceNo");
    edtTotal = NewMoneyInput(QStringLiteral("edtTotal"), this);
    edtDiscount = NewMoneyInput(QStringLiteral("edtDiscount"), this);
    edtTax = NewMoneyInput(QStringLiteral("edtTax"), this);
    edtFinalTotal = NewMoneyInput(QStringLiteral("edtFinalTotal"), this);
    edtPaid = NewMoneyInput(QStringLiteral("edtPaid"), this);
    edtBalance = NewMoneyInput(QStringLiteral("edtBalance"), this);

    TFormBuilder form(grpPayment, m_labels);
    form.Add(cbbPayMethod, Row({cbbPayMethod, btnPayMethod}));
    form.Add(edtNameOnCard);
    form.Add(edtCardNo);
    form.Add(edtSecurityCode);
    form.Add(cbbExpireMonth, Row({cbbExpireMonth, cbbExpireYear}));
    form.Add(edtReferNo);
    form.Add(edtInvoiceNo);
    for (QDoubleSpinBox* money : {edtTotal, edtDiscount, edtTax, edtFinalTotal, edtPaid, edtBalance})
        form.Add(money);
}

void TReservationEditForm::BuildCustomerGroup()
{
    grpCustomer = Named(new QGroupBox(this), "grpCustomer");
    edtGuestTitle = NewText("edtGuestTitle");
    edtFirstName = NewText("edtFirstName");
    edtMiddleName = NewText("edtMiddleName");
    edtLastName = NewText("edtLastName");
    edtCompanyName = NewText("edtCompanyName");
    edtHouseNo = NewText("edtHouseNo");
    edtAddress1 = NewText("edtAddress1");
    edtAddress2 = NewText("edtAddress2");
    edtCity = NewText("edtCity");
    edtCountry = NewText("edtCountry");
    edtPostCode = NewText("edtPostCode");
    edtPhone = NewText("edtPhone");
    edtEmail = NewText("edtEmail");
    TFormBuilder form(grpCustomer, m_labels);
    for (QLineEdit* input :
         {edtGuestTitle, edtFirstName, edtMiddleName, edtLastName, edtCompanyName, edtHouseNo, edtAddress1,
          edtAddress2, edtCity, edtCountry, edtPostCode, edtPhone, edtEmail})
        form.Add(input);
}

void TReservationEditForm::BuildLineGroups()
{
    grpRoomGuest = Named(new QGroupBox(this), "grpRoomGuest");
    btnRoomGuestAdd = Named(new QPushButton, "btnRoomGuestAdd");
    btnRoomGuestEdit = Named(new QPushButton, "btnRoomGuestEdit");
    btnRoomGuestDelete = Named(new QPushButton, "btnRoomGuestDelete");
    RoomGuestTable = Named(new TDataGrid, "RoomGuestTable");
    SetUpLineGrid(*RoomGuestTable);
    LineGridColumns::AddRoomGuestColumns(*RoomGuestTable);
    RoomGuestTable->ColumnById(ColumnId(ERoomGuestColumn::Email))->SetVisible(false);

    grpService = Named(new QGroupBox(this), "grpService");
    btnServiceAdd = Named(new QPushButton, "btnServiceAdd");
    btnServiceEdit = Named(new QPushButton, "btnServiceEdit");
    btnServiceDelete = Named(new QPushButton, "btnServiceDelete");
    ServiceTable = Named(new TDataGrid, "ServiceTable");
    SetUpLineGrid(*ServiceTable);
    LineGridColumns::AddServiceColumns(*ServiceTable);

    const auto lay = [](QGroupBox* group, std::initializer_list<QPushButton*> buttons, TDataGrid* grid) {
        auto* bar = new QHBoxLayout;
        for (QPushButton* button : buttons)
            bar->addWidget(button);
        bar->addStretch();
        auto* layout = new QVBoxLayout(group);
        layout->addLayout(bar);
        layout->addWidget(grid, 1);
    };
    lay(grpRoomGuest, {btnRoomGuestAdd, btnRoomGuestEdit, btnRoomGuestDelete}, RoomGuestTable);
    lay(grpService, {btnServiceAdd, btnServiceEdit, btnServiceDelete}, ServiceTable);
}

void TReservationEditForm::LoadCaptions()
{
    SetStandardFont(this);
    grpGeneral->setTitle(tr("General Information"));
    grpPayment->setTitle(tr("Payment Information"));
    grpCustomer->setTitle(tr("Customer Information"));
    grpRoomGuest->setTitle(tr("Rooms And Guests Information"));
    grpService->setTitle(tr("Services Information"));
    const QList<QPair<QWidget*, QString>> captions = {
        {edtCode, tr("Code")},
        {cbbStatus, tr("Status")},
        {edtCheckInDate, tr("Check In")},
        {edtCheckOutDate, tr("Check Out")},
        {edtDayNum, tr("Nights")},
        {edtRoomNum, tr("Rooms")},
        {cbbHasCar, tr("Car")},
        {edtBookTime, tr("Book Time")},
        {memSpecialDetails, tr("Notes")},
        {cbbPayMethod, tr("Pay Method")},
        {edtNameOnCard, tr("Name on Card")},
        {edtCardNo, tr("Card Number")},
        {edtSecurityCode, tr("Security Code")},
        {cbbExpireMonth, tr("Expiration Date")},
        {edtReferNo, tr("Reference #")},
        {edtInvoiceNo, tr("Invoice Number")},
        {edtTotal, tr("Subtotal")},
        {edtDiscount, tr("Discount")},
        {edtTax, tr("Tax")},
        {edtFinalTotal, tr("Total")},
        {edtPaid, tr("Paid")},
        {edtBalance, tr("Balance")},
        {edtGuestTitle, tr("Title")},
        {edtFirstName, tr("First Name")},
        {edtMiddleName, tr("Middle Name")},
        {edtLastName, tr("Last Name")},
        {edtCompanyName, tr("Company Name")},
        {edtHouseNo, tr("House Name/No")},
        {edtAddress1, tr("Address1")},
        {edtAddress2, tr("Address2")},
        {edtCity, tr("City")},
        {edtCountry, tr("Country")},
        {edtPostCode, tr("Postcode")},
        {edtPhone, tr("Phone")},
        {edtEmail, tr("Email")},
    };
    for (const auto& [input, caption] : captions)
        m_labels.value(input)->setText(caption);
    btnCheckInToday->setText(tr("Today"));
    btnBookTimeToday->setText(tr("Today"));
    btnPayMethod->setText(QStringLiteral("..."));
    for (QPushButton* add : {btnRoomGuestAdd, btnServiceAdd})
        add->setText(tr("Add"));
    for (QPushButton* edit : {btnRoomGuestEdit, btnServiceEdit})
        edit->setText(tr("Edit"));
    for (QPushButton* remove : {btnRoomGuestDelete, btnServiceDelete})
        remove->setText(tr("Delete"));
    btnOK->setText(tr("&OK"));
    btnCancel->setText(tr("&Cancel"));

    const QString money = ResourceManager ? ResourceManager->GetCurrencyDisplayFormat() : QString();
    LineGridColumns::SetRoomGuestCaptions(*RoomGuestTable, money);
    LineGridColumns::SetServiceCaptions(*ServiceTable, money);
}

void TReservationEditForm::InitDialog(TReservation& reservation, const TReservationRoomGuestList* lines)
{
    m_loading = true;
    m_reservation = &reservation;
    LoadCaptions();
    for (TDataGrid* grid : {RoomGuestTable, ServiceTable}) {
        for (TGridColumn* column : grid->Columns())
            column->SetWidth(kDefaultColumnWidth);
        if (ConfigManager)
            ConfigManager->RestoreColumnWidths(ColumnWidthSection, *grid);
    }

    for (QWidget* input :
         std::initializer_list<QWidget*>{edtCode, edtDayNum, edtRoomNum, edtTotal, edtFinalTotal, edtBalance})
        SetReadOnlyLook(input, true);
    FillChoices();
    RoomGuestTable->SetDataSource(&m_roomGuestSource);
    ServiceTable->SetDataSource(&m_serviceSource);

    if (!reservation.ID().isEmpty())
        ShowStoredReservation();
    else
        StartNewReservation(lines);

    RecalcBalance();
    UpdateLineButtons();
    UpdateOK();
    m_loading = false;
}

void TReservationEditForm::FillChoices()
{
    cbbStatus->clear();
    cbbStatus->addItems(ReservationStatusNames());
    cbbStatus->setCurrentIndex(StatusPending);
    cbbHasCar->clear();
    cbbHasCar->addItems({tr("Yes"), tr("No")});
    cbbHasCar->setCurrentIndex(1);
    FillPayMethodChoice();
    cbbExpireMonth->clear();
    cbbExpireMonth->addItem(QString());
    for (int month = 1; month <= 12; ++month)
        cbbExpireMonth->addItem(QString::number(month));
    cbbExpireYear->clear();
    cbbExpireYear->addItem(QString());
    for (int year = kFirstExpireYear; year < kFirstExpireYear + kExpireYears; ++year)
        cbbExpireYear->addItem(QString::number(year));
}

void TReservationEditForm::FillPayMethodChoice()
{
    FrameManager->GetLookups(m_payMethods, LookupPayMethod);
    FillLookupCombo(*cbbPayMethod, m_payMethods);
}

void TReservationEditForm::ShowStoredReservation()
{
    const TReservation& r = *m_reservation;
    setWindowTitle(tr("Edit Reservation"));
    edtCode->setText(r.Code());
    cbbStatus->setCurrentIndex(r.Status());
    edtCheckInDate->setDate(DateOf(r.CheckInDate()));
    edtCheckOutDate->setDate(DateOf(r.CheckOutDate()));
    edtDayNum->setValue(r.DayNum());
    cbbHasCar->setCurrentIndex(r.HasCar() == 1 ? 0 : 1);
    edtBookTime->setDate(DateOf(r.BookTime()));
    memSpecialDetails->setPlainText(r.SpecialDetails());
    const int payMethod = cbbPayMethod->findText(m_payMethods.NameOfID(r.PayMethodID()), Qt::MatchExactly);
    cbbPayMethod->setCurrentIndex(r.PayMethodID().isEmpty() ? 0 : qMax(payMethod, 0));
    edtNameOnCard->setText(r.NameOnCard());
    edtCardNo->setText(r.CardNo());
    edtSecurityCode->setText(r.SecurityCode());
    // Out-of-range stored values show (and save) as the empty entries.
    cbbExpireMonth->setCurrentIndex(r.ExpireMonth() >= 0 && r.ExpireMonth() <= 12 ? r.ExpireMonth() : 0);
    cbbExpireYear->setCurrentIndex(qMax(cbbExpireYear->findText(QString::number(r.ExpireYear())), 0));
    edtReferNo->setText(r.ReferNo());
    edtInvoiceNo->setText(r.InvoiceNo());
    FillMoneyInputs();
    edtGuestTitle->setText(r.GuestTitle());
    edtFirstName->setText(r.FirstName());
    edtMiddleName->setText(r.MiddleName());
    edtLastName->setText(r.LastName());
    edtCompanyName->setText(r.CompanyName());
    edtHouseNo->setText(r.HouseNo());
    edtAddress1->setText(r.Address1());
    edtAddress2->setText(r.Address2());
    edtCity->setText(r.City());
    edtCountry->setText(r.Country());
    edtPostCode->setText(r.PostCode());
    edtPhone->setText(r.Phone());
    edtEmail->setText(r.Email());
    LoadLines();
    RecalcSubtotal();
}

void TReservationEditForm::LoadLines()
{
    {
        TGridUpdate update(*RoomGuestTable);
        FrameManager->GetReservationRoomGuests(m_roomGuests, m_reservation->ID());
    }
    RoomGuestTable->FocusLastRow();
    {
        TGridUpdate update(*ServiceTable);
        FrameManager->GetReservationServices(m_services, m_reservation->ID());
    }
    ServiceTable->FocusLastRow();
}

void TReservationEditForm::StartNewReservation(const TReservationRoomGuestList* lines)
{
    TReservation& r = *m_reservation;
    setWindowTitle(tr("Add Reservation"));
    // The number is taken now, so a cancelled dialog still uses it up.
    const int number = FrameManager->IncNameCount(QStringLiteral("Reservation"));
    r.SetCode(ClockNow().toString(QStringLiteral("yyyyMMdd")) +
              QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
    edtCode->setText(r.Code());

    const QDate today = ClockToday();
    const QDate checkIn = DateOf(r.CheckInDate());
    const QDate checkOut = DateOf(r.CheckOutDate());
    if (checkIn >= today && checkOut >= today) {
        edtCheckInDate->setDate(checkIn);
        edtCheckOutDate->setDate(checkOut);
    } else {
        edtCheckInDate->setDate(today);
        edtCheckOutDate->setDate(today.addDays(1));
    }
    edtDayNum->setValue(WholeDays(edtCheckInDate->date(), edtCheckOutDate->date()));

    if (lines) {
        {
            TGridUpdate update(*RoomGuestTable);
            for (int i = 0; i < lines->Count(); ++i) {
                auto copy = std::make_unique<TReservationRoomGuest>();
                copy->CopyFrom(*lines->Items(i));
                m_roomGuests.Add(std::move(copy));
            }
        }
        RoomGuestTable->FocusFirstRow();
        RecalcSubtotal();
    }
    edtBookTime->setDate(today);
    FillMoneyInputs();
}

void TReservationEditForm::FillMoneyInputs()
{
    const TReservation& r = *m_reservation;
    edtTotal->setValue(r.Total());
    edtDiscount->setValue(r.Discount());
    edtTax->setValue(r.Tax());
    edtPaid->setValue(r.Paid());
    edtBalance->setValue(r.Balance());
}

void TReservationEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (cbbStatus->isEnabled())
        cbbStatus->setFocus();
}

void TReservationEditForm::RecalcSubtotal()
{
    TReservation& r = *m_reservation;
    ComputeSubtotal(r, WholeDays(edtCheckInDate->date(), edtCheckOutDate->date()), m_roomGuests, m_services);
    edtDayNum->setValue(r.DayNum());
    edtRoomNum->setValue(r.RoomNum());
    const QSignalBlocker blocker(edtTotal); // one balance run below, also when the shown value stays
    edtTotal->setValue(r.Total());
    if (!m_loading) // set-up runs the balance once at its end
        RecalcBalance();
}

void TReservationEditForm::RecalcBalance()
{
    TReservation& r = *m_reservation;
    r.SetDiscount(edtDiscount->value());
    r.SetTax(edtTax->value());
    r.SetPaid(edtPaid->value());
    ComputeBalance(r);
    const QSignalBlocker finalBlocker(edtFinalTotal);
    edtFinalTotal->setValue(r.FinalTotal());
    edtBalance->setValue(r.Balance());
}

// Filling the inputs while loading leaves the stored amounts alone.
void TReservationEditForm::MoneyInputChanged()
{
    if (!m_loading)
        RecalcBalance();
}

void TReservationEditForm::edtCheckInDatePropertiesChange()
{
    if (m_loading)
        return;
    const QDate today = ClockToday();
    if (edtCheckInDate->date() < today) {
        const QSignalBlocker blocker(edtCheckInDate);
        edtCheckInDate->setDate(today);
    }
    if (edtCheckInDate->date() >= edtCheckOutDate->date())
        edtCheckOutDate->setDate(edtCheckInDate->date().addDays(1)); // runs the check-out rule
    edtDayNum->setValue(WholeDays(edtCheckInDate->date(), edtCheckOutDate->date()));
    if (edtCheckInDate->date() != DateOf(m_reservation->CheckInDate())) {
        m_reservation->SetCheckInDate(tmStr::DateToSqlText(edtCheckInDate->date()));
        ApplyStayChange();
    }
}

void TReservationEditForm::edtCheckOutDatePropertiesChange()
{
    if (m_loading)
        return;
    if (edtCheckInDate->date() >= edtCheckOutDate->date()) {
        const QSignalBlocker blocker(edtCheckOutDate);
        edtCheckOutDate->setDate(edtCheckInDate->date().addDays(1));
    }
    edtDayNum->setValue(WholeDays(edtCheckInDate->date(), edtCheckOutDate->date()));
    if (edtCheckOutDate->date() != DateOf(m_reservation->CheckOutDate())) {
        m_reservation->SetCheckOutDate(tmStr::DateToSqlText(edtCheckOutDate->date()));
        ApplyStayChange();
    }
}

// The chosen rooms were free for the old stay only: they are picked again.
void TReservationEditForm::ApplyStayChange()
{
    {
        TGridUpdate update(*RoomGuestTable);
        m_roomGuests.Clear();
    }
    UpdateLineButtons();
    RecalcSubtotal();
}

void TReservationEditForm::UpdateOK()
{
    btnOK->setEnabled(!edtCode->text().isEmpty());
}

void TReservationEditForm::UpdateLineButtons()
{
    const bool roomGuest = SelectedListIndex(*RoomGuestTable, m_roomGuests.Count()) >= 0;
    btnRoomGuestEdit->setEnabled(roomGuest);
    btnRoomGuestDelete->setEnabled(roomGuest);
    const bool service = SelectedListIndex(*ServiceTable, m_services.Count()) >= 0;
    btnServiceEdit->setEnabled(service);
    btnServiceDelete->setEnabled(service);
}

void TReservationEditForm::btnPayMethodClick()
{
    EditLookupList(LookupPayMethod, tr("Pay Methods"), tr("Pay Method"), this);
    FillPayMethodChoice();
}

void TReservationEditForm::btnRoomGuestAddClick()
{
    auto line = std::make_unique<TReservationRoomGuest>();
    line->SetReservationID(m_reservation->ID());
    TReservationRoomGuestEditForm editor(this);
    editor.InitDialog(*line, m_roomGuests, edtCheckInDate->date(), edtCheckOutDate->date());
    if (editor.exec() != QDialog::Accepted)
        return;
    AppendAndFocus(*RoomGuestTable, m_roomGuests, std::move(line));
    UpdateLineButtons();
    RecalcSubtotal();
}

void TReservationEditForm::btnRoomGuestEditClick()
{
    const int index = SelectedListIndex(*RoomGuestTable, m_roomGuests.Count());
    if (index < 0)
        return;
    TReservationRoomGuest line;
    line.CopyFrom(*m_roomGuests.Items(index));
    TReservationRoomGuestEditForm editor(this);
    editor.InitDialog(line, m_roomGuests, edtCheckInDate->date(), edtCheckOutDate->date());
    if (editor.exec() != QDialog::Accepted)
        return;
    CopyBackAndFocus(*RoomGuestTable, m_roomGuests, index, line);
    RecalcSubtotal();
}

void TReservationEditForm::btnRoomGuestDeleteClick()
{
    const int index = SelectedListIndex(*RoomGuestTable, m_roomGuests.Count());
    if (index < 0 || !AskYesNo(this, tr("Are you sure you want to delete this room-guest?")))
        return;
    RemoveAndFocusPrior(*RoomGuestTable, m_roomGuests, index);
    UpdateLineButtons();
    RecalcSubtotal();
}

void TReservationEditForm::btnServiceAddClick()
{
    auto line = std::make_unique<TReservationService>();
    TReservationServiceEditForm editor(this);
    editor.InitDialog(*line);
    if (editor.exec() != QDialog::Accepted)
        return;
    AppendAndFocus(*ServiceTable, m_services, std::move(line));
    UpdateLineButtons();
    RecalcSubtotal();
}

void TReservationEditForm::btnServiceEditClick()
{
    const int index = SelectedListIndex(*ServiceTable, m_services.Count());
    if (index < 0)
        return;
    TReservationService line;
    line.CopyFrom(*m_services.Items(index));
    TReservationServiceEditForm editor(this);
    editor.InitDialog(line);
    if (editor.exec() != QDialog::Accepted)
        return;
    CopyBackAndFocus(*ServiceTable, m_services, index, line);
    RecalcSubtotal();
}

void TReservationEditForm::btnServiceDeleteClick()
{
    const int index = SelectedListIndex(*ServiceTable, m_services.Count());
    if (index < 0 || !AskYesNo(this, tr("Are you sure you want to delete this service?")))
        return;
    RemoveAndFocusPrior(*ServiceTable, m_services, index);
    UpdateLineButtons();
    RecalcSubtotal();
}

void TReservationEditForm::CopyInputsToReservation()
{
    TReservation& r = *m_reservation;
    r.SetCode(edtCode->text());
    r.SetStatus(cbbStatus->currentIndex());
    r.SetCheckInDate(tmStr::DateToSqlText(edtCheckInDate->date()));
    r.SetCheckOutDate(tmStr::DateToSqlText(edtCheckOutDate->date()));
    r.SetDayNum(edtDayNum->value());
    r.SetRoomNum(edtRoomNum->value());
    r.SetHasCar(cbbHasCar->currentIndex() == 0 ? 1 : 0);
    r.SetBookTime(tmStr::DateToSqlText(edtBookTime->date()));
    r.SetSpecialDetails(memSpecialDetails->toPlainText());
    r.SetPayMethodID(cbbPayMethod->currentIndex() > 0 ? m_payMethods.IDOfName(cbbPayMethod->currentText())
                                                      : QString());
    r.SetPayMethod(r.PayMethodID().isEmpty() ? QString() : m_payMethods.NameOfID(r.PayMethodID()));
    r.SetNameOnCard(edtNameOnCard->text());
    r.SetCardNo(edtCardNo->text());
    r.SetSecurityCode(edtSecurityCode->text());
    r.SetExpireMonth(tmStr::TextToIntDef(cbbExpireMonth->currentText()));
    r.SetExpireYear(tmStr::TextToIntDef(cbbExpireYear->currentText()));
    r.SetReferNo(edtReferNo->text());
    r.SetInvoiceNo(edtInvoiceNo->text());
    r.SetGuestTitle(edtGuestTitle->text());
    r.SetFirstName(edtFirstName->text());
    r.SetMiddleName(edtMiddleName->text());
    r.SetLastName(edtLastName->text());
    r.SetCompanyName(edtCompanyName->text());
    r.SetHouseNo(edtHouseNo->text());
    r.SetAddress1(edtAddress1->text());
    r.SetAddress2(edtAddress2->text());
    r.SetCity(edtCity->text());
    r.SetCountry(edtCountry->text());
    r.SetPostCode(edtPostCode->text());
    r.SetPhone(edtPhone->text());
    r.SetEmail(edtEmail->text());
}

// Header, lines and room nights in one transaction. A refused save (a room
// taken meanwhile by another desk) writes nothing and keeps the dialog open;
// the reservation keeps its old identity so that a second OK saves it anew.
void TReservationEditForm::btnOKClick()
{
    if (edtCode->text().isEmpty())
        return;
    CopyInputsToReservation();
    try {
        FrameManager->SaveReservationWithLines(*m_reservation, m_roomGuests, m_services);
    } catch (const EChangedElsewhere& changed) {
        // The stored reservation is no longer the one shown: the user's
        // inputs stay on screen unless she chooses to see the other desk's.
        const QString message = QString::fromUtf8(changed.what());
        if (changed.Deleted())
            ShowError(message);
        else if (AskYesNo(this, message + QStringLiteral(" Reload it?")))
            ReloadStoredReservation();
        return;
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return;
    }
    accept();
}

void TReservationEditForm::ReloadStoredReservation()
{
    m_loading = true;
    if (FrameManager->GetReservation(*m_reservation, m_reservation->ID()))
        ShowStoredReservation();
    RecalcBalance();
    UpdateLineButtons();
    UpdateOK();
    m_loading = false;
}
