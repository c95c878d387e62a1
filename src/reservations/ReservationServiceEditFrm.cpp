/*
 * A dialog that edits one service line of a reservation: the service and its rate come from a
 * service picker, the quantity and date are typed, and the total shown is rate times quantity.
 * InitDialog binds the form to the line and must come before exec. An accepted picker writes the
 * service, its ID and its rate onto the line, and btnOKClick adds the quantity, total, date and a
 * new ID. The picker opens from the button or from a printable key typed into the read-only
 * Service input.
 */
#include "reservations/ReservationServiceEditFrm.h"

#include "core/Clock.h"
#include "core/GuidUtils.h"
#include "core/tmStr.h"
#include "records/ReservationServiceDSClasses.h"
#include "reservations/ServiceSelectFrm.h"
#include "widgets/AppConstants.h"
#include "widgets/DateEdit.h"
#include "widgets/FormUtils.h"
#include "widgets/MoneyEdit.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace {
// Upper bound for the quantity, whose lower bound is 1.
constexpr int kMaxQuantity = 999999;
}

TReservationServiceEditForm::TReservationServiceEditForm(QWidget* parent)
    : TEditFormBase(QStringLiteral("ReservationServiceEditForm"), parent), edtService(new QLineEdit),
      btnService(new QToolButton), edtRate(NewMoneyInput(QStringLiteral("edtRate"), this)),
      edtQuantity(new QSpinBox(this)), edtTotal(NewMoneyInput(QStringLiteral("edtTotal"), this)),
      edtServiceTime(new TDateEdit(this))
{
    edtService->setObjectName(QStringLiteral("edtService"));
    btnService->setObjectName(QStringLiteral("btnService"));
    edtQuantity->setObjectName(QStringLiteral("edtQuantity"));
    edtServiceTime->setObjectName(QStringLiteral("edtServiceTime"));
    edtQuantity->setRange(1, kMaxQuantity);

    lblService = AddInput(edtService, NewInputRow(QStringLiteral("pnlService"), {edtService, btnService}, this));
    lblRate = AddInput(edtRate);
    lblQuantity = AddInput(edtQuantity);
    lblTotal = AddInput(edtTotal);
    lblServiceTime = AddInput(edtServiceTime);

    // Service, Rate and Total are filled only by the picker, by InitDialog or by RecalcTotal.
    SetReadOnlyLook(edtService, true);
    SetReadOnlyLook(edtRate, true);
    SetReadOnlyLook(edtTotal, true);
    LoadCaptions();
    // The filter turns typing into Service into a picker call; see eventFilter.
    edtService->installEventFilter(this);
    connect(edtService, &QLineEdit::textChanged, this, &TReservationServiceEditForm::UpdateOK);
    connect(btnService, &QToolButton::clicked, this, &TReservationServiceEditForm::btnServiceClick);
    // A change to either the rate or the quantity recomputes the total.
    connect(edtRate, &QDoubleSpinBox::valueChanged, this, &TReservationServiceEditForm::RecalcTotal);
    connect(edtQuantity, &QSpinBox::valueChanged, this, &TReservationServiceEditForm::RecalcTotal);
}

void TReservationServiceEditForm::LoadCaptions()
{
    TEditFormBase::LoadCaptions();
    lblService->setText(tr("Service"));
    lblRate->setText(tr("Rate"));
    lblQuantity->setText(tr("Quantity"));
    lblTotal->setText(tr("Total"));
    lblServiceTime->setText(tr("Time"));
    btnService->setText(QStringLiteral("..."));
}

void TReservationServiceEditForm::InitDialog(TReservationService& line, const QDate& firstDay)
{
    m_line = &line;
    // A line with an ID is loaded. Total is set after Rate and Quantity, so any recalculation
    // their setters fire is overwritten by the stored value.
    if (!line.ID().isEmpty()) {
        setWindowTitle(tr("Edit Service"));
        edtService->setText(line.Service());
        edtRate->SetAmount(line.Rate());
        edtQuantity->setValue(line.Quantity());
        edtTotal->SetAmount(line.Total()); // the stored total is what is shown
        edtServiceTime->setDate(tmStr::SqlTextToDateTime(line.ServiceTime()).date());
    } else {
        setWindowTitle(tr("Add Service"));
        // A new line's date is firstDay when that is valid, otherwise today from ClockToday; its
        // total is computed from the inputs' starting values.
        edtServiceTime->setDate(firstDay.isValid() ? firstDay : ClockToday());
        RecalcTotal();
    }
    UpdateOK();
}

bool TReservationServiceEditForm::CanSave() const
{
    // Only a chosen service is needed: the quantity is at least 1 and the rate comes with the
    // service.
    return !edtService->text().isEmpty();
}

void TReservationServiceEditForm::RecalcTotal()
{
    // For example, a rate of 12.50 and a quantity of 3 give a total of 37.50.
    edtTotal->SetAmount(edtRate->Amount() * edtQuantity->value());
}

// A character typed into the read-only Service opens the picker.
bool TReservationServiceEditForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtService && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a key whose first character is printable opens the picker; Tab, arrows and other
        // keys pass on to normal handling.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            // Out of the key handler, so the picker's own loop does not run
            // inside it; the key starts the picker's filter.
            const QString typed = key->text();
            QTimer::singleShot(0, this, [this, typed] { PickService(typed); });
            // The key is consumed, so it never reaches the read-only input.
            return true;
        }
    }
    return TEditFormBase::eventFilter(watched, event);
}

void TReservationServiceEditForm::btnServiceClick()
{
    // The button opens the picker with no typed filter.
    PickService(QString());
}

void TReservationServiceEditForm::PickService(const QString& filter)
{
    TService service;
    TServiceSelectForm picker(this);
    picker.InitDialog(service);
    picker.SetFilter(filter);
    if (picker.exec() != QDialog::Accepted)
        return;
    // Reached only when the picker is accepted: the line takes the service at once, and Rate shows
    // its rate.
    m_line->SetServiceID(service.ID());
    m_line->SetService(service.Name());
    m_line->SetRate(service.Rate());
    edtService->setText(service.Name());
    edtRate->SetAmount(service.Rate());
    RecalcTotal(); // also when the rate is the same as before
}

void TReservationServiceEditForm::btnOKClick()
{
    m_line->SetQuantity(edtQuantity->value());
    m_line->SetTotal(edtTotal->Amount());
    // The date is stored as text in kShortDateFormat, without a time part.
    m_line->SetServiceTime(edtServiceTime->date().toString(QLatin1String(kShortDateFormat)));
    m_line->SetID(NewGuidText());
    accept();
}
