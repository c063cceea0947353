/*
 * Turns DSR line changes of the two barrier ports into start and stop commands, and keeps each
 * barrier's armed state. ComPortDSR drops a repeated status, checks the polarity, and calls
 * trigger. trigger checks arming, the lock period and what the clock allows. handOverLeds arms or
 * locks the LEDs whenever the clock changes state.
 */
#include "lightbarriers.h"

#include "platform/lineport.h"
#include "raceclock.h"
#include "ticksource.h"

LightBarriers::LightBarriers(const RaceClock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
    connect(&clock, &RaceClock::stateChanged, this, &LightBarriers::handOverLeds);
}

void LightBarriers::LedClick(int tag)
{
    // Without a port the result is always false, so clicking a portless LED only ever locks it.
    setLed(tag, portNumber(tag) != 0 && !isLedGreen(tag));
}

void LightBarriers::armForResumedRun()
{
    const int stopping = twoBarriers() ? StopBarrier : StartBarrier;
    if (!isLedGreen(stopping))
        LedClick(stopping);
}

bool LightBarriers::inLockPeriod(int tag, std::uint32_t tick) const
{
    const auto& since = barrier(tag).lockedSince;
    if (!since)
        return false;
    // With afterLockStart as the edge's distance after the lock start: 50 is inside, 100 is out,
    // -10 (an edge handed over late) is inside, and -60000 or less is out.
    const std::int32_t afterLockStart = tickDifference(tick, *since);
    return afterLockStart < LockPeriod && afterLockStart > -MaxHandOverWait;
}

void LightBarriers::ComPortDSR(int tag, std::uint32_t status, std::uint32_t tick)
{
    Barrier& port = barrier(tag);
    if (status == port.lastStatus)
        return;
    port.lastStatus = status;
    const bool dsrOn = (status & ModemLine::Dsr) != 0;
    if ((m_alg == 0 && dsrOn) || (m_alg == 1 && !dsrOn))
        trigger(tag, tick);
}

void LightBarriers::trigger(int tag, std::uint32_t tick)
{
    if (inLockPeriod(tag, tick) || !isLedGreen(tag))
        return;
    if (tag == StartBarrier && m_clock.canStart())
        Q_EMIT startCommand(tick);
    else if ((tag == StopBarrier || !twoBarriers()) && m_clock.canStop())
        Q_EMIT stopCommand(tick);
    // Every armed edge outside a lock starts a new lock, even when the clock accepted neither
    // command.
    barrier(tag).lockedSince = tick;
}

void LightBarriers::handOverLeds(ClockState state)
{
    switch (state) {
    case ClockState::Countdown:
        if (!isLedGreen(StartBarrier))
            LedClick(StartBarrier);
        break;
    case ClockState::Running:
        // Every start locks the start barrier for its lock period, whatever started the run.
        barrier(StartBarrier).lockedSince = m_clock.StartTick();
        if (twoBarriers()) {
            if (isLedGreen(StartBarrier))
                LedClick(StartBarrier);
            if (!isLedGreen(StopBarrier))
                LedClick(StopBarrier);
        }
        break;
    case ClockState::Stopped:
        if (twoBarriers() && isLedGreen(StopBarrier))
            LedClick(StopBarrier);
        // setLed rather than LedClick, so the start LED ends locked whatever its state was.
        setLed(StartBarrier, false);
        break;
    case ClockState::Ready:
        break;
    }
}

void LightBarriers::setLed(int tag, bool green)
{
    if (barrier(tag).green == green)
        return;
    barrier(tag).green = green;
    Q_EMIT ledChanged(tag, green);
}
