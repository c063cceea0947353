#include "clockframes.h"

#include <utility>

ClockFrames::ClockFrames(Show show, std::function<int()> frameInterval, QObject* parent)
    : QObject(parent)
    , m_show(std::move(show))
    , m_frameInterval(std::move(frameInterval))
{
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &ClockFrames::frame);
}

void ClockFrames::keep(RaceTime shownTime, bool countingDown)
{
    m_kept = Tick{shownTime, countingDown};
    if (!m_frames.isActive())
        m_frames.start(m_frameInterval());
}

void ClockFrames::drop()
{
    m_kept.reset();
}

void ClockFrames::frame()
{
    // No tick since the last frame: the clock is at rest, and so are the frames.
    if (!m_kept) {
        m_frames.stop();
        return;
    }
    const Tick tick = *std::exchange(m_kept, std::nullopt);
    m_show(tick.shownTime, tick.countingDown);
}
