#pragma once

#include "clockstate.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <optional>

class RaceClock;

// The trigger rules of the start barrier (tag 1) and the stop barrier (tag 2): line changes become
// Start and Stop commands while a barrier is armed (LED green) and outside its 100 ms lock period.
class LightBarriers : public QObject
{
    Q_OBJECT

public:
    static constexpr int StartBarrier = 1;
    static constexpr int StopBarrier = 2;
    static constexpr std::int32_t LockPeriod = 100;
    // The longest an edge can wait in the hand-over to this thread; a lock that began longer ago is
    // long over, however the wrapping tick counter makes it look.
    static constexpr std::int32_t MaxHandOverWait = 60000;

    explicit LightBarriers(const RaceClock& clock, QObject* parent = nullptr);

    std::uint8_t portNumber(int tag) const { return barrier(tag).port; }
    void setPortNumber(int tag, std::uint8_t number) { barrier(tag).port = number; }
    // Two-barrier operation: a stop barrier port is configured.
    bool twoBarriers() const { return portNumber(StopBarrier) != 0; }
    int alg() const { return m_alg; }
    // 0: a trigger is DSR turning on; 1: turning off; anything else: never.
    void setAlg(int alg) { m_alg = alg; }

    bool isLedGreen(int tag) const { return barrier(tag).green; }
    // Led1Click, Led2Click: armed and locked in turn; always locked without a port.
    void LedClick(int tag);
    std::uint32_t LastModemStatus(int tag) const { return barrier(tag).lastStatus; }
    // A run taken up again after a crash: the barrier that stops it is armed, as it was while the run was
    // on (the stop barrier, or the only one).
    void armForResumedRun();
    // An edge seen before the lock began (handed over while the lock began) is inside it.
    bool inLockPeriod(int tag, std::uint32_t tick) const;

    // A line change of a barrier's port, with the status and tick read when it happened.
    void ComPortDSR(int tag, std::uint32_t status, std::uint32_t tick);

Q_SIGNALS:
    void startCommand(std::uint32_t tick);
    void stopCommand(std::uint32_t tick);
    void ledChanged(int tag, bool green);

private:
    struct Barrier
    {
        std::uint8_t port = 0;
        std::uint32_t lastStatus;
        bool green = false;
        std::optional<std::uint32_t> lockedSince; // TimerGesperrt1/2: on from this tick for 100 ms
    };

    Barrier& barrier(int tag) { return m_barriers[tag == StopBarrier ? 1 : 0]; }
    const Barrier& barrier(int tag) const { return m_barriers[tag == StopBarrier ? 1 : 0]; }
    void setLed(int tag, bool green);
    void trigger(int tag, std::uint32_t tick);
    void handOverLeds(ClockState state);

    const RaceClock& m_clock;
    int m_alg = 0;
    // No real status word equals the initial ones, so each port's first change always counts.
    std::array<Barrier, 2> m_barriers{Barrier{0, 0x55555555u, false, {}}, Barrier{0, 0xAAAAAAAAu, false, {}}};
};
