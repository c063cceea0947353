#pragma once

#include "live/liverace.h"
#include "live/liveresults.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Writes the live page's bytes on a thread of its own, so that a race of thousands of rows never holds
// up the clock or the keys. Only the newest race taken is written: races handed in while one is being
// written replace each other. Each page written is the next version, with its change from the one
// before.
class LivePageWriter
{
public:
    // Called on the writer's thread with each page written.
    using Sink = std::function<void(LiveResults)>;

    explicit LivePageWriter(Sink sink);
    // Finishes the page being written; races still waiting are dropped.
    ~LivePageWriter();
    LivePageWriter(const LivePageWriter&) = delete;
    LivePageWriter& operator=(const LivePageWriter&) = delete;

    // Returns at once.
    void write(LiveRace race);

private:
    void run();

    Sink m_sink;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<LiveRace> m_next;
    bool m_ending = false;
    // The writer's thread's own.
    quint64 m_version = 0;
    std::optional<LiveResults::Basis> m_previous;
    std::thread m_thread;
};
