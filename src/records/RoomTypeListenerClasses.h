#pragma once

// Someone who can start adding a room type now (the main window shows the
// room types section; the section runs its Add command).
class IRoomTypeListener
{
public:
    virtual ~IRoomTypeListener() = default;
    virtual void NotifyAddRoomType() = 0;
};
