#pragma once

#include "records/RoomListenerClasses.h"
#include "records/RoomTypeListenerClasses.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

// One log, in the order they came, of the notifications that sections and
// the data manager send: a listener writes "<its name> room type" or
// "<its name> room"; a reservation change notice writes the reservation's ID.
class TListenerLog
{
public:
    class TListener : public IRoomTypeListener, public IRoomListener
    {
    public:
        TListener(QStringList& entries, QString name) : m_entries(entries), m_name(std::move(name)) {}
        void NotifyAddRoomType() override { m_entries << m_name + QStringLiteral(" room type"); }
        void NotifyAddRoom() override { m_entries << m_name + QStringLiteral(" room"); }

    private:
        QStringList& m_entries;
        QString m_name;
    };

    // A listener writing into this log; it lives as long as the log.
    TListener& Listener(const QString& name) { return m_listeners.emplace_back(Entries, name); }

    // Gives a holder (a section) the named listeners as its first and second
    // of both kinds, as the main window does.
    template <class Holder> void Attach(Holder& holder, const QString& first, const QString& second)
    {
        TListener& one = Listener(first);
        TListener& two = Listener(second);
        holder.SetRoomTypeListeners(&one, &two);
        holder.SetRoomListeners(&one, &two);
    }

    // A handler for TFrameManager::ListenForReservationChanges.
    std::function<void(const QString&)> ReservationChanges()
    {
        return [this](const QString& reservationId) { Entries << reservationId; };
    }

    QStringList Entries;

private:
    std::deque<TListener> m_listeners; // stable addresses
};
