#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <functional>

// A forward pass over the rows of one select. Each value is taken the way the
// records take a column (records/RecordFields.h: TextOf, DateTextOf, IntOf,
// FloatOf), whichever way the rows are read: through Qt SQL (TQtRowReader),
// or through the engine's own interface where its dialect has a faster way
// (TSqlDialect::OpenFastRows). Columns are counted from 0 in select order.
class TRowReader
{
public:
    virtual ~TRowReader() = default;

    // Steps to the next row; false after the last one. A step the engine
    // fails throws, as a failed statement does (TMainDataModule).
    bool Next();

    virtual bool IsNull(int column) const = 0;
    // Text of the value; NULL reads as null text.
    virtual QString Text(int column) const = 0;
    // A date-time column read as text (the record form: "yyyy-mm-dd" at midnight).
    virtual QString DateText(int column) const = 0;
    // Whole and floating numbers; NULL reads as 0, text that is no number
    // throws EDatabaseError naming the column.
    virtual int Int(int column, const char* name) const = 0;
    virtual double Float(int column, const char* name) const = 0;
    // The value's text as UTF-8 (as the engine stores it), for finding it
    // among other values of the same table or another without making a
    // QString; valid until the next step or the next call on this column.
    virtual QByteArrayView Utf8(int column) const = 0;

    // Called with a failed step's error; expected to throw.
    void SetFailureHandler(std::function<void(const QSqlError&)> handler) { m_fail = std::move(handler); }

protected:
    // The step itself: true on a row; false at the end, or on a failure
    // recorded with Fail.
    virtual bool Step() = 0;
    void Fail(const QSqlError& error) { m_error = error; }

private:
    QSqlError m_error;
    std::function<void(const QSqlError&)> m_fail;
};

// The general way: the rows of a query that Qt SQL has run.
class TQtRowReader final : public TRowReader
{
public:
    explicit TQtRowReader(QSqlQuery query) : m_query(std::move(query)) {}

    bool IsNull(int column) const override;
    QString Text(int column) const override;
    QString DateText(int column) const override;
    int Int(int column, const char* name) const override;
    double Float(int column, const char* name) const override;
    QByteArrayView Utf8(int column) const override;

protected:
    bool Step() override;

private:
    QSqlQuery m_query;
    mutable QByteArray m_utf8;
};

// tmStr::HasStoredDateTimeShape on the bytes an engine hands over:
// "yyyy-mm-dd hh:mm:ss", ASCII. Lets a fast reader cut a stored date-time
// without making a QString of it.
bool HasStoredDateTimeShape(const char* bytes, int size);
