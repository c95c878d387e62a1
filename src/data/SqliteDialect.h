#pragma once

#include "data/SqlDialect.h"

// The embedded engine. Date-times are stored as "yyyy-mm-dd hh:mm:ss" text so
// that text order is time order; case folding goes through a function of our
// own (kavrel_fold) because SQLite's own folding covers ASCII only.
class TSqliteDialect final : public TSqlDialect
{
public:
    QString DriverName() const override;
    bool Prepare(QSqlDatabase& db, const TConnectionSettings& settings, QString* why) const override;
    bool CreateStorage(const TConnectionSettings& settings, QString* why) const override;
    void RemoveStorage(const TConnectionSettings& settings) const override;
    bool AfterOpen(QSqlDatabase& db, QString* why) const override;
    QVariant DateTimeValue(const QDateTime& moment) const override;
    QString DateTimeText(const QString& column) const override;
    QString TextEquals(const QString& column) const override;
    QString TextContains(const QString& column) const override;
    QString TextLike(const QString& column) const override;
    QString TextOrder(const QString& column) const override;
    QString DayDifference(const QString& from, const QString& to) const override;
    QString DayNumber(const QString& moment) const override;
    QString DayText(const QString& moment) const override;
    QString DateTimeParameter() const override;
    QString IndexExistsStatement() const override;
    bool GroupsBySorting() const override;
    QString BeginTransactionStatement() const override;
    QString BeginSnapshotStatement() const override;
    QString LockRowsClause() const override;
    bool IsUniqueViolation(const QSqlError& error) const override;
    bool IsWriteConflict(const QSqlError& error) const override;
    bool IsConnectionLost(const QSqlError& error) const override;
    bool IsBusy(const QSqlError& error) const override;
    QString ColumnType(EColumnKind kind) const override;
    QString ChangeNoticeStatement() const override;
    QString SchemaVersionStatement(int version) const override;
    // Through sqlite3_prepare_v2 / bind / step on Qt's own connection handle.
    std::unique_ptr<TRowReader> OpenFastRows(const QSqlDatabase& db, const QString& statement,
                                             const QVariantList& values, QSqlError* error) const override;
    QString SchemaVersionQuery() const override;
    QString CurrentTimeTerm() const override;
};
