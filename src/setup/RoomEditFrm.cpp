/*
 * Edits one room. InitDialog reloads the room types from FrameManager, fills the type and status
 * choices and, for an existing room, the inputs from the record. OK stays disabled until a name
 * and a type are present, and every input connected to UpdateOK re-checks this. On OK a duplicate
 * name keeps the dialog open; otherwise the room takes the chosen type's ID, name and rate, is
 * saved through FrameManager, and the dialog accepts.
 */
#include "setup/RoomEditFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TRoomEditForm::TRoomEditForm(QWidget* parent)
    : TEditFormBase(QStringLiteral("RoomEditForm"), parent), edtName(new QLineEdit(this)),
      edtPhone(new QLineEdit(this)), cbbRoomType(new QComboBox(this)), edtRoomSize(new QLineEdit(this)),
      cbbStatus(new QComboBox(this)), edtDescription(new QPlainTextEdit(this))
{
    edtName->setObjectName(QStringLiteral("edtName"));
    edtPhone->setObjectName(QStringLiteral("edtPhone"));
    cbbRoomType->setObjectName(QStringLiteral("cbbRoomType"));
    edtRoomSize->setObjectName(QStringLiteral("edtRoomSize"));
    cbbStatus->setObjectName(QStringLiteral("cbbStatus"));
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    edtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus out of the description instead of inserting a tab character.
    edtDescription->setTabChangesFocus(true);
    edtDescription->setFixedHeight(80);

    lblName = AddInput(edtName);
    lblPhone = AddInput(edtPhone);
    lblRoomType = AddInput(cbbRoomType);
    lblRoomSize = AddInput(edtRoomSize);
    lblStatus = AddInput(cbbStatus);
    auto* rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("bvlDetails"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    AddRow(rule);
    lblDescription = AddInput(edtDescription);

    LoadCaptions();
    // Phone, size text aside, and description are not all connected; name and type are the fields
    // CanSave reads.
    connect(edtName, &QLineEdit::textChanged, this, &TRoomEditForm::UpdateOK);
    connect(edtRoomSize, &QLineEdit::textChanged, this, &TRoomEditForm::UpdateOK);
    connect(cbbRoomType, &QComboBox::currentIndexChanged, this, &TRoomEditForm::UpdateOK);
    connect(cbbStatus, &QComboBox::currentIndexChanged, this, &TRoomEditForm::UpdateOK);
}

void TRoomEditForm::LoadCaptions()
{
    TEditFormBase::LoadCaptions();
    lblName->setText(tr("&Name *"));
    lblPhone->setText(tr("&Phone"));
    lblRoomType->setText(tr("Room &Type *"));
    lblRoomSize->setText(tr("&Room Size"));
    lblStatus->setText(tr("&Status"));
    lblDescription->setText(tr("Additional &Details"));
}

void TRoomEditForm::InitDialog(TRoom& room)
{
    m_room = &room;
    FrameManager->GetRoomTypes(m_roomTypes, QString());
    cbbRoomType->clear();
    for (int i = 0; i < m_roomTypes.Count(); ++i)
        cbbRoomType->addItem(m_roomTypes.Items(i)->Name());
    // No type is selected by default, so CanSave fails until one is chosen or preselected below.
    cbbRoomType->setCurrentIndex(-1);
    cbbStatus->clear();
    // The status index doubles as the stored status, because SetStatus receives currentIndex, so
    // these two items must stay in this order.
    cbbStatus->addItems({RoomStatusText(RoomAvailable), RoomStatusText(RoomUnavailable)});
    cbbStatus->setCurrentIndex(RoomAvailable);

    if (room.ID().isEmpty()) {
        setWindowTitle(tr("Add Room"));
        // A new room may carry a suggested type ID; when it names a loaded type, that type is
        // preselected. An unknown ID gives an empty name and the choice stays blank.
        const QString typeName = m_roomTypes.NameOfID(room.RoomTypeID());
        if (!typeName.isEmpty())
            cbbRoomType->setCurrentIndex(cbbRoomType->findText(typeName));
    } else {
        setWindowTitle(tr("Edit Room"));
        edtName->setText(room.Name());
        edtPhone->setText(room.Phone());
        const QString typeName = m_roomTypes.NameOfID(room.RoomTypeID());
        cbbRoomType->setCurrentIndex(typeName.isEmpty() ? -1 : cbbRoomType->findText(typeName));
        edtRoomSize->setText(room.RoomSize());
        // Any status other than available shows as unavailable.
        cbbStatus->setCurrentIndex(room.Status() == RoomAvailable ? RoomAvailable : RoomUnavailable);
        edtDescription->setPlainText(room.Description());
    }
    UpdateOK();
}

bool TRoomEditForm::CanSave() const
{
    return !edtName->text().isEmpty() && !cbbRoomType->currentText().isEmpty();
}

void TRoomEditForm::btnOKClick()
{
    btnOK->setFocus(); // an input still being edited hands over its value
    // The duplicate check receives the room's own ID along with the name; on a hit nothing is
    // written and the dialog stays open.
    if (FrameManager->RoomExists(m_room->ID(), edtName->text())) {
        ShowInfoFor(this, tr("This room exists"));
        return;
    }
    m_room->SetName(edtName->text());
    // The type is found again by its displayed name, and its name and rate are copied onto the
    // room from the list loaded in InitDialog.
    const QString typeId = m_roomTypes.IDOfName(cbbRoomType->currentText());
    m_room->SetRoomTypeID(typeId);
    m_room->SetRoomType(m_roomTypes.NameOfID(typeId));
    m_room->SetRate(m_roomTypes.RateOfID(typeId));
    m_room->SetPhone(edtPhone->text());
    m_room->SetRoomSize(edtRoomSize->text());
    m_room->SetDescription(edtDescription->toPlainText());
    m_room->SetStatus(cbbStatus->currentIndex());
    FrameManager->SaveRoom(*m_room);
    accept();
}
