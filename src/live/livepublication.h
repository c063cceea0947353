#pragma once

#include "live/livesnapshot.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

// The newest live snapshot, handed from the race's thread to the server's threads. Publishing only
// swaps an atomic pointer and wakes the listeners; it never waits for a request.
class LivePublication
{
public:
    using Listener = std::function<void()>;

    void publish(std::shared_ptr<const LiveSnapshot> snapshot);
    std::shared_ptr<const LiveSnapshot> current() const;

    // Called on the publishing thread after each publish; must return at once.
    int addListener(Listener listener);
    void removeListener(int id);

private:
    std::atomic<std::shared_ptr<const LiveSnapshot>> m_snapshot;
    std::mutex m_listenerMutex;
    std::map<int, Listener> m_listeners;
    int m_nextListener = 1;
};
