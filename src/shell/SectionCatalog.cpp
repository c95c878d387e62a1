/*
 * Lists the sections this build provides, each paired with a factory that
 * TMainForm::CreateSections calls to make its form. The main window enables and creates only the
 * sections named here, so leaving a line out removes that section, its command and its shortcut.
 */
#include "shell/SectionCatalog.h"

#include "reports/LeadTimeReportSectionFrm.h"
#include "reports/ServiceReservationReportSectionFrm.h"
#include "reservations/FrontDeskSectionFrm.h"
#include "reports/ChangeLogSectionFrm.h"
#include "reports/StatisticsReportSectionFrm.h"
#include "reservations/ReservationSectionFrm.h"
#include "reservations/RoomSearchSectionFrm.h"
#include "setup/AdminSectionFrm.h"
#include "setup/RoomSectionFrm.h"
#include "setup/RoomTypeSectionFrm.h"
#include "setup/ServiceSectionFrm.h"
#include "widgets/SectionBaseFrm.h"

// One line per section, for example:
//   {ESection::RoomTypes, [] { return TSectionBaseForm::Create<TRoomTypeSectionForm>(); }},
TSectionCatalog ProgramSections()
{
    // Order here does not matter, because CreateSections creates the forms in ESection order. A
    // section listed twice is created from its last entry.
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
        {ESection::FrontDesk, [] { return TSectionBaseForm::Create<TFrontDeskSectionForm>(); }},
        {ESection::StatisticsReport, [] { return TSectionBaseForm::Create<TStatisticsReportSectionForm>(); }},
        {ESection::ChangeLog, [] { return TSectionBaseForm::Create<TChangeLogSectionForm>(); }},
    };
}
