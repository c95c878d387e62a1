/*
 * Lists the room types with their rates and edits them in TRoomTypeEditForm. After a type is
 * added, the section offers to go on to adding rooms. If the user agrees, each room listener given
 * through SetRoomListeners receives the new type's ID as a suggestion and is then asked to start
 * Add.
 */
#include "setup/RoomTypeSectionFrm.h"

#include "data/FrameManager.h"
#include "setup/RoomTypeEditFrm.h"
#include "widgets/AppGlobals.h"
#include "widgets/DialogUtils.h"
#include "widgets/ResourceManagerClasses.h"

#include <QAction>

TRoomTypeSectionForm::TRoomTypeSectionForm() : TListSection(TLayout{QStringLiteral("RoomType")})
{
    setObjectName(QStringLiteral("RoomTypeSectionForm"));
}

void TRoomTypeSectionForm::DeclareColumns(TDataGrid& grid)
{
    grid.AddColumn(QStringLiteral("colName"), ColumnId(ERoomTypeColumn::Name), tr("Room Type"));
    // The rate column uses the currency display format, or an empty format when no ResourceManager
    // exists.
    grid.AddColumn(QStringLiteral("colRate"), ColumnId(ERoomTypeColumn::Rate), tr("Rate"), TColumnKind::Money,
                   ResourceManager ? ResourceManager->GetCurrencyDisplayFormat() : QString());
}

QString TRoomTypeSectionForm::SectionTitle() const
{
    // The doubled ampersand shows one literal & instead of marking a shortcut.
    return tr("Room Types && Rates");
}

void TRoomTypeSectionForm::LoadList(const QString& filter)
{
    FrameManager->GetRoomTypes(m_list, filter);
}

bool TRoomTypeSectionForm::RunEditor(TRoomType& roomType)
{
    TRoomTypeEditForm editor(this);
    editor.InitDialog(roomType);
    return editor.exec() == QDialog::Accepted;
}

bool TRoomTypeSectionForm::DeleteStored(int index)
{
    if (!AskYesNo(this, tr("Delete room type '%1'?").arg(RecordAt(index).Name())))
        return false;
    // A refused delete is reported as rooms still using the type and keeps the row.
    if (!FrameManager->DeleteRoomType(RecordAt(index).ID())) {
        ShowInfoFor(this, tr("There are some rooms of this room type."));
        return false;
    }
    return true;
}

void TRoomTypeSectionForm::AfterAdd(int index)
{
    const QString question = QStringLiteral("Congratulations! You have added a room type. ") + QChar(13) +
                             QStringLiteral("Do you want to add some rooms for it now? ");
    if (!AskYesNo(this, question))
        return;
    // The rooms are for the type just added: the room editor starts with it.
    const QString typeId = RecordAt(index).ID();
    // Null listeners are skipped; each listener receives the suggestion right before its own Add,
    // so its room editor starts with this type.
    for (IRoomListener* listener : {m_firstRoomListener, m_secondRoomListener}) {
        if (listener) {
            listener->SuggestRoomType(typeId);
            listener->NotifyAddRoom();
        }
    }
}

void TRoomTypeSectionForm::NotifyAddRoomType()
{
    AddAction->trigger();
}

void TRoomTypeSectionForm::SetRoomListeners(IRoomListener* first, IRoomListener* second)
{
    m_firstRoomListener = first;
    m_secondRoomListener = second;
}
