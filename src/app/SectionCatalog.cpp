#include "SectionCatalog.h"

#include "AdminSectionFrm.h"
#include "RoomSectionFrm.h"
#include "RoomTypeSectionFrm.h"
#include "SectionBaseFrm.h"
#include "ServiceSectionFrm.h"

// One line per section, for example:
//   {ESection::RoomTypes, [] { return TSectionBaseForm::Create<TRoomTypeSectionForm>(); }},
TSectionCatalog ProgramSections()
{
    return {
        {ESection::RoomTypes, [] { return TSectionBaseForm::Create<TRoomTypeSectionForm>(); }},
        {ESection::Rooms, [] { return TSectionBaseForm::Create<TRoomSectionForm>(); }},
        {ESection::Services, [] { return TSectionBaseForm::Create<TServiceSectionForm>(); }},
        {ESection::Users, [] { return TSectionBaseForm::Create<TAdminSectionForm>(); }},
    };
}
