/*
 * Runs a modal dialog that adds or edits one reservation: general, payment and customer inputs,
 * grids of room/guest and service lines, two history tabs and a print menu. InitDialog must run
 * before the dialog is shown: it binds the caller's TReservation, fills the choices, attaches the
 * line lists to the grids, and shows the stored record or starts a new one. While m_loading is
 * set, the date and money handlers skip recalculating. Line and date changes flow through
 * RecalcSubtotal into RecalcBalance, which update the reservation and the computed inputs. OK
 * saves everything in one call, and Cancel compares the inputs with a snapshot taken after
 * loading.
 */
#include "reservations/ReservationEditFrm.h"

#include "core/Clock.h"
#include "core/DatabaseError.h"
#include "core/tmStr.h"
#include "data/FrameManager.h"
#include "records/ReservationDSClasses.h"
#include "records/ReservationTotals.h"
#include "reservations/LineGridColumns.h"
#include "reservations/ReservationDocuments.h"
#include "reservations/ReservationHistoryPanes.h"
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
#include "widgets/MoneyEdit.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAbstractSpinBox>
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
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The card expiry years offered: kExpireYears entries starting at kFirstExpireYear, so the last
// one is kFirstExpireYear + 39.
constexpr int kFirstExpireYear = 2011;
constexpr int kExpireYears = 40;
// Counts accept negative values as well; the boxes have no arrow buttons and show the computed
// nights and rooms.
constexpr int kMaxCount = 99999;
// Each line-grid column gets this width before stored widths are restored, so a column without a
// stored width does not keep an earlier size.
constexpr int kDefaultColumnWidth = 64;

QLineEdit* NewText(const QString& objectName)
{
    auto* input = new QLineEdit;
    input->setObjectName(objectName);
    return input;
}

QSpinBox* NewCount(const QString& objectName)
{
    auto* input = new QSpinBox;
    input->setObjectName(objectName);
    input->setRange(-kMaxCount, kMaxCount);
    input->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return input;
}

// The date part of a stored SQL date-time text.
QDate DateOf(const QString& text)
{
    return tmStr::SqlTextToDateTime(text).date();
}

// Signed day difference: from the 1st to the 4th gives 3, and a later from gives a negative
// number.
int WholeDays(const QDate& from, const QDate& to)
{
    return static_cast<int>(from.daysTo(to));
}

// Both line grids get the same look and single-row selection, which SelectedListIndex and the edit
// buttons rely on.
void SetUpLineGrid(TDataGrid& grid)
{
    grid.SetSelectionMode(TDataGrid::TSelectionMode::SingleRow);
    grid.SetColumnAutoWidth(true); // the columns share the grid's width
    grid.SetGroupByBoxVisible(false);
    grid.SetFooterVisible(false);
    grid.SetColors(GridColor::EvenRow(), GridColor::OddRow(), GridColor::Selection(), GridColor::LineGridLine());
}
} // namespace

// Both grids store and restore their column widths under this one section name.
const QString TReservationEditForm::ColumnWidthSection = QStringLiteral("ReservationEdit");

