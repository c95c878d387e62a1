#include "reservations/RoomSelectFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/grid/DataGrid.h"

namespace {
enum EColumn
{
    ColName = 0,
    ColPhone = 1,
    ColRoomType = 2,
    ColRoomSize = 3,
    ColStatus = 4,
    ColDescription = 5
};
} // namespace

TRoomSelectForm::TRoomSelectForm(QWidget* parent)
    : TSelectFormBase(QStringLiteral("RoomSelectForm"), parent), m_source(m_rooms)
{
    GridTable->AddColumn(QStringLiteral("colName"), ColName, QString());
    GridTable->AddColumn(QStringLiteral("colPhone"), ColPhone, QString());
    GridTable->AddColumn(QStringLiteral("colRoomType"), ColRoomType, QString());
    GridTable->AddColumn(QStringLiteral("colRoomSize"), ColRoomSize, QString());
    GridTable->AddColumn(QStringLiteral("colStatus"), ColStatus, QString());
    GridTable->AddColumn(QStringLiteral("colDescription"), ColDescription, QString());
    GridTable->SortByColumn(ColName, Qt::AscendingOrder); // the list comes in no particular order
}

TRoomSelectForm::~TRoomSelectForm()
{
    GridTable->SetDataSource(nullptr);
}

void TRoomSelectForm::LoadCaptions()
{
    TSelectFormBase::LoadCaptions();
    setWindowTitle(tr("Select a room"));
    GridTable->Column(QStringLiteral("colName"))->SetCaption(tr("Name"));
    GridTable->Column(QStringLiteral("colPhone"))->SetCaption(tr("Phone"));
    GridTable->Column(QStringLiteral("colRoomType"))->SetCaption(tr("Room Type"));
    GridTable->Column(QStringLiteral("colRoomSize"))->SetCaption(tr("Room Size"));
    GridTable->Column(QStringLiteral("colStatus"))->SetCaption(tr("Status"));
    GridTable->Column(QStringLiteral("colDescription"))->SetCaption(tr("Description"));
}

void TRoomSelectForm::InitDialog(TRoom& room, const QString& reservationId, const QDate& checkIn,
                                 const QDate& checkOut, const TReservationRoomGuestList& lines)
{
    LoadCaptions();
    m_room = &room;
    m_reservationId = reservationId;
    m_checkIn = checkIn;
    m_checkOut = checkOut;
    m_lines = &lines;
    GridTable->SetDataSource(&m_source);
}

void TRoomSelectForm::LoadList(const QString& filter)
{
    FrameManager->GetRooms(m_rooms, filter, m_reservationId, m_checkIn, m_checkOut, m_lines);
}

void TRoomSelectForm::TakeRecord(int listIndex)
{
    m_room->CopyFrom(*m_rooms.Items(listIndex));
}
