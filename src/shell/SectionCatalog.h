#pragma once

#include <functional>
#include <memory>
#include <vector>

class TSectionBaseForm;

// The sections of the main window, in the order they are created.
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
    FrontDesk,
    StatisticsReport,
    ChangeLog,
};
inline constexpr int kSectionCount = 11;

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
