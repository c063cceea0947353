#include "live/livepublication.h"

void LivePublication::publish(std::shared_ptr<const LiveSnapshot> snapshot)
{
    {
        const std::lock_guard lock(m_snapshotMutex);
        m_snapshot.swap(snapshot);
    }
    // The old snapshot, if this was its last owner, goes here, outside the lock.
    snapshot.reset();
    const std::lock_guard lock(m_listenerMutex);
    for (const auto& [id, listener] : m_listeners)
        listener();
}

std::shared_ptr<const LiveSnapshot> LivePublication::current() const
{
    const std::lock_guard lock(m_snapshotMutex);
    return m_snapshot;
}

int LivePublication::addListener(Listener listener)
{
    const std::lock_guard lock(m_listenerMutex);
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void LivePublication::removeListener(int id)
{
    const std::lock_guard lock(m_listenerMutex);
    m_listeners.erase(id);
}
