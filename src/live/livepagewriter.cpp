/*
 * Runs page writing on a worker thread. write() places the newest race in a single slot and wakes
 * the thread. The thread takes the race, builds the results against the previous basis and passes
 * them to the sink. The destructor sets the ending flag and joins the thread.
 */
#include "livepagewriter.h"

LivePageWriter::LivePageWriter(Sink sink)
    : m_sink(std::move(sink))
    , m_thread([this] { run(); })
{
}

LivePageWriter::~LivePageWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void LivePageWriter::write(LiveRace race)
{
    {
        const std::lock_guard lock(m_mutex);
        m_next = std::move(race);
    }
    m_wake.notify_one();
}

void LivePageWriter::run()
{
    for (;;) {
        std::optional<LiveRace> race;
        {
            std::unique_lock lock(m_mutex);
            // The predicate guards against spurious wakeups.
            m_wake.wait(lock, [this] { return m_ending || m_next; });
            // The ending flag is checked before the slot, so a race still waiting is dropped.
            if (m_ending)
                return;
            // The swap empties the slot, so the same race is not written twice.
            race.swap(m_next);
        }
        // The work is done outside the lock, so write() never waits for a page. Versions start at
        // 1.
        LiveResults results = LiveResults::of(*race, ++m_version, m_previous ? &*m_previous : nullptr);
        m_previous = results.basis;
        m_sink(std::move(results));
    }
}
