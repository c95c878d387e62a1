#include "SectionCatalog.h"

#include "SectionBaseFrm.h"

// One line per section, for example:
//   {ESection::RoomTypes, [] { return TSectionBaseForm::Create<TRoomTypeSectionForm>(); }},
TSectionCatalog ProgramSections()
{
    return {};
}
