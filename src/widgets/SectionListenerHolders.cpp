/*
 * Keeps the two room type listeners and the two room listeners a section was handed, and forwards
 * an add request to them in order, first then second.
 */
#include "widgets/SectionListenerHolders.h"

#include "records/RoomListenerClasses.h"
#include "records/RoomTypeListenerClasses.h"

#include <initializer_list>

void TSetUpListeners::SetRoomTypeListeners(IRoomTypeListener* first, IRoomTypeListener* second)
{
    m_firstRoomTypeListener = first;
    m_secondRoomTypeListener = second;
}

void TSetUpListeners::SetRoomListeners(IRoomListener* first, IRoomListener* second)
{
    m_firstRoomListener = first;
    m_secondRoomListener = second;
}

void TSetUpListeners::NotifyAddRoomType() const
{
    // Either slot may be null and is then skipped; the first listener is always called before the
    // second.
    for (IRoomTypeListener* listener : {m_firstRoomTypeListener, m_secondRoomTypeListener}) {
        if (listener)
            listener->NotifyAddRoomType();
    }
}

void TSetUpListeners::NotifyAddRoom() const
{
    for (IRoomListener* listener : {m_firstRoomListener, m_secondRoomListener}) {
        if (listener)
            listener->NotifyAddRoom();
    }
}
