/*
 * Sets up the room picker: a TSelectFormBase whose grid shows the rooms of one stay, sorted by
 * name. InitDialog must run before the dialog is shown. It stores the target room, the
 * reservation, the stay dates and the reservation's lines, and binds the data source. Each reload
 * passes those to the room query. OK copies the chosen row into the caller's TRoom.
 */
#include "reservations/RoomSelectFrm.h"

#include "data/FrameManager.h"
#include "widgets/AppGlobals.h"
#include "widgets/grid/DataGrid.h"
#include "widgets/ResourceManagerClasses.h"

TRoomSelectForm::TRoomSelectForm(QWidget* parent)
    : TSelectFormBase(QStringLiteral("RoomSelectForm"), parent), m_source(m_rooms)
{
    // The column IDs come from ERoomColumn, so they tie each grid column to a field that
    // TRoomDataSource serves.
    GridTable->AddColumn(QStringLiteral("colName"), ColumnId(ERoomColumn::Name), QString());
    GridTable->AddColumn(QStringLiteral("colPhone"), ColumnId(ERoomColumn::Phone), QString());
    GridTable->AddColumn(QStringLiteral("colRoomType"), ColumnId(ERoomColumn::RoomType), QString());
    // The rate the line will take, beside the type, to choose by.
    GridTable->AddColumn(QStringLiteral("colRate"), ColumnId(ERoomColumn::Rate), QString(), TColumnKind::Money,
                         ResourceManager ? ResourceManager->GetCurrencyDisplayFormat() : QString());
    GridTable->AddColumn(QStringLiteral("colRoomSize"), ColumnId(ERoomColumn::RoomSize), QString());
    GridTable->AddColumn(QStringLiteral("colStatus"), ColumnId(ERoomColumn::Status), QString());
    GridTable->AddColumn(QStringLiteral("colDescription"), ColumnId(ERoomColumn::Description), QString());
    // The list comes in no particular order.
    GridTable->SortByColumn(ColumnId(ERoomColumn::Name), Qt::AscendingOrder);
    // Sets the captions after every column exists, since LoadCaptions looks each column up by its
    // object name.
    LoadCaptions();
}

TRoomSelectForm::~TRoomSelectForm()
{
    // Detaches the grid before m_source is destroyed. The grid is a child widget and is deleted
    // later, by the QDialog base, so without this it would hold a pointer to a destroyed source.
    GridTable->SetDataSource(nullptr);
}

void TRoomSelectForm::LoadCaptions()
{
    // The base sets the font and the filter and button texts; only the title and the column
    // captions are set here.
    TSelectFormBase::LoadCaptions();
    setWindowTitle(tr("Select a room"));
    GridTable->Column(QStringLiteral("colName"))->SetCaption(tr("Name"));
    GridTable->Column(QStringLiteral("colPhone"))->SetCaption(tr("Phone"));
    GridTable->Column(QStringLiteral("colRoomType"))->SetCaption(tr("Room Type"));
    GridTable->Column(QStringLiteral("colRate"))->SetCaption(tr("Rate"));
    GridTable->Column(QStringLiteral("colRoomSize"))->SetCaption(tr("Room Size"));
    GridTable->Column(QStringLiteral("colStatus"))->SetCaption(tr("Status"));
    GridTable->Column(QStringLiteral("colDescription"))->SetCaption(tr("Description"));
}

void TRoomSelectForm::InitDialog(TRoom& room, const QString& reservationId, const QDate& checkIn,
                                 const QDate& checkOut, const TReservationRoomGuestList& lines)
{
    // Only the address is kept, so the room passed in must outlive the dialog; TakeRecord writes
    // into it.
    m_room = &room;
    m_reservationId = reservationId;
    m_checkIn = checkIn;
    m_checkOut = checkOut;
    // Also kept by address: the caller's line list must stay alive and unchanged while the picker
    // is open.
    m_lines = &lines;
    GridTable->SetDataSource(&m_source);
}

void TRoomSelectForm::LoadList(const QString& filter)
{
    // Refills m_rooms in place. The data source was built on m_rooms, so the grid sees the new
    // rows without being rebound.
    FrameManager->GetRooms(m_rooms, filter, m_reservationId, m_checkIn, m_checkOut, m_lines);
}

void TRoomSelectForm::TakeRecord(int listIndex)
{
    // listIndex indexes m_rooms, not the grid's sorted row order; the base only calls this with an
    // index below ListCount().
    m_room->CopyFrom(*m_rooms.Items(listIndex));
}
