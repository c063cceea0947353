/*
 * Connects the race session to the audience windows. Session signals for the clock, the runner,
 * the protocol and recorded rows lead to refresh() or showClock(). The running clock's ticks pass
 * through ClockFrames, which calls showTick at the pace of the displays' frame interval; so the
 * displays are created first, because the frames object asks them for that interval. Whether a
 * countdown is armed decides the upper row's colour and whether the current-time line is updated.
 */
#include "audiencefeed.h"

#include "display/audiencedisplays.h"
#include "race/racesession.h"
#include "timing/clockframes.h"
#include "timing/racecolours.h"

AudienceFeed::AudienceFeed(RaceSession& session, const DisplayState& state,
                           std::function<QString()> titleLine, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_titleLine(std::move(titleLine))
{
    m_displays = std::make_unique<AudienceDisplays>(
        state, [this] { return m_session.clock().CountdownArmed(); }, [this] { showClock(); });
    m_frames =
        new ClockFrames([this](RaceTime shownTime, bool countingDown) { showTick(shownTime, countingDown); },
                        [this] { return m_displays->frameInterval(); }, this);
    connect(&session.clock(), &RaceClock::tick, m_frames, &ClockFrames::keep);
    connect(&session, &RaceSession::clockChanged, this, [this](ClockState state) {
        // On a change of clock state the frames object is told to drop, and then the clock at rest
        // is shown. Only a clock that has become ready also refreshes the texts.
        m_frames->drop();
        showClock();
        if (state == ClockState::Ready)
            refresh();
    });
    // Protocol changes, recorded rows and runner changes all lead to the same full refresh.
    for (const auto changed : {&RaceSession::protocolChanged, &RaceSession::rowRecorded})
        connect(&session, changed, this, &AudienceFeed::refresh);
    connect(&session, &RaceSession::runnerChanged, this, &AudienceFeed::refresh);
}

AudienceFeed::~AudienceFeed() = default;

void AudienceFeed::refresh()
{
    const RaceProtocol& protocol = m_session.protocol();
    m_displays->RefreshDisplays(DisplayTexts::of(m_titleLine(), m_session.runner().name, protocol.BestName(),
                                                 protocol.BestTime(), protocol.table()));
}

void AudienceFeed::showClock()
{
    // Placing the windows while they are made asks for it too.
    if (!m_displays)
        return;
    const RaceClock& clock = m_session.clock();
    const RaceTime time = clock.restingTime();
    showUpper(clock.upperRowTime(time));
    // While a countdown is armed, the current-time line is left as it is.
    if (!clock.CountdownArmed())
        m_displays->setTimeCurrent(CurrentTimeText(time, m_session.protocol().BestTime()));
}

void AudienceFeed::showUpper(RaceTime shownTime)
{
    m_displays->showUpper(DigitRowState::upper(shownTime), m_session.clock().CountdownArmed()
                                                               ? RaceColours::CountdownRed
                                                               : RaceColours::White);
}

void AudienceFeed::showTick(RaceTime shownTime, bool countingDown)
{
    Q_EMIT tickShown(shownTime);
    showUpper(shownTime);
    // During a countdown only the upper row follows the tick.
    if (!countingDown)
        m_displays->setTimeCurrent(CurrentTimeText(shownTime, m_session.protocol().BestTime()));
}
