#pragma once

#include "records/RoomDSClasses.h"
#include "records/RoomListenerClasses.h"
#include "setup/ListSectionFrm.h"

// "Rooms/Beds": the hotel's rooms with their type, size and status. The room
// types section and the room search centre reach its Add through NotifyAddRoom.
class TRoomSectionForm : public TListSection<TRoomList, TRoomDataSource>, public IRoomListener
{
public:
    TRoomSectionForm();

    void NotifyAddRoom() override;
    void SuggestRoomType(const QString& roomTypeID) override;

protected:
    void DeclareColumns(TDataGrid& grid) override;
    QString SectionTitle() const override;
    void LoadList(const QString& filter) override;
    bool RunEditor(TRoom& room) override;
    bool DeleteStored(int index) override;

private:
    QString m_suggestedRoomTypeID;
};
