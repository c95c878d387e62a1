#pragma once

#include <QString>

// Where the program finds its database and its settings file.
//
// "Install.ini" beside the executable, section "Install", key "DBFolder"
// names the database folder. Without it the folder is the machine-wide data
// location followed by "Tamrix/KavrelApp/". "Config.ini" in that folder,
// section "Config", key "DBName" names the database file ("BDB.mdb").

// The machine-wide (not per-user) data folder of this system, with a trailing
// separator; the user's own data folder when the system names none.
QString GetCommonDocumentsFolder();

// The database folder, always ending with a separator.
QString GetDatabaseFolder();

// GetDatabaseFolder() followed by "Config.ini".
QString GetConfigFileName();

// "DBName" of the given settings file, "BDB.mdb" when the file or key is missing.
QString ReadDatabaseFileName(const QString& configFileName);

// Adds a trailing '/' when the folder has none.
QString WithTrailingSeparator(const QString& folder);
