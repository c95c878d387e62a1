#pragma once

#include <QString>

// "Hotel Reservation System": the caption of the main window, the login dialog
// and every message box, and how a second copy finds the running one.
QString ApplicationTitle();

// The date and time formats every view shows and reads, whatever the system's
// regional settings say (numbers keep the system's separators).
inline constexpr const char* kShortDateFormat = "yyyy-MM-dd";
inline constexpr const char* kLongTimeFormat = "HH:mm:ss";
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Sets the process-wide formats: the system's locale for numbers and names,
// with the week starting as that locale says. Views format dates with the
// constants above.
void ApplyProcessFormats();
