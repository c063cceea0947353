#include "clockframes.h"

#include "raceclock.h"

#include <algorithm>
#include <utility>

ClockFrames::ClockFrames(Show show, std::function<int()> frameInterval, QObject* parent)
    : QObject(parent)
    , m_show(std::move(show))
    , m_frameInterval(std::move(frameInterval))
{
    m_rest.setTimerType(Qt::PreciseTimer);
    m_rest.setSingleShot(true);
    connect(&m_rest, &QTimer::timeout, this, &ClockFrames::frame);
}

void ClockFrames::keep(RaceTime shownTime, bool countingDown)
{
    m_kept = Tick{shownTime, countingDown};
    if (!m_rest.isActive()) {
        // The first frame after a rest waits one frame, taking the ticks of that frame together.
        m_interval = m_frameInterval();
        m_sinceFrame.start();
        m_rest.start(m_interval);
    } else if (frameDue()) {
        frame();
    }
}

void ClockFrames::drop()
{
    m_kept.reset();
}

bool ClockFrames::frameDue() const
{
    // The tick nearest to where the monitor's next frame falls.
    return m_sinceFrame.elapsed() >= m_interval - std::min(m_interval, RaceClock::TickInterval) / 2;
}

void ClockFrames::frame()
{
    // No tick since the last frame: the clock is at rest, and so are the frames.
    if (!m_kept) {
        m_rest.stop();
        return;
    }
    const Tick tick = *std::exchange(m_kept, std::nullopt);
    m_sinceFrame.start();
    // Longer than a frame and a tick: while ticks come they show the frames, and this never fires.
    m_rest.start(m_interval + RaceClock::TickInterval);
    m_show(tick.shownTime, tick.countingDown);
}
