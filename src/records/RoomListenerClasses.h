#pragma once

#include <QString>

// Someone who can start adding a room now (the main window shows the rooms
// section; the section runs its Add command).
class IRoomListener
{
public:
    virtual ~IRoomListener() = default;
    virtual void NotifyAddRoom() = 0;
    // The room about to be added is of this type (just added); a listener
    // that opens the room editor may start it with the type chosen.
    virtual void SuggestRoomType(const QString& roomTypeID) { (void)roomTypeID; }
};
