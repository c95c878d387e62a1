#include "data/SqlDialect.h"

#include "data/PostgresDialect.h"
#include "data/RowReader.h"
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

QString TSqlDialect::WallClockText(const QDateTime& moment)
{
    // The fields, not the moment: a local moment in a daylight-saving gap is
    // invalid, yet its day and time are what the desk meant.
    const QDate day = moment.date();
    if (!day.isValid())
        return QString();
    const QTime time = moment.time().isValid() ? moment.time() : QTime(0, 0);
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time.toString(QStringLiteral("HH:mm:ss"));
}

std::unique_ptr<TRowReader> TSqlDialect::OpenFastRows(const QSqlDatabase&, const QString&, const QVariantList&,
                                                      QSqlError*) const
{
    return nullptr; // Qt SQL's own way
}
