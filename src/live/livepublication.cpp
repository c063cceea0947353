/*
 * Stores the newest snapshot in an atomic shared pointer, so readers on other threads load it
 * without a lock. Listeners are kept in a map by id and called after each publish.
 */
#include "live/livepublication.h"

void LivePublication::publish(std::shared_ptr<const LiveSnapshot> snapshot)
{
    // The snapshot is stored before any listener runs, so a listener that calls current() sees it.
    m_snapshot.store(std::move(snapshot));
    const std::lock_guard lock(m_listenerMutex);
    // The listener mutex is held while listeners run, so a listener must not add or remove
    // listeners.
    for (const auto& [id, listener] : m_listeners)
        listener();
}

std::shared_ptr<const LiveSnapshot> LivePublication::current() const
{
    return m_snapshot.load();
}

int LivePublication::addListener(Listener listener)
{
    const std::lock_guard lock(m_listenerMutex);
    // Ids count up from 1 and are not reused after removal.
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void LivePublication::removeListener(int id)
{
    const std::lock_guard lock(m_listenerMutex);
    m_listeners.erase(id);
}
