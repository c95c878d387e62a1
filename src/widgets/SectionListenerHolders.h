#pragma once

class IRoomListener;
class IRoomTypeListener;

// A section that can start adding a room type or a room through others. The
// main window hands it two listeners: itself first (it shows the target
// section), then the target section (it runs its Add command), which is null
// while that section is not part of the program. Call first, then second.
class IRoomTypeListenerHolder
{
public:
    virtual ~IRoomTypeListenerHolder() = default;
    virtual void SetRoomTypeListeners(IRoomTypeListener* first, IRoomTypeListener* second) = 0;
};

class IRoomListenerHolder
{
public:
    virtual ~IRoomListenerHolder() = default;
    virtual void SetRoomListeners(IRoomListener* first, IRoomListener* second) = 0;
};

// The two pairs of listeners of a section that sends the user to add a room
// type or a room before a reservation, and the calls that reach them.
class TSetUpListeners : public IRoomTypeListenerHolder, public IRoomListenerHolder
{
public:
    void SetRoomTypeListeners(IRoomTypeListener* first, IRoomTypeListener* second) override;
    void SetRoomListeners(IRoomListener* first, IRoomListener* second) override;

protected:
    void NotifyAddRoomType() const;
    void NotifyAddRoom() const;

private:
    IRoomTypeListener* m_firstRoomTypeListener = nullptr;
    IRoomTypeListener* m_secondRoomTypeListener = nullptr;
    IRoomListener* m_firstRoomListener = nullptr;
    IRoomListener* m_secondRoomListener = nullptr;
};
