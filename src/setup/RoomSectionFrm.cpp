/*
 * Lists the hotel's rooms, edits them in TRoomEditForm, and removes a row only when FrameManager
 * accepts the delete. A room type ID given through SuggestRoomType goes to the next editor run and
 * is then cleared, and NotifyAddRoom starts Add the way the Add command does.
 */
#include "setup/RoomSectionFrm.h"

#include "data/FrameManager.h"
#include "setup/RoomEditFrm.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"

#include <QAction>
#include <utility>

TRoomSectionForm::TRoomSectionForm() : TListSection(TLayout{QStringLiteral("Room")})
{
    setObjectName(QStringLiteral("RoomSectionForm"));
}

void TRoomSectionForm::DeclareColumns(TDataGrid& grid)
{
    grid.AddColumn(QStringLiteral("colName"), ColumnId(ERoomColumn::Name), tr("Name"));
    grid.AddColumn(QStringLiteral("colPhone"), ColumnId(ERoomColumn::Phone), tr("Phone"));
    grid.AddColumn(QStringLiteral("colRoomType"), ColumnId(ERoomColumn::RoomType), tr("Room Type"));
    grid.AddColumn(QStringLiteral("colRoomSize"), ColumnId(ERoomColumn::RoomSize), tr("Room Size"));
    grid.AddColumn(QStringLiteral("colStatus"), ColumnId(ERoomColumn::Status), tr("Status"));
    grid.AddColumn(QStringLiteral("colDescription"), ColumnId(ERoomColumn::Description), tr("Additional Details"));
}

QString TRoomSectionForm::SectionTitle() const
{
    return tr("Rooms/Beds");
}

void TRoomSectionForm::LoadList(const QString& filter)
{
    FrameManager->GetRooms(m_list, filter);
}

// std::exchange clears the suggestion on every run, so it applies once, even when the editor is
// cancelled or edits an existing room.
bool TRoomSectionForm::RunEditor(TRoom& room)
{
    // A room type suggested for the next new room, used once.
    const QString suggested = std::exchange(m_suggestedRoomTypeID, QString());
    // Only a new room that has no type yet takes the suggestion.
    if (room.ID().isEmpty() && room.RoomTypeID().isEmpty())
        room.SetRoomTypeID(suggested);
    TRoomEditForm editor(this);
    editor.InitDialog(room);
    return editor.exec() == QDialog::Accepted;
}

bool TRoomSectionForm::DeleteStored(int index)
{
    if (!AskYesNo(this, tr("Delete room '%1'?").arg(RecordAt(index).Name())))
        return false;
    // A refused delete is reported as existing reservations and keeps the row.
    if (!FrameManager->DeleteRoom(RecordAt(index).ID())) {
        ShowInfoFor(this, tr("There are some reservations of this room."));
        return false;
    }
    return true;
}

void TRoomSectionForm::SuggestRoomType(const QString& roomTypeID)
{
    m_suggestedRoomTypeID = roomTypeID;
}

void TRoomSectionForm::NotifyAddRoom()
{
    // Goes through AddAction, so it follows the same enabling as the Add button.
    AddAction->trigger();
}
