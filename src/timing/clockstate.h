#pragma once

// The four states of the race clock.
enum class ClockState
{
    Ready,     // waiting for TIMER or START
    Countdown, // TIMER given, counting down to the automatic start
    Running,   // a run is being timed
    Stopped,   // the run is stopped and recorded; RESET makes the clock ready
};
