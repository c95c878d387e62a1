#pragma once

#include <QString>

// Where the program finds its database and its settings file.
//
// "Install.ini" beside the executable, section "Install", key "DBFolder"
// names the database folder. Without it the folder is the machine-wide data
// folder followed by "Tamrix/KavrelApp/" (/usr/local/share/Tamrix/KavrelApp/
// on Linux). "Config.ini" in that folder, section "Config", key "DBName"
// names the database file ("BDB.mdb").

// The machine-wide (not per-user) data folder, with a trailing separator:
// "/usr/local/share/" on Linux and other Unix systems, whatever the desktop
// session's XDG_DATA_DIRS says; elsewhere the first shared data location.
QString GetCommonDocumentsFolder();

// The database folder, always ending with a separator: the folder of this
// run's override when one is set, else the one "Install.ini" names.
QString GetDatabaseFolder();

// Makes the given folder the database folder of this run only (the command
// line's --database-folder), without touching "Install.ini"; an empty folder
// gives the choice back to "Install.ini". Every path of the database and its
// settings follows from GetDatabaseFolder(), so this is the one place a run
// can point elsewhere. Callers check the folder first (TConnectionSettings).
void SetDatabaseFolderOverride(const QString& folder);

// GetDatabaseFolder() followed by "Config.ini".
QString GetConfigFileName();

// "DBName" of the given settings file, "BDB.mdb" when the file or key is missing.
QString ReadDatabaseFileName(const QString& configFileName);

// Adds a trailing '/' when the folder has none.
QString WithTrailingSeparator(const QString& folder);
