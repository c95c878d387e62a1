#pragma once

// Someone who can start adding a room now (the main window shows the rooms
// section; the section runs its Add command).
class IRoomListener
{
public:
    virtual ~IRoomListener() = default;
    virtual void NotifyAddRoom() = 0;
};
