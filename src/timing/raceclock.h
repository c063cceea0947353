#pragma once

#include "clockstate.h"
#include "protocol/racetime.h"
#include "ticksource.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

// The race clock: TIMER, START, STOPP and RESET, the countdown and the 10 ms display tick.
// A command given in a state where it does not act is ignored and returns false.
class RaceClock : public QObject
{
    Q_OBJECT

public:
    explicit RaceClock(const TickSource& ticks, QObject* parent = nullptr);

    ClockState state() const { return m_state; }
    bool isRunning() const { return m_clock.isActive(); }

    // The countdown length in seconds, kept within 0 (no countdown) to 9999.
    static constexpr int MaxCountdownLength = 9999;
    // The display tick's period, in ms.
    static constexpr int TickInterval = 10;
    int countdownLength() const { return m_countdownLength; }
    void setCountdownLength(int seconds);
    bool CountdownArmed() const { return m_countdownArmed; }
    // Arms the countdown exactly when a countdown length is set.
    void armCountdown() { m_countdownArmed = m_countdownLength > 0; }

    std::uint32_t StartTick() const { return m_startTick; }
    std::uint32_t StopTick() const { return m_stopTick; }
    // The run time, cut to whole hundredths; the tick counter may wrap in between.
    RaceTime runTime() const;
    // Since the start tick, up to now; never negative.
    RaceTime elapsed() const;
    // The time the clock shows at rest: the stopped run's, until a fall arms the next countdown; else 0.
    RaceTime restingTime() const
    {
        return m_state == ClockState::Stopped && !m_countdownArmed ? runTime() : 0;
    }

    // The commands act exactly when these say so; buttons and short-cuts follow them.
    bool canTimer() const { return m_state == ClockState::Ready && m_countdownLength > 0; }
    bool canStart() const { return m_state == ClockState::Ready || m_state == ClockState::Countdown; }
    bool canStop() const { return m_state == ClockState::Running; }
    bool canReset() const { return m_state == ClockState::Stopped; }
    bool canMarkFallen() const { return m_state == ClockState::Stopped; }
    bool canConfigure() const { return m_state == ClockState::Ready; }

    bool timer();
    // START and STOPP take the tick now, or the tick a light barrier saw the runner at.
    bool start(std::optional<std::uint32_t> tick = {});
    // A stop tick before the start tick is refused: the run goes on.
    bool stop(std::optional<std::uint32_t> tick = {});
    bool reset();

    // What the upper digit row shows for an elapsed time: the remaining countdown while armed.
    RaceTime upperRowTime(RaceTime elapsed) const;

    // The pause between the countdown's end and the automatic start; tests replace it.
    void setPause(std::function<void(int milliseconds)> pause) { m_pause = std::move(pause); }

Q_SIGNALS:
    void stateChanged(ClockState state);
    // Every 10 ms while running: the time for the upper row, and whether it is a countdown.
    void tick(RaceTime shownTime, bool countingDown);
    // The countdown reached zero; the automatic start follows after the pause.
    void countdownEnded();

private:
    void ClockTimer();
    void enter(ClockState state);

    const TickSource& m_ticks;
    QTimer m_clock;
    ClockState m_state = ClockState::Ready;
    int m_countdownLength = 10;
    bool m_countdownArmed = true;
    std::uint32_t m_startTick = 0;
    std::uint32_t m_stopTick = 0;
    std::function<void(int)> m_pause;
};
