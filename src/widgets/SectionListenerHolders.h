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
