#pragma once

#include "protocol/racetime.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

// The running clock paced to a monitor's frames: of the 10 ms ticks only the latest is kept, and it
// is shown once per frame, so a window repaints no more often than its monitor can show. While ticks
// come, a frame falls on the tick that is due, so the windows paint in the tick's own wake-up; the
// timer only shows the last tick when the ticks stop.
class ClockFrames : public QObject
{
    Q_OBJECT

public:
    using Show = std::function<void(RaceTime shownTime, bool countingDown)>;
    // frameInterval gives the ms between two frames; it is asked whenever the frames start.
    ClockFrames(Show show, std::function<int()> frameInterval, QObject* parent = nullptr);

    // Keeps a tick for the next frame; the frames run while ticks come.
    void keep(RaceTime shownTime, bool countingDown);
    // The clock changed state and is shown at once: a tick kept before is not shown after it.
    void drop();

private:
    struct Tick
    {
        RaceTime shownTime;
        bool countingDown;
    };

    bool frameDue() const;
    void frame();

    Show m_show;
    std::function<int()> m_frameInterval;
    int m_interval = 0;
    QTimer m_rest;
    QElapsedTimer m_sinceFrame;
    std::optional<Tick> m_kept;
};
