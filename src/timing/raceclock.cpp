/*
 * Runs the race clock's state machine (Ready, Countdown, Running, Stopped) over a wrapping
 * millisecond tick source. timer() and start() record a start tick and run a 10 ms QTimer. Each
 * timeout computes the elapsed time and either the remaining countdown or the running time, and
 * emits it. When an armed countdown reaches zero, ClockTimer() emits countdownEnded, pauses, then
 * calls start() itself. stop() fixes the stop tick from which runTime() is read, and reset()
 * re-arms the countdown for the next run.
 */
#include "raceclock.h"

#include <QThread>
#include <algorithm>
#include <limits>

// The default pause blocks the calling thread, which is the GUI thread, for the given
// milliseconds; setPause() swaps it out.
RaceClock::RaceClock(const TickSource& ticks, QObject* parent)
    : QObject(parent)
    , m_ticks(ticks)
    , m_pause([](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); })
{
    m_clock.setObjectName(QStringLiteral("Clock"));
    m_clock.setInterval(TickInterval);
    // A precise timer keeps the 10 ms display tick from drifting by the coarse timer's tolerance.
    m_clock.setTimerType(Qt::PreciseTimer);
    connect(&m_clock, &QTimer::timeout, this, &RaceClock::ClockTimer);
}

void RaceClock::setCountdownLength(int seconds)
{
    // Out-of-range input is pinned rather than refused: 12000 becomes 9999, and -5 becomes 0,
    // which disarms the countdown at the next armCountdown().
    m_countdownLength = std::clamp(seconds, 0, MaxCountdownLength);
}

// Integer division truncates, so 12345 ms becomes 12340.
RaceTime RaceClock::runTime() const
{
    // stop() keeps the stop tick at or after the start tick.
    return tickDifference(m_stopTick, m_startTick) / 10 * 10;
}

RaceTime RaceClock::elapsed() const
{
    // A start tick taken from a barrier can lie after the current tick; the difference is then
    // negative and is shown as 0.
    return std::max(tickDifference(m_ticks.now(), m_startTick), 0);
}

RaceTime RaceClock::upperRowTime(RaceTime elapsed) const
{
    if (!m_countdownArmed)
        return elapsed;
    // Computed in 64 bits and clamped to RaceTime's range. With a length of 10 s, elapsed 2500
    // gives 7500, and elapsed 10030 gives -30, which ClockTimer treats as the end.
    const std::int64_t remaining = std::int64_t{m_countdownLength} * 1000 - elapsed;
    return static_cast<RaceTime>(std::clamp<std::int64_t>(remaining, std::numeric_limits<RaceTime>::min(),
                                                          std::numeric_limits<RaceTime>::max()));
}

bool RaceClock::timer()
{
    if (!canTimer())
        return false;
    armCountdown();
    // The countdown measures from this tick; start() later replaces it with the run's own start
    // tick.
    m_startTick = m_ticks.now();
    m_clock.start();
    enter(ClockState::Countdown);
    return true;
}

bool RaceClock::start(std::optional<std::uint32_t> tick)
{
    if (!canStart())
        return false;
    // Disarming makes upperRowTime() show the elapsed time from now on, so the countdown does not
    // resume.
    m_countdownArmed = false;
    m_startTick = tick.value_or(m_ticks.now());
    m_clock.start();
    enter(ClockState::Running);
    return true;
}

bool RaceClock::stop(std::optional<std::uint32_t> tick)
{
    // The tick is fixed before the checks, so a barrier's tick and a manual press are judged the
    // same way.
    const std::uint32_t stopTick = tick.value_or(m_ticks.now());
    if (!canStop() || tickDifference(stopTick, m_startTick) < 0)
        return false;
    m_stopTick = stopTick;
    m_clock.stop();
    enter(ClockState::Stopped);
    return true;
}

bool RaceClock::reset()
{
    if (!canReset())
        return false;
    // The ticks are left as they were; Ready makes restingTime() 0 regardless.
    armCountdown();
    enter(ClockState::Ready);
    return true;
}

void RaceClock::ClockTimer()
{
    const RaceTime shown = upperRowTime(elapsed());
    // Read before start() disarms the countdown, so the final countdown tick still carries true
    // and its value at or below zero.
    const bool countingDown = m_countdownArmed;
    if (countingDown && shown <= 0) {
        // Sound, a short pause with everything waiting, then the run starts on its own.
        Q_EMIT countdownEnded();
        m_pause(100);
        // This reaches Running through the Countdown state, so the run's start tick is the moment
        // after the pause.
        start();
    }
    Q_EMIT tick(shown, countingDown);
}

void RaceClock::enter(ClockState state)
{
    // The state is set before the signal, so connected slots already see it through state() and
    // the can… checks.
    m_state = state;
    Q_EMIT stateChanged(state);
}
