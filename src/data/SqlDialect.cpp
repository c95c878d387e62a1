#include "data/SqlDialect.h"

#include "data/PostgresDialect.h"
#include "data/SqliteDialect.h"

std::unique_ptr<TSqlDialect> TSqlDialect::Create(TConnectionSettings::EEngine engine)
{
    switch (engine) {
    case TConnectionSettings::EEngine::SQLite:
        return std::make_unique<TSqliteDialect>();
    case TConnectionSettings::EEngine::PostgreSQL:
        return std::make_unique<TPostgresDialect>();
    }
    return nullptr;
}
