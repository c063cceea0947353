#pragma once

#include "display/displaystate.h"
#include "protocol/racetime.h"

#include <QObject>
#include <functional>
#include <memory>

class AudienceDisplays;
class ClockFrames;
class RaceSession;

// The audience windows follow the race session: its clock, its runner and its protocol. The title line
// is the main window's.
class AudienceFeed : public QObject
{
    Q_OBJECT

public:
    AudienceFeed(RaceSession& session, const DisplayState& state, std::function<QString()> titleLine,
                 QObject* parent = nullptr);
    ~AudienceFeed() override;

    AudienceDisplays& displays() { return *m_displays; }
    // The title, the runner and the protocol's top rows.
    void refresh();
    // The clock at rest, as the upper digit row shows it.
    void showClock();

Q_SIGNALS:
    // A tick of the running clock, paced to the monitor's frames; the operator's panel shows it too.
    void tickShown(RaceTime shownTime);

private:
    void showUpper(RaceTime shownTime);
    void showTick(RaceTime shownTime, bool countingDown);

    RaceSession& m_session;
    std::function<QString()> m_titleLine;
    std::unique_ptr<AudienceDisplays> m_displays;
    // The clock's ticks reach the audience windows once per frame of their monitor.
    ClockFrames* m_frames = nullptr;
};
