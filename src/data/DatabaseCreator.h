#pragma once

#include "data/ConnectionSettings.h"

#include <QString>

class TFrameManager;

// The fixed ID of the system user "Admin", who can never be deleted.
inline const QString kSystemUserID = QStringLiteral("{0CB966CE-97FC-4E06-8E42-BC7946880687}");

enum class ECreateContent
{
    FirstRows,  // the system user and the first lookups: a database to work in
    SchemaOnly  // no row at all: a database to copy another one's rows into
};

// Creates a new database: the ten tables with their keys and indexes, the
// system user "Admin" (empty password) and the first service types and pay
// methods. Refuses to touch an existing database. Throws EDatabaseError.
void CreateDatabase(const TConnectionSettings& settings, ECreateContent content = ECreateContent::FirstRows);

// Adds a small demo hotel through the data manager: room types, rooms,
// services, and reservations from last month to next month in every status.
// Deterministic for a given day.
void AddDemoHotel(TFrameManager& manager);