// The two grid sources wrap the member line lists, so the grids show whatever those lists hold;
// the grids are attached to them only in InitDialog.
TReservationEditForm::TReservationEditForm(QWidget* parent)
    : QDialog(parent), m_roomGuestSource(m_roomGuests), m_serviceSource(m_services)
{
    setObjectName(QStringLiteral("ReservationEditForm"));
    setModal(true);
    // The groups are built first because the layout below places their widgets, and LoadCaptions
    // at the end needs every labelled row already registered through AddRow.
    BuildGeneralGroup();
    BuildPaymentGroup();
    BuildCustomerGroup();
    BuildLineGroups();

    btnPrint = new QPushButton(this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setAutoDefault(false);
    // The print menu asks PrintData at each click, so it prints the inputs as they stand, not the
    // stored record.
    btnPrint->setMenu(NewReservationPrintMenu(this, [this](EReservationDocument kind) { return PrintData(kind); }));
    btnOK = new QPushButton(this);

    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOK->setDefault(true);
    btnCancel->setAutoDefault(false);
    // OK starts disabled; UpdateOK enables it once the code field is filled.
    btnOK->setEnabled(false);

    auto* groups = new QHBoxLayout;
    groups->addWidget(grpGeneral);
    groups->addWidget(grpPayment);
    groups->addWidget(grpCustomer);
    auto* linesPage = new QWidget;
    auto* lines = new QHBoxLayout(linesPage);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(grpRoomGuest, 3);
    lines->addWidget(grpService, 2);
    pgcLines = new QTabWidget(this);
    pgcLines->setObjectName(QStringLiteral("pgcLines"));
    HistoryTree = new TChangeHistoryPane;
    GuestHistory = new TGuestHistoryPane;
    pgcLines->addTab(linesPage, QString());
    pgcLines->addTab(HistoryTree, QString());
    pgcLines->addTab(GuestHistory, QString());
    // The guest's details may have been typed since the editor opened.
    connect(pgcLines, &QTabWidget::currentChanged, this, [this](int index) {
        if (pgcLines->widget(index) == GuestHistory)
            LoadGuestHistory();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPrint);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(pgcLines, 1);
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
    // Total and final total are set by code with their signals blocked, so in practice it is typed
    // changes to discount, tax and paid that rerun the balance here.
    for (TMoneyEdit* money : {edtTotal, edtDiscount, edtTax, edtFinalTotal, edtPaid})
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
    // These inputs hold computed or generated values and are shown read-only.
    for (QWidget* input :
         std::initializer_list<QWidget*>{edtCode, edtDayNum, edtRoomNum, edtTotal, edtFinalTotal, edtBalance}) {
        SetReadOnlyLook(input, true);
        input->setFocusPolicy(Qt::ClickFocus); // Tab goes from input to input, past what is computed
    }
    LoadCaptions();
}

// Widths are stored only when a config manager exists. The grids are child widgets that outlive
// the member sources during destruction, so they are detached from them first.
TReservationEditForm::~TReservationEditForm()
{
    if (ConfigManager) {
        ConfigManager->StoreColumnWidths(ColumnWidthSection, *RoomGuestTable);
        ConfigManager->StoreColumnWidths(ColumnWidthSection, *ServiceTable);
    }
    RoomGuestTable->SetDataSource(nullptr);
    ServiceTable->SetDataSource(nullptr);
}

// A labelled input of a group, its label kept for the captions.
void TReservationEditForm::AddRow(QFormLayout& form, QWidget* input, QWidget* row)
{
    // LoadCaptions finds each label by its input, so an input never passed here gets no caption.
    m_labels.insert(input, AddLabelledRow(form, input, row));
}

void TReservationEditForm::BuildGeneralGroup()
{
    grpGeneral = new QGroupBox(this);
    grpGeneral->setObjectName(QStringLiteral("grpGeneral"));
    edtCode = NewText(QStringLiteral("edtCode"));
    cbbStatus = new QComboBox;
    cbbStatus->setObjectName(QStringLiteral("cbbStatus"));
    edtCheckInDate = new TDateEdit;
    edtCheckInDate->setObjectName(QStringLiteral("edtCheckInDate"));
    btnCheckInToday = new QToolButton;
    btnCheckInToday->setObjectName(QStringLiteral("btnCheckInToday"));
    edtCheckOutDate = new TDateEdit;
    edtCheckOutDate->setObjectName(QStringLiteral("edtCheckOutDate"));
    // The stay changes once a date is typed whole, not at each digit: a
    // passing date could drop a room whose night is taken only then.
    edtCheckInDate->setKeyboardTracking(false);
    edtCheckOutDate->setKeyboardTracking(false);
    edtDayNum = NewCount(QStringLiteral("edtDayNum"));
    edtRoomNum = NewCount(QStringLiteral("edtRoomNum"));
    cbbHasCar = new QComboBox;
    cbbHasCar->setObjectName(QStringLiteral("cbbHasCar"));
    edtBookTime = new TDateEdit;
    edtBookTime->setObjectName(QStringLiteral("edtBookTime"));
    btnBookTimeToday = new QToolButton;
    btnBookTimeToday->setObjectName(QStringLiteral("btnBookTimeToday"));
    memSpecialDetails = new QPlainTextEdit;
    memSpecialDetails->setObjectName(QStringLiteral("memSpecialDetails"));
    memSpecialDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memSpecialDetails->setMaximumHeight(80);

    auto* form = new QFormLayout(grpGeneral);
    AddRow(*form, edtCode);
    AddRow(*form, cbbStatus);
    // An input with a side button is wrapped in a row widget, while the label stays keyed by the
    // input itself.
    AddRow(*form, edtCheckInDate, NewInputRow(QStringLiteral("pnlCheckInDate"), {edtCheckInDate, btnCheckInToday}));
    AddRow(*form, edtCheckOutDate);
    AddRow(*form, edtDayNum);
    AddRow(*form, edtRoomNum);
    AddRow(*form, cbbHasCar);
    AddRow(*form, edtBookTime, NewInputRow(QStringLiteral("pnlBookTime"), {edtBookTime, btnBookTimeToday}));
    AddRow(*form, memSpecialDetails);
}

void TReservationEditForm::BuildPaymentGroup()
{
    grpPayment = new QGroupBox(this);
    grpPayment->setObjectName(QStringLiteral("grpPayment"));
    cbbPayMethod = new QComboBox;
    cbbPayMethod->setObjectName(QStringLiteral("cbbPayMethod"));
    btnPayMethod = new QToolButton;
    btnPayMethod->setObjectName(QStringLiteral("btnPayMethod"));
    edtNameOnCard = NewText(QStringLiteral("edtNameOnCard"));
    edtCardNo = NewText(QStringLiteral("edtCardNo"));
    edtSecurityCode = NewText(QStringLiteral("edtSecurityCode"));
    cbbExpireMonth = new QComboBox;
    cbbExpireMonth->setObjectName(QStringLiteral("cbbExpireMonth"));
    cbbExpireYear = new QComboBox;
    cbbExpireYear->setObjectName(QStringLiteral("cbbExpireYear"));
    edtReferNo = NewText(QStringLiteral("edtReferNo"));
    edtInvoiceNo = NewText(QStringLiteral("edtInvoiceNo"));
    edtTotal = NewMoneyInput(QStringLiteral("edtTotal"), this);
    edtDiscount = NewMoneyInput(QStringLiteral("edtDiscount"), this);
    edtTax = NewMoneyInput(QStringLiteral("edtTax"), this);
    edtFinalTotal = NewMoneyInput(QStringLiteral("edtFinalTotal"), this);
    edtPaid = NewMoneyInput(QStringLiteral("edtPaid"), this);
    edtBalance = NewMoneyInput(QStringLiteral("edtBalance"), this);
    edtBalance->SetNegativeInRed(true); // money owed back to the guest

    auto* form = new QFormLayout(grpPayment);
    AddRow(*form, cbbPayMethod, NewInputRow(QStringLiteral("pnlPayMethod"), {cbbPayMethod, btnPayMethod}));
    AddRow(*form, edtNameOnCard);
    AddRow(*form, edtCardNo);
    AddRow(*form, edtSecurityCode);
    AddRow(*form, cbbExpireMonth, NewInputRow(QStringLiteral("pnlExpire"), {cbbExpireMonth, cbbExpireYear}));
    AddRow(*form, edtReferNo);
    AddRow(*form, edtInvoiceNo);
    for (TMoneyEdit* money : {edtTotal, edtDiscount, edtTax, edtFinalTotal, edtPaid, edtBalance})
        AddRow(*form, money);
}

void TReservationEditForm::BuildCustomerGroup()
{
    grpCustomer = new QGroupBox(this);
    grpCustomer->setObjectName(QStringLiteral("grpCustomer"));
    edtGuestTitle = NewText(QStringLiteral("edtGuestTitle"));
    edtFirstName = NewText(QStringLiteral("edtFirstName"));
    edtMiddleName = NewText(QStringLiteral("edtMiddleName"));
    edtLastName = NewText(QStringLiteral("edtLastName"));
    edtCompanyName = NewText(QStringLiteral("edtCompanyName"));
    edtHouseNo = NewText(QStringLiteral("edtHouseNo"));
    edtAddress1 = NewText(QStringLiteral("edtAddress1"));
    edtAddress2 = NewText(QStringLiteral("edtAddress2"));
    edtCity = NewText(QStringLiteral("edtCity"));
    edtCountry = NewText(QStringLiteral("edtCountry"));
    edtPostCode = NewText(QStringLiteral("edtPostCode"));
    edtPhone = NewText(QStringLiteral("edtPhone"));
    edtEmail = NewText(QStringLiteral("edtEmail"));
    auto* form = new QFormLayout(grpCustomer);
    for (QLineEdit* input :
         {edtGuestTitle, edtFirstName, edtMiddleName, edtLastName, edtCompanyName, edtHouseNo, edtAddress1,
          edtAddress2, edtCity, edtCountry, edtPostCode, edtPhone, edtEmail})
        AddRow(*form, input);
}

void TReservationEditForm::BuildLineGroups()
{
    grpRoomGuest = new QGroupBox(this);
    grpRoomGuest->setObjectName(QStringLiteral("grpRoomGuest"));
    btnRoomGuestAdd = new QPushButton;
    btnRoomGuestAdd->setObjectName(QStringLiteral("btnRoomGuestAdd"));
    btnRoomGuestEdit = new QPushButton;
    btnRoomGuestEdit->setObjectName(QStringLiteral("btnRoomGuestEdit"));
    btnRoomGuestDelete = new QPushButton;
    btnRoomGuestDelete->setObjectName(QStringLiteral("btnRoomGuestDelete"));
    RoomGuestTable = new TDataGrid;
    RoomGuestTable->setObjectName(QStringLiteral("RoomGuestTable"));
    SetUpLineGrid(*RoomGuestTable);
    LineGridColumns::AddRoomGuestColumns(*RoomGuestTable);
    // The email column belongs to the shared column set but is hidden in this editor; it exists at
    // this point because AddRoomGuestColumns has just created it.
    RoomGuestTable->ColumnById(ColumnId(ERoomGuestColumn::Email))->SetVisible(false);

    grpService = new QGroupBox(this);

    grpService->setObjectName(QStringLiteral("grpService"));
    btnServiceAdd = new QPushButton;
    btnServiceAdd->setObjectName(QStringLiteral("btnServiceAdd"));
    btnServiceEdit = new QPushButton;
    btnServiceEdit->setObjectName(QStringLiteral("btnServiceEdit"));
    btnServiceDelete = new QPushButton;
    btnServiceDelete->setObjectName(QStringLiteral("btnServiceDelete"));
    ServiceTable = new TDataGrid;
    ServiceTable->setObjectName(QStringLiteral("ServiceTable"));
    SetUpLineGrid(*ServiceTable);
    LineGridColumns::AddServiceColumns(*ServiceTable);

    // Lays out a group as a button bar above its grid, with the grid taking the spare height.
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

// Can be run again to reapply captions; it also applies the current currency format to the grids'
// money columns, or no format when there is no resource manager.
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
    // Every input listed here must have been registered through AddRow, or the label lookup yields
    // null.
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
    btnPrint->setText(tr("&Print"));
    btnOK->setText(tr("&OK"));
    btnCancel->setText(tr("&Cancel"));

    const QString money = ResourceManager ? ResourceManager->GetCurrencyDisplayFormat() : QString();
    LineGridColumns::SetRoomGuestCaptions(*RoomGuestTable, money);
    LineGridColumns::SetServiceCaptions(*ServiceTable, money);
}

// m_loading stays set for the whole set-up so that the date and money handlers do not recalculate
// while inputs are filled. The balance is computed once at the end, and the snapshot is taken
// after the flag is cleared.
void TReservationEditForm::InitDialog(TReservation& reservation, const TReservationRoomGuestList* lines)
{
    m_loading = true;
    m_reservation = &reservation;
    // Every column is first reset to the default width; stored widths, where present, then
    // override it.
    for (TDataGrid* grid : {RoomGuestTable, ServiceTable}) {
        for (TGridColumn* column : grid->Columns())
            column->SetWidth(kDefaultColumnWidth);
        if (ConfigManager)
            ConfigManager->RestoreColumnWidths(ColumnWidthSection, *grid);
    }

    FillChoices();
    RoomGuestTable->SetDataSource(&m_roomGuestSource);
    ServiceTable->SetDataSource(&m_serviceSource);

    // An empty ID marks a new reservation, whose room/guest grid may be seeded from lines.
    if (!reservation.ID().isEmpty())
        ShowStoredReservation();
    else
        StartNewReservation(lines);

    RecalcBalance();
    UpdateLineButtons();
    UpdateOK();
    LoadHistoryTabs();
    m_loading = false;
    // This is the snapshot that reject compares against, taken once every input holds its loaded
    // value.
    m_shownState = InputState();
}

void TReservationEditForm::LoadHistoryTabs()
{
    // The history tab title carries the number of entries, as in "History (3)".
    pgcLines->setTabText(0, tr("Rooms And Services"));
    HistoryTree->Load(m_reservation->ID());
    pgcLines->setTabText(pgcLines->indexOf(HistoryTree), tr("History (%1)").arg(HistoryTree->Count()));
    LoadGuestHistory();
}

void TReservationEditForm::LoadGuestHistory()
{
    // The guest as typed: a new reservation's guest has a history too.
    TReservation guest;
    // Only the ID, check-in date, first and last name, email and phone are filled; the rest of
    // this temporary record stays empty.
    guest.SetID(m_reservation->ID());
    guest.SetCheckInDate(tmStr::DateToSqlText(edtCheckInDate->date()));
    guest.SetFirstName(edtFirstName->text());
    guest.SetLastName(edtLastName->text());
    guest.SetEmail(edtEmail->text());
    guest.SetPhone(edtPhone->text());
    GuestHistory->Load(guest);
    pgcLines->setTabText(pgcLines->indexOf(GuestHistory), tr("Guest History (%1)").arg(GuestHistory->Count()));
}

void TReservationEditForm::FillChoices()
{
    cbbStatus->clear();
    cbbStatus->addItems(ReservationStatusNames());
    // A new reservation starts as pending and without a car; ShowStoredReservation overrides both
    // for a stored one.
    cbbStatus->setCurrentIndex(StatusPending);
    cbbHasCar->clear();
    // Index 0 is Yes and 1 is No; the HasCar mapping in ShowStoredReservation and
    // CopyInputsToReservation depends on this order.
    cbbHasCar->addItems({tr("Yes"), tr("No")});
    cbbHasCar->setCurrentIndex(1);
    FillPayMethodChoice();
    cbbExpireMonth->clear();
    // The leading empty entry stands for no month or year, so month m sits at index m and the
    // years start at index 1.
    cbbExpireMonth->addItem(QString());
    for (int month = 1; month <= 12; ++month)
        cbbExpireMonth->addItem(QString::number(month));
    cbbExpireYear->clear();
    cbbExpireYear->addItem(QString());
    for (int year = kFirstExpireYear; year < kFirstExpireYear + kExpireYears; ++year)
        cbbExpireYear->addItem(QString::number(year));
}

// Run again after the pay-method list is edited, so the choice shows the current names.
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
    // Only HasCar 1 selects Yes; any other stored value shows as No.
    cbbHasCar->setCurrentIndex(r.HasCar() == 1 ? 0 : 1);
    edtBookTime->setDate(DateOf(r.BookTime()));
    memSpecialDetails->setPlainText(r.SpecialDetails());
    // The stored ID is matched through its name. An empty ID selects entry 0 directly, and an ID
    // whose name is not in the combo also falls back to entry 0, since findText returns -1.
    const int payMethod = cbbPayMethod->findText(m_payMethods.NameOfID(r.PayMethodID()), Qt::MatchExactly);
    cbbPayMethod->setCurrentIndex(r.PayMethodID().isEmpty() ? 0 : qMax(payMethod, 0));
    edtNameOnCard->setText(r.NameOnCard());
    edtCardNo->setText(r.CardNo());
    edtSecurityCode->setText(r.SecurityCode());
    // Out-of-range stored values show (and save) as the empty entries.
    cbbExpireMonth->setCurrentIndex(r.ExpireMonth() >= 0 && r.ExpireMonth() <= 12 ? r.ExpireMonth() : 0);
    // A year not in the list, 0 among them, is not found and shows as the empty entry.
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
    // The lines are loaded before RecalcSubtotal, which sums them into the totals.
    LoadLines();
    RecalcSubtotal();
}

void TReservationEditForm::LoadLines()
{
    {
        // The update guard spans only the load, so the grid refreshes once when it ends, before
        // the last row is focused.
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
    // The code is today's date as yyyyMMdd followed by the counter padded to four digits, so
    // counter 7 ends the code in 0007.
    r.SetCode(ClockNow().toString(QStringLiteral("yyyyMMdd")) +
              QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0')));
    edtCode->setText(r.Code());

    const QDate today = ClockToday();
    const QDate checkIn = DateOf(r.CheckInDate());
    const QDate checkOut = DateOf(r.CheckOutDate());
    // A stay passed in by the caller is kept only when both dates are today or later; otherwise it
    // becomes one night from today. An invalid QDate compares below any valid one, so a missing
    // date also falls to the default.
    if (checkIn >= today && checkOut >= today) {
        edtCheckInDate->setDate(checkIn);
        edtCheckOutDate->setDate(checkOut);
    } else {
        edtCheckInDate->setDate(today);
        edtCheckOutDate->setDate(today.addDays(1));
    }
    // The nights are set directly because m_loading keeps the date handlers from doing it.
    edtDayNum->setValue(WholeDays(edtCheckInDate->date(), edtCheckOutDate->date()));

    if (lines) {
        {
            TGridUpdate update(*RoomGuestTable);
            for (int i = 0; i < lines->Count(); ++i) {
                // Each line is copied into a new object owned by m_roomGuests; the caller's list
                // is left as it is.
                auto copy = std::make_unique<TReservationRoomGuest>();
                copy->CopyFrom(*lines->Items(i));
                m_roomGuests.Add(std::move(copy));
            }
        }
        RoomGuestTable->FocusFirstRow();
        // Totals are recomputed only when lines came in; otherwise the reservation's own amounts
        // are shown.
        RecalcSubtotal();
    }
    edtBookTime->setDate(today);
    FillMoneyInputs();
}

// The final total is not set here; RecalcBalance, run at the end of set-up, computes and shows it.
void TReservationEditForm::FillMoneyInputs()
{
    const TReservation& r = *m_reservation;
    edtTotal->SetAmount(r.Total());
    edtDiscount->SetAmount(r.Discount());
    edtTax->SetAmount(r.Tax());
    edtPaid->SetAmount(r.Paid());
    edtBalance->SetAmount(r.Balance());
}

void TReservationEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the status only when that combo can take input.
    if (cbbStatus->isEnabled())
        cbbStatus->setFocus();
}

void TReservationEditForm::RecalcSubtotal()
{
    TReservation& r = *m_reservation;
    // ComputeSubtotal writes the nights, the rooms and the subtotal into the reservation from the
    // date span and both line lists; the inputs below then show them.
    ComputeSubtotal(r, WholeDays(edtCheckInDate->date(), edtCheckOutDate->date()), m_roomGuests, m_services);
    edtDayNum->setValue(r.DayNum());
    edtRoomNum->setValue(r.RoomNum());
    const QSignalBlocker blocker(edtTotal); // one balance run below, also when the shown value stays
    edtTotal->SetAmount(r.Total());
    if (!m_loading) // set-up runs the balance once at its end
        RecalcBalance();
}

// Takes the typed discount, tax and paid into the reservation and lets ComputeBalance derive the
// final total and balance. The final total's signal is blocked so that showing it does not call
// this again.
void TReservationEditForm::RecalcBalance()
{
    TReservation& r = *m_reservation;
    r.SetDiscount(edtDiscount->Amount());
    r.SetTax(edtTax->Amount());
    r.SetPaid(edtPaid->Amount());
    ComputeBalance(r);
    const QSignalBlocker finalBlocker(edtFinalTotal);
    edtFinalTotal->SetAmount(r.FinalTotal());
    edtBalance->SetAmount(r.Balance());
}

// Filling the inputs while loading leaves the stored amounts alone.
void TReservationEditForm::MoneyInputChanged()
{
    if (!m_loading)
        RecalcBalance();
}

// Nothing runs while loading. A check-in before today is moved to today with its signal blocked,
// and a check-in on or after the check-out pushes the check-out to the next day.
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
    // Rooms are checked again only when the date differs from the one on the reservation. When the
    // check-out was moved above, its handler has already applied the stay once for the new
    // check-out.
    if (edtCheckInDate->date() != DateOf(m_reservation->CheckInDate())) {
        m_reservation->SetCheckInDate(tmStr::DateToSqlText(edtCheckInDate->date()));
        ApplyStayChange();
    }
}

void TReservationEditForm::edtCheckOutDatePropertiesChange()
{
    if (m_loading)
        return;
    // The check-out stays at least one night after the check-in: with check-in on the 5th, a
    // check-out typed as the 5th or earlier becomes the 6th.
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

// Lines whose room another reservation holds on a night of the new stay are
// dropped, and the user is told which; the others stay with their guests.
void TReservationEditForm::ApplyStayChange()
{
    const QDate checkIn = edtCheckInDate->date();
    const QDate checkOut = edtCheckOutDate->date();
    QStringList removed;
    {
        TGridUpdate update(*RoomGuestTable);
        // The loop runs backwards so that deleting a line does not shift the indexes still to
        // visit, and prepend keeps the messages in list order.
        for (int i = m_roomGuests.Count() - 1; i >= 0; --i) {
            const TReservationRoomGuest& line = *m_roomGuests.Items(i);
            // A line without a room has nothing to clash with.
            if (line.RoomID().isEmpty())
                continue;
            // The reservation's own ID is passed so that its own nights do not count as taken; an
            // invalid date means the room is free for the whole stay.
            const QDate taken = FrameManager->FirstTakenNight(line.RoomID(), m_reservation->ID(), checkIn, checkOut);
            if (!taken.isValid())
                continue;
            removed.prepend(tr("Room %1 is taken on %2 and was removed").arg(line.Room(), tmStr::DateToSqlText(taken)));
            m_roomGuests.Delete(i);
        }
    }
    // When the selected line was removed, the first remaining row is focused so that the edit
    // buttons have a selection to follow.
    if (!removed.isEmpty() && SelectedListIndex(*RoomGuestTable, m_roomGuests.Count()) < 0)
        RoomGuestTable->FocusFirstRow();
    UpdateLineButtons();
    RecalcSubtotal();
    // The messages are joined with carriage returns, one per removed room.
    if (!removed.isEmpty())
        ShowInfoFor(this, removed.join(QStringLiteral("\r")));
}

void TReservationEditForm::UpdateOK()
{
    btnOK->setEnabled(!edtCode->text().isEmpty());
}

void TReservationEditForm::UpdateLineButtons()
{
    // SelectedListIndex is negative when no row within the list's count is selected; each grid's
    // edit and delete buttons follow it.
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

bool TReservationEditForm::RunRoomGuestEditor(TReservationRoomGuest& line)
{
    TReservationRoomGuestEditForm editor(this);
    // The room editor gets the other lines and the stay as typed, not as stored, so that it can
    // check the room against them.
    editor.InitDialog(line, m_roomGuests, edtCheckInDate->date(), edtCheckOutDate->date());
    return editor.exec() == QDialog::Accepted;
}

bool TReservationEditForm::RunServiceEditor(TReservationService& line)
{
    TReservationServiceEditForm editor(this);
    // The service editor gets the check-in date as typed.
    editor.InitDialog(line, edtCheckInDate->date());
    return editor.exec() == QDialog::Accepted;
}

// A line added, edited or removed: the buttons follow the selection, the money the lines.
void TReservationEditForm::LinesChanged()
{
    UpdateLineButtons();
    RecalcSubtotal();
}

void TReservationEditForm::btnRoomGuestAddClick()
{
    auto line = std::make_unique<TReservationRoomGuest>();
    // The new line carries the reservation's ID, which is empty for a reservation not yet saved.
    line->SetReservationID(m_reservation->ID());
    const auto edit = [this](TReservationRoomGuest& added) { return RunRoomGuestEditor(added); };
    // AddThroughEditor returns a non-negative index only when the editor was accepted and the line
    // added; a cancelled editor changes neither the lists nor the totals.
    if (AddThroughEditor(*RoomGuestTable, m_roomGuests, std::move(line), edit) >= 0)
        LinesChanged();
}

void TReservationEditForm::btnRoomGuestEditClick()
{
    const auto edit = [this](TReservationRoomGuest& line) { return RunRoomGuestEditor(line); };
    // An edit changes no count or selection, so only the totals are recalculated.
    if (EditSelectedThroughEditor(*RoomGuestTable, m_roomGuests, edit))
        RecalcSubtotal();
}

void TReservationEditForm::btnRoomGuestDeleteClick()
{
    if (RemoveSelected(*RoomGuestTable, m_roomGuests,
                       [this](int) { return AskYesNo(this, tr("Are you sure you want to delete this room-guest?")); }))
        LinesChanged();
}

void TReservationEditForm::btnServiceAddClick()
{
    const auto edit = [this](TReservationService& added) { return RunServiceEditor(added); };
    if (AddThroughEditor(*ServiceTable, m_services, std::make_unique<TReservationService>(), edit) >= 0)
        LinesChanged();
}

void TReservationEditForm::btnServiceEditClick()
{
    const auto edit = [this](TReservationService& line) { return RunServiceEditor(line); };
    if (EditSelectedThroughEditor(*ServiceTable, m_services, edit))
        RecalcSubtotal();
}

void TReservationEditForm::btnServiceDeleteClick()
{
    if (RemoveSelected(*ServiceTable, m_services,
                       [this](int) { return AskYesNo(this, tr("Are you sure you want to delete this service?")); }))
        LinesChanged();
}

namespace {
// The values of a line but its identity and stamp, which every line editor's OK renews.
template <class R> void AddLineState(QStringList& state, const R& line)
{
    for (const TField<R>& field : R::Fields()) {
        const QLatin1String name(field.Name);
        if (name == QLatin1String("ID") || name == QLatin1String("UpdateTime"))
            continue;
        // Fields are reached through member pointers held in a variant: text, whole numbers, or
        // else doubles. Doubles use 17 significant digits so that any change of value shows in the
        // state.
        if (auto text = std::get_if<QString R::*>(&field.Member))
            state << line.*(*text);
        else if (auto whole = std::get_if<int R::*>(&field.Member))
            state << QString::number(line.*(*whole));
        else
            state << QString::number(line.*(std::get<double R::*>(field.Member)), 'g', 17);
    }
}
} // namespace

QString TReservationEditForm::InputState() const
{
    // Every line edit, date, choice and the notes are joined in child order, so any typed change
    // makes the state differ from the snapshot.
    QStringList state;
    for (const QLineEdit* text : findChildren<QLineEdit*>()) {
        if (!qobject_cast<QAbstractSpinBox*>(text->parent())) // those are read below
            state << text->text();
    }
    for (const TDateEdit* date : findChildren<TDateEdit*>())
        state << date->date().toString(Qt::ISODate);
    for (const QComboBox* choice : findChildren<QComboBox*>())
        state << choice->currentText();
    state << memSpecialDetails->toPlainText();
    // Only the typed amounts are recorded, since the totals and balance follow from them and the
    // lines.
    for (const TMoneyEdit* money : {edtDiscount, edtTax, edtPaid})
        state << QString::number(money->Amount(), 'g', 17);
    for (int i = 0; i < m_roomGuests.Count(); ++i)
        AddLineState(state, *m_roomGuests.Items(i));
    for (int i = 0; i < m_services.Count(); ++i)
        AddLineState(state, *m_services.Items(i));
    // The parts are joined with the unit separator, a character typed text hardly ever holds, so
    // different inputs do not run together into the same text.
    return state.join(QChar(0x1F));
}

void TReservationEditForm::reject()
{
    // reject runs for Cancel, Esc and the close button alike; unchanged inputs close without a
    // question, and answering No keeps the dialog open.
    if (InputState() != m_shownState && !AskYesNo(this, tr("Discard the changes to this reservation?")))
        return;
    QDialog::reject();
}

std::shared_ptr<TReservationPrintData> TReservationEditForm::PrintData(EReservationDocument kind)
{
    // A folio without an invoice number takes a new one from the counter into the input, through a
    // throwaway record, since AssignInvoiceNo writes onto a reservation; the number reaches the
    // stored reservation only on OK.
    if (kind == EReservationDocument::Folio && edtInvoiceNo->text().trimmed().isEmpty()) {
        TReservation numbered;
        AssignInvoiceNo(numbered, *FrameManager);
        edtInvoiceNo->setText(numbered.InvoiceNo());
    }
    // The caller's reservation takes the inputs only on OK.
    const TReservation kept = *m_reservation;
    // The inputs are copied onto the reservation to build the print data, and the earlier values
    // are put back right after, so the caller's record is as it was.
    CopyInputsToReservation();
    auto data = std::make_shared<TReservationPrintData>(*m_reservation, m_roomGuests, m_services);
    *m_reservation = kept;
    return data;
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
    // Index 0 (Yes) stores 1, and No stores 0.
    r.SetHasCar(cbbHasCar->currentIndex() == 0 ? 1 : 0);
    r.SetBookTime(tmStr::DateToSqlText(edtBookTime->date()));
    r.SetSpecialDetails(memSpecialDetails->toPlainText());
    // Index 0 means no pay method; any other entry is stored as the ID of its name, and the stored
    // name is then read back from that ID.
    r.SetPayMethodID(cbbPayMethod->currentIndex() > 0 ? m_payMethods.IDOfName(cbbPayMethod->currentText())
                                                      : QString());
    r.SetPayMethod(r.PayMethodID().isEmpty() ? QString() : m_payMethods.NameOfID(r.PayMethodID()));
    r.SetNameOnCard(edtNameOnCard->text());
    r.SetCardNo(edtCardNo->text());
    r.SetSecurityCode(edtSecurityCode->text());
    // Month and year are stored as numbers parsed from the chosen text.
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
    // Matches UpdateOK: nothing is saved without a code.
    if (edtCode->text().isEmpty())
        return;
    CopyInputsToReservation();
    try {
        // One call saves the header, the lines and the room nights; on any exception the dialog
        // stays open with the inputs as typed.
        FrameManager->SaveReservationWithLines(*m_reservation, m_roomGuests, m_services);
    } catch (const EChangedElsewhere& changed) {
        // The stored reservation is no longer the one shown: the user's
        // inputs stay on screen unless she chooses to see the other desk's.
        const QString message = QString::fromUtf8(changed.what());
        // A deleted reservation is only reported; a changed one may be reloaded on request, which
        // replaces the inputs with the stored values.
        if (changed.Deleted())
            ShowError(message);
        else if (AskYesNo(this, message + QStringLiteral(" Reload it?")))
            ReloadStoredReservation();
        return;
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return;
    }
    // The dialog closes only after the save went through.
    accept();
}

// Mirrors the end of InitDialog: the loading flag is set around the refill, and a new snapshot is
// taken so the reloaded values count as unchanged. When the reservation is not found, the inputs
// keep what they show.
void TReservationEditForm::ReloadStoredReservation()
{
    m_loading = true;
    if (FrameManager->GetReservation(*m_reservation, m_reservation->ID()))
        ShowStoredReservation();
    RecalcBalance();
    UpdateLineButtons();
    UpdateOK();
    LoadHistoryTabs();
    m_loading = false;
    m_shownState = InputState();
}
