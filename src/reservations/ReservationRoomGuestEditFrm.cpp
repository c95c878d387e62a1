/*
 * A dialog that edits one room/guest line in place. InitDialog binds it to the line, the
 * reservation's lines and the stay dates, and fills the inputs when the line already has an ID.
 * UpdateOK runs again whenever the room or the guest-name text changes. The room is set on the
 * line as soon as the room picker is accepted, and btnOKClick copies the typed guest fields onto
 * the line before closing. InitDialog must come before exec, because both the room button and OK
 * use the stored line pointer.
 */
#include "reservations/ReservationRoomGuestEditFrm.h"

#include "core/GuidUtils.h"
#include "records/ReservationRoomGuestDSClasses.h"
#include "reservations/RoomSelectFrm.h"
#include "widgets/FormUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {
// Upper bound shared by both head-count inputs.
constexpr int kMaxPersons = 999;

// A spin box for a head count from minimum to kMaxPersons; a spin box starts at its minimum, so a
// new line shows 1 adult and 0 children.
QSpinBox* NewCountInput(const QString& objectName, int minimum, QWidget* parent)
{
    auto* input = new QSpinBox(parent);
    input->setObjectName(objectName);
    input->setRange(minimum, kMaxPersons);
    return input;
}
} // namespace

TReservationRoomGuestEditForm::TReservationRoomGuestEditForm(QWidget* parent)
    : TEditFormBase(QStringLiteral("ReservationRoomGuestEditForm"), parent), edtRoom(new QLineEdit),
      btnRoom(new QToolButton), edtRoomType(new QLineEdit(this)), edtGuestName(new QLineEdit(this)),
      edtPhone(new QLineEdit(this)), edtEmail(new QLineEdit(this)),
      edtAdultNum(NewCountInput(QStringLiteral("edtAdultNum"), 1, this)),
      edtChildNum(NewCountInput(QStringLiteral("edtChildNum"), 0, this))
{
    edtRoom->setObjectName(QStringLiteral("edtRoom"));
    btnRoom->setObjectName(QStringLiteral("btnRoom"));
    edtRoomType->setObjectName(QStringLiteral("edtRoomType"));
    edtGuestName->setObjectName(QStringLiteral("edtGuestName"));
    edtPhone->setObjectName(QStringLiteral("edtPhone"));
    edtEmail->setObjectName(QStringLiteral("edtEmail"));

    // The room is chosen with the button only: the label leads to it.
    lblRoom = AddInput(btnRoom, NewInputRow(QStringLiteral("pnlRoom"), {edtRoom, btnRoom}, this));
    lblRoomType = AddInput(edtRoomType);
    lblGuestName = AddInput(edtGuestName);
    lblPhone = AddInput(edtPhone);
    lblEmail = AddInput(edtEmail);
    lblAdultNum = AddInput(edtAdultNum);
    lblChildNum = AddInput(edtChildNum);

    // Room and Room Type look read-only because only the picker fills them.
    SetReadOnlyLook(edtRoom, true);
    SetReadOnlyLook(edtRoomType, true);
    LoadCaptions();
    // OK follows CanSave, so it is re-checked whenever either of the two fields CanSave reads
    // changes.
    connect(edtRoom, &QLineEdit::textChanged, this, &TReservationRoomGuestEditForm::UpdateOK);
    connect(edtGuestName, &QLineEdit::textChanged, this, &TReservationRoomGuestEditForm::UpdateOK);
    connect(btnRoom, &QToolButton::clicked, this, &TReservationRoomGuestEditForm::btnRoomClick);
}

void TReservationRoomGuestEditForm::LoadCaptions()
{
    TEditFormBase::LoadCaptions();
    lblRoom->setText(tr("Room"));
    lblRoomType->setText(tr("Room Type"));
    lblGuestName->setText(tr("Guest Name"));
    lblPhone->setText(tr("Phone"));
    lblEmail->setText(tr("Email"));
    lblAdultNum->setText(tr("Adult Num"));
    lblChildNum->setText(tr("Child Num"));
    btnRoom->setText(QStringLiteral("..."));
}

void TReservationRoomGuestEditForm::InitDialog(TReservationRoomGuest& line,
                                               const TReservationRoomGuestList& lines, const QDate& checkIn,
                                               const QDate& checkOut)
{
    m_line = &line;
    m_lines = &lines;
    m_checkIn = checkIn;
    m_checkOut = checkOut;
    // An empty ID marks a new line; a line with an ID is loaded into the inputs. A new line gets a
    // default guest name, so CanSave then waits only for a room.
    if (!line.ID().isEmpty()) {
        setWindowTitle(tr("Edit Room-Guest"));
        edtRoom->setText(line.Room());
        edtRoomType->setText(line.RoomType());
        edtGuestName->setText(line.GuestName());
        edtPhone->setText(line.Phone());
        edtEmail->setText(line.Email());
        edtAdultNum->setValue(line.AdultNum());
        edtChildNum->setValue(line.ChildNum());
    } else {
        setWindowTitle(tr("Add Room-Guest"));
        edtGuestName->setText(tr("No Name"));
    }
    // Also sets OK for fields whose text did not change, since those sent no textChanged signal.
    UpdateOK();
}

bool TReservationRoomGuestEditForm::CanSave() const
{
    // Spaces alone are no guest name: "  " trims to empty and keeps OK off, while the room only
    // has to be non-empty.
    return !edtRoom->text().isEmpty() && !edtGuestName->text().trimmed().isEmpty();
}

void TReservationRoomGuestEditForm::btnRoomClick()
{
    TRoom room;
    TRoomSelectForm picker(this);
    // The picker gets the line's reservation ID, the stay dates and all the reservation's lines,
    // and writes the chosen room into room.
    picker.InitDialog(room, m_line->ReservationID(), m_checkIn, m_checkOut, *m_lines);
    if (picker.exec() != QDialog::Accepted)
        return;
    // Reached only on the picker's OK: the room goes onto the line at once, ahead of the form's
    // own OK, and the two read-only inputs show it.
    SetLineRoom(*m_line, room);
    edtRoom->setText(room.Name());
    edtRoomType->setText(room.RoomType());
}

void TReservationRoomGuestEditForm::btnOKClick()
{
    // The room is already on the line from the picker; only the typed fields are copied here.
    m_line->SetGuestName(edtGuestName->text());
    m_line->SetPhone(edtPhone->text());
    m_line->SetEmail(edtEmail->text());
    m_line->SetAdultNum(edtAdultNum->value());
    m_line->SetChildNum(edtChildNum->value());
    m_line->SetID(NewGuidText());
    accept();
}
