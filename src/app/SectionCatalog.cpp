/*
 * Lists the sections of the main window, each ESection paired with a factory that builds its form
 * through TSectionBaseForm::Create; the caller decides when and how often each factory runs.
 */
#include "SectionCatalog.h"

#include "AdminSectionFrm.h"
#include "LeadTimeReportSectionFrm.h"
#include "ReservationSectionFrm.h"
#include "RoomSearchSectionFrm.h"
#include "RoomSectionFrm.h"
#include "RoomTypeSectionFrm.h"
#include "SectionBaseFrm.h"
#include "ServiceReservationReportSectionFrm.h"
#include "ServiceSectionFrm.h"

// One line per section, for example:
//   {ESection::RoomTypes, [] { return TSectionBaseForm::Create<TRoomTypeSectionForm>(); }},
TSectionCatalog ProgramSections()
{
    // All eight ESection values appear once, in enum order, and Users is built as
    // TAdminSectionForm; returning this list builds no form, and each lambda makes a new one every
    // time it is called.
    return {
        {ESection::Reservations, [] { return TSectionBaseForm::Create<TReservationSectionForm>(); }},
        {ESection::RoomSearch, [] { return TSectionBaseForm::Create<TRoomSearchSectionForm>(); }},
        {ESection::RoomTypes, [] { return TSectionBaseForm::Create<TRoomTypeSectionForm>(); }},
        {ESection::Rooms, [] { return TSectionBaseForm::Create<TRoomSectionForm>(); }},
        {ESection::Services, [] { return TSectionBaseForm::Create<TServiceSectionForm>(); }},
        {ESection::LeadTimeReport, [] { return TSectionBaseForm::Create<TLeadTimeReportSectionForm>(); }},
        {ESection::ServiceReservationReport,
         [] { return TSectionBaseForm::Create<TServiceReservationReportSectionForm>(); }},
        {ESection::Users, [] { return TSectionBaseForm::Create<TAdminSectionForm>(); }},
    };
}
