#pragma once

#include <functional>
#include <memory>
#include <vector>

class IRoomListener;
class IRoomTypeListener;
class TSectionBaseForm;

// The eight sections of the main window, in the order they are created.
enum class ESection
{
    Reservations,
    RoomSearch,
    RoomTypes,
    Rooms,
    Services,
    LeadTimeReport,
    ServiceReservationReport,
    Users,
};
inline constexpr int kSectionCount = 8;

// One registered section: its place in the main window and how to build it
// (through TSectionBaseForm::Create, so that its InitSection runs).
struct TSectionEntry
{
    ESection Section;
    std::function<std::unique_ptr<TSectionBaseForm>()> Create;
};
using TSectionCatalog = std::vector<TSectionEntry>;

// The sections this build of the program has. A section joins the program by
// one entry here; the ribbon command of a section without an entry stays
// disabled.
TSectionCatalog ProgramSections();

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
