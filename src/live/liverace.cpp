/*
 * Takes a snapshot of the race session for the live page. It records the clock state under its
 * German name, and the wall-clock times from which phones can count themselves. It also takes the
 * runner on course, the best time, the visible columns with their headings, the rows and the last
 * finisher.
 */
#include "liverace.h"

#include "protocol/racetime.h"
#include "race/racesession.h"
#include "storage/exportrows.h"

namespace {

QString clockStateName(ClockState state)
{
    switch (state) {
    case ClockState::Running:
        return QStringLiteral("läuft");
    case ClockState::Stopped:
        return QStringLiteral("gestoppt");
    case ClockState::Countdown:
        return QStringLiteral("Countdown");
    case ClockState::Ready:
        // Ready falls through to the return after the switch, which also catches any value not
        // listed.
        break;
    }
    return QStringLiteral("bereit");
}

} // namespace

LiveRace LiveRace::of(const RaceSession& session, const QString& title, qint64 nowEpochMs)
{
    const RaceClock& clock = session.clock();
    const RaceProtocol& protocol = session.protocol();
    LiveRace race;
    race.title = title;
    race.now = nowEpochMs;
    race.clockState = clockStateName(clock.state());
    if (clock.state() == ClockState::Running)
        race.runningSince = nowEpochMs - clock.elapsed();
    if (clock.state() == ClockState::Countdown)
        race.countdownEnds = nowEpochMs + clock.upperRowTime(clock.elapsed());
    if (clock.state() == ClockState::Stopped)
        race.stoppedTime = FormatRaceTime(clock.runTime());
    race.runner = session.runner();
    // Without a best time the text stays empty.
    if (protocol.BestTime() != NoRaceTime)
        race.bestTime = FormatRaceTime(protocol.BestTime());
    race.runCount = protocol.runCount();
    // Headings are taken in the same order as the visible columns.
    race.columns = VisibleColumns(protocol.runCount());
    for (const int column : race.columns)
        race.headings.append(protocol.table().headerText(column));
    race.rows = protocol.table().rows();
    race.lastFinisher = session.stoppedRunRow();
    return race;
}
