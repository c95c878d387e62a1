#pragma once

#include "records/RoomListenerClasses.h"
#include "records/RoomTypeDSClasses.h"
#include "records/RoomTypeListenerClasses.h"
#include "setup/ListSectionFrm.h"
#include "widgets/SectionListenerHolders.h"

// "Room Types & Rates": the room types with their nightly rates. After a room
// type is added it offers to add rooms for it at once, through the room
// listeners (the main window shows the rooms section, which then adds).
class TRoomTypeSectionForm : public TListSection<TRoomTypeList, TRoomTypeDataSource>,
                             public IRoomTypeListener,
                             public IRoomListenerHolder
{
public:
    TRoomTypeSectionForm();

    void NotifyAddRoomType() override;
    void SetRoomListeners(IRoomListener* first, IRoomListener* second) override;

protected:
    void DeclareColumns(TDataGrid& grid) override;
    QString SectionTitle() const override;
    void LoadList(const QString& filter) override;
    bool RunEditor(TRoomType& roomType) override;
    bool DeleteStored(int index) override;
    void AfterAdd(int index) override;

private:
    IRoomListener* m_firstRoomListener = nullptr;
    IRoomListener* m_secondRoomListener = nullptr;
};
