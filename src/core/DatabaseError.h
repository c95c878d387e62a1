#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the data layer: it carries the engine's text
// (and, where useful, the statement that failed) to the general error display.
// A short message may come with a detail that says where and why ("the file:
// no such file"); the message box shows it under the message.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString& message, const QString& detail = QString())
        : std::runtime_error(message.toStdString()), m_detail(detail)
    {
    }

    QString Message() const { return QString::fromStdString(what()); }
    QString Detail() const { return m_detail; }

private:
    QString m_detail;
};

// A write that would break a unique key (a room booked twice on one night).
class EDuplicateKey : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

// A write that the engine gave up because another desk's change stood in its
// way (a deadlock, a serialization failure, a lock not granted in time); the
// engine dropped the transaction, so nothing of it is stored.
class EWriteConflict : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

// A save of a record that another desk changed or deleted after this desk
// read it. Nothing of the save is stored; the desk reads the record anew.
class EChangedElsewhere : public EDatabaseError
{
public:
    EChangedElsewhere(const QString& message, bool deleted) : EDatabaseError(message), m_deleted(deleted) {}
    bool Deleted() const { return m_deleted; }

private:
    bool m_deleted;
};
