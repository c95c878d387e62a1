/*
 * Describes the columns of the room/guest and service line grids once, as two tables, and applies
 * them to a TDataGrid in two steps. The Add functions create each column with its name, id and
 * kind but an empty caption. The Set...Captions functions later look each column up by id and give
 * it its translated caption and, on money columns, the display format. Both steps read the same
 * table, so a row added there gets both a place and a caption. The caption step skips columns it
 * cannot find, so it must run after the add step.
 */
#include "reservations/LineGridColumns.h"

#include "records/ReservationRoomGuestDSClasses.h"
#include "records/ReservationServiceDSClasses.h"
#include "widgets/grid/DataGrid.h"

#include <QCoreApplication>

namespace LineGridColumns {

namespace {

// One column of a line grid: Id becomes the grid's column id through ColumnId, Name its object
// name, Kind its value kind, and Caption an untranslated source text marked for the
// LineGridColumns context.
template <class E> struct TLineColumn
{
    E Id;
    const char* Name;
    TColumnKind Kind;
    const char* Caption;
};

// AddColumns walks this array front to back, so the order of the entries is the order in which the
// columns are added.
const TLineColumn<ERoomGuestColumn> kRoomGuestColumns[] = {
    {ERoomGuestColumn::Room, "colRoomGuestRoom", TColumnKind::Text, QT_TRANSLATE_NOOP("LineGridColumns", "Room")},
    {ERoomGuestColumn::RoomType, "colRoomGuestRoomType", TColumnKind::Text,
     QT_TRANSLATE_NOOP("LineGridColumns", "Room Type")},
    {ERoomGuestColumn::GuestName, "colRoomGuestGuestName", TColumnKind::Text,
     QT_TRANSLATE_NOOP("LineGridColumns", "Guest")},
    {ERoomGuestColumn::Phone, "colRoomGuestPhone", TColumnKind::Text,
     QT_TRANSLATE_NOOP("LineGridColumns", "Telephone")},
    {ERoomGuestColumn::Email, "colRoomGuestEmail", TColumnKind::Text, QT_TRANSLATE_NOOP("LineGridColumns", "Email")},
    {ERoomGuestColumn::AdultNum, "colRoomGuestAdultNum", TColumnKind::Integer,
     QT_TRANSLATE_NOOP("LineGridColumns", "Adults")},
    {ERoomGuestColumn::ChildNum, "colRoomGuestChildNum", TColumnKind::Integer,
     QT_TRANSLATE_NOOP("LineGridColumns", "Children")},
    {ERoomGuestColumn::Rate, "colRoomGuestRate", TColumnKind::Money, QT_TRANSLATE_NOOP("LineGridColumns", "Rate")},
};

const TLineColumn<EServiceLineColumn> kServiceColumns[] = {
    {EServiceLineColumn::Service, "colServiceService", TColumnKind::Text,
     QT_TRANSLATE_NOOP("LineGridColumns", "Service Name")},
    {EServiceLineColumn::Rate, "colServiceRate", TColumnKind::Money, QT_TRANSLATE_NOOP("LineGridColumns", "Rate")},
    {EServiceLineColumn::Quantity, "colServiceQuantity", TColumnKind::Integer,
     QT_TRANSLATE_NOOP("LineGridColumns", "Quantity")},
    {EServiceLineColumn::Total, "colServiceTotal", TColumnKind::Money, QT_TRANSLATE_NOOP("LineGridColumns", "Total")},
    {EServiceLineColumn::ServiceTime, "colServiceServiceTime", TColumnKind::Date,
     QT_TRANSLATE_NOOP("LineGridColumns", "Time")},
};

// The array reference keeps N as the table's size, so the range loop covers every entry; captions
// are left empty here and filled later by SetCaptions.
template <class E, size_t N> void AddColumns(TDataGrid& grid, const TLineColumn<E> (&columns)[N])
{
    for (const TLineColumn<E>& column : columns)
        grid.AddColumn(QLatin1String(column.Name), ColumnId(column.Id), QString(), column.Kind);
}

template <class E, size_t N>
void SetCaptions(TDataGrid& grid, const TLineColumn<E> (&columns)[N], const QString& moneyFormat)
{
    for (const TLineColumn<E>& column : columns) {
        // A column not found on the grid is skipped rather than dereferenced, so calling this on a
        // grid built without the add step does nothing for it.
        TGridColumn* shown = grid.ColumnById(ColumnId(column.Id));
        if (!shown)
            continue;
        // Caption holds only the source text marked by QT_TRANSLATE_NOOP; the translation is
        // looked up here, in the same context it was marked with, each time captions are loaded.
        shown->SetCaption(QCoreApplication::translate("LineGridColumns", column.Caption));
        // An empty format leaves the money columns with whatever display format they already had.
        if (column.Kind == TColumnKind::Money && !moneyFormat.isEmpty())
            shown->SetDisplayFormat(moneyFormat);
    }
}

} // namespace

void AddRoomGuestColumns(TDataGrid& grid)
{
    AddColumns(grid, kRoomGuestColumns);
}

void AddServiceColumns(TDataGrid& grid)
{
    AddColumns(grid, kServiceColumns);
}

void SetRoomGuestCaptions(TDataGrid& grid, const QString& moneyFormat)
{
    SetCaptions(grid, kRoomGuestColumns, moneyFormat);
}

void SetServiceCaptions(TDataGrid& grid, const QString& moneyFormat)
{
    SetCaptions(grid, kServiceColumns, moneyFormat);
}

} // namespace LineGridColumns
