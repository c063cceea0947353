// The commands of the headless race: the clock by keys, barriers and the countdown, the protocol as
// the grid and the menus change it, the settings dialog and the start list.
#include "headlessrace.h"
#include "platform/lineport.h"
#include "settings/cfgsettings.h"
#include "storage/protocolfile.h"
#include "timing/ticksource.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

// The entries mix the awkward cases: a shared start number, an empty start number, an empty club,
// an empty handicap, negative handicaps or handicaps with three decimals, and non-ASCII letters.
const QList<RunnerEntry> Runners{
    {u"1"_s, u"Anna Huber"_s, u"Sölden"_s, u"45"_s},   {u"2"_s, u"Jörg Müßig"_s, u"Längenfeld"_s, u"60,5"_s},
    {u"3"_s, u"Zoë Brandstätter"_s, u"Ötz"_s, u"0"_s}, {u"4"_s, u"Sepp"_s, u"Ötz"_s, u"90,125"_s},
    {u"7"_s, u"Toni"_s, u"Umhausen"_s, u"30,00"_s},    {u"7"_s, u"Toni der Zweite"_s, u"Umhausen"_s, u"31"_s},
    {u"12"_s, u"Marie-Luise"_s, QString(), u"-3"_s},   {u"13"_s, u"Łukasz"_s, u"Kraków"_s, u"1,234"_s},
    {QString(), u"Gast"_s, u"Gries"_s, u"45"_s},       {u"20"_s, u"Ohne Vorgabe"_s, u"Huben"_s, QString()},
};

// Pasted TABs, line ends and backslashes go on the tape escaped; the backup has blanks for them.
const QStringList EditTexts{u"1"_s,           u"7"_s,           u"99"_s,      QString(),  u"Anna Huber"_s,
                            u"Ötzi"_s,        u"Weiß-Blau"_s,   u"O'Brien"_s, u"Gries"_s, u"x"_s,
                            u"Tab\tpasted"_s, u"C:\\Ort\r\n"_s, u"45,5"_s,    u"-3"_s};

// Used only in the step descriptions returned by step.
QString runnerText(const RunnerEntry& runner)
{
    return runner.startNumber + u'/' + runner.name + u'/' + runner.handicap;
}

} // namespace

// The ticks move first. A roll of 0–99 then walks the state's cumulative bands, and a band whose
// condition fails passes on to the next. Example: Ready, roll 30, no barriers and a countdown set
// gives the timer; with no countdown it gives settings.
QString HeadlessRace::step()
{
    advanceTicks();
    const bool barrier = m_barriers != Barriers::None;
    const int roll = chance(100);
    switch (m_state) {
    case ClockState::Ready:
        if (roll < 25)
            return startByKey();
        if (roll < 45 && barrier)
            return startByBarrier();
        if (roll < 52 && m_countdown > 0) {
            // The countdown's start tick is kept so startByCountdown can work out how much of it
            // is left.
            m_timerTick = m_ticks.now();
            expect(m_session->timer(), u"TIMER refused"_s);
            m_state = ClockState::Countdown;
            return u"timer"_s;
        }
        if (roll < 55 && barrier)
            return barrierNoise();
        if (roll < 62)
            return settings();
        if (roll < 64) {
            m_runner = someRunner();
            m_session->setRunner(m_runner);
            return u"runner "_s + runnerText(m_runner);
        }
        if (roll < 67)
            return startList();
        return protocolCommand();
    case ClockState::Countdown:
        if (roll < 30)
            return startByKey();
        if (roll < 60 && barrier)
            return startByBarrier();
        if (roll < 75)
            return startByCountdown();
        return protocolCommand();
    case ClockState::Running:
        if (roll < 35)
            return stopByKey();
        if (roll < 65 && barrier)
            return stopByBarrier();
        if (roll < 72 && barrier)
            return barrierNoise();
        if (roll < 77) {
            // The operator types the next runner while this one is on the course.
            m_runner = someRunner();
            m_session->setRunner(m_runner);
            return u"runner "_s + runnerText(m_runner);
        }
        return protocolCommand();
    case ClockState::Stopped:
        if (roll < 40)
            return resetClock();
        if (roll < 50)
            return fallOfStoppedRun();
        return protocolCommand();
    }
    return {};
}

void HeadlessRace::advanceTicks()
{
    const int roll = chance(100);
    // About 70% of steps pass under 2 s, 27% between 2 and 30 s, and 3% between 30 and 200 s. The
    // wall clock moves by the same amount.
    const std::uint32_t passed = roll < 70   ? m_random.bounded(2000u)
                                 : roll < 97 ? 2000u + m_random.bounded(28000u)
                                             : 30000u + m_random.bounded(170000u);
    m_ticks.advance(passed);
    m_wallClock = m_wallClock.addMSecs(passed);
    // The operator corrects the clock, or the network does: back by up to two hours, on by up to one.
    if (m_clockJumps && oneIn(150))
        m_wallClock = m_wallClock.addSecs(oneIn(2) ? -chance(7200) : chance(3600));
}

RunnerEntry HeadlessRace::someRunner()
{
    // Every runner is equally likely.
    return Runners[chance(static_cast<int>(Runners.size()))];
}

void HeadlessRace::pulse(int port, std::uint32_t tick)
{
    FakeLinePort* line = m_ports.openPort(port);
    expect(line != nullptr, u"port %1 is not open"_s.arg(port));
    if (!line)
        return;
    // The line goes off and then on at the same tick, which gives the rising edge a barrier
    // trigger needs.
    line->change(0, tick);
    line->change(ModemLine::Dsr, tick);
    // Index 0 holds the start port's last pulse and index 1 the stop port's, matching pulseTick.
    m_lastPulse[port == StartPort ? 0 : 1] = tick;
}

std::uint32_t HeadlessRace::pulseTick(int port)
{
    const std::uint32_t last = m_lastPulse[port == StartPort ? 0 : 1];
    // tickDifference gives a signed difference, so the wrap of the counter near FirstTick does not
    // upset the wait. Example: a lock period of L and 100 ticks since the last pulse means
    // advancing by L - 100.
    const std::int32_t since = tickDifference(m_ticks.now(), last);
    if (since < LightBarriers::LockPeriod)
        m_ticks.advance(static_cast<std::uint32_t>(LightBarriers::LockPeriod - since));
    return m_ticks.now();
}

void HeadlessRace::arm(int tag)
{
    // LedClick toggles the barrier, so it is clicked only when not green. After arm the barrier is
    // always armed.
    if (!m_session->barriers().isLedGreen(tag))
        m_session->barriers().LedClick(tag);
}

QString HeadlessRace::startByKey()
{
    // The start tick is taken before start(), because the session starts the run at the current
    // tick.
    m_startTick = m_ticks.now();
    expect(m_session->start(), u"START by key refused"_s);
    started();
    return u"start by key"_s;
}

QString HeadlessRace::startByBarrier()
{
    arm(LightBarriers::StartBarrier);
    const std::uint32_t tick = pulseTick(StartPort);
    // Every start locks the start barrier, whatever started the run.
    const std::int32_t sinceStart = tickDifference(tick, m_startTick);
    if (sinceStart >= 0 && sinceStart < LightBarriers::LockPeriod)
        m_ticks.advance(static_cast<std::uint32_t>(LightBarriers::LockPeriod - sinceStart));
    // The real start tick comes after any waiting, so the model's run time counts from the pulse.
    m_startTick = m_ticks.now();
    pulse(StartPort, m_startTick);
    started();
    return u"start by barrier"_s;
}

QString HeadlessRace::startByCountdown()
{
    // The countdown seconds in ticks minus what has passed. Example: 10 s with 4000 ticks gone
    // means advancing by 6000.
    const std::int32_t left = m_countdown * 1000 - tickDifference(m_ticks.now(), m_timerTick);
    if (left > 0)
        m_ticks.advance(static_cast<std::uint32_t>(left));
    m_startTick = m_ticks.now();
    // The clock's own 10 ms timer sees the countdown end and starts the run.
    QDeadlineTimer deadline(5000);
    while (m_session->clock().state() == ClockState::Countdown && !deadline.hasExpired())
        QTest::qWait(2);
    started();
    return u"start at the countdown's end"_s;
}

void HeadlessRace::started()
{
    m_state = ClockState::Running;
}

QString HeadlessRace::stopByKey()
{
    // The stop tick is taken before stop(), matching how the session times a key stop.
    const std::uint32_t tick = m_ticks.now();
    expect(m_session->stop(), u"STOPP by key refused"_s);
    stopped(tick);
    return u"stop by key "_s + runnerText(m_runner);
}

QString HeadlessRace::stopByBarrier()
{
    const bool two = m_barriers == Barriers::Two;
    // With one barrier the start barrier also stops the run, so both the port and the barrier to
    // arm follow that choice.
    const int port = two ? StopPort : StartPort;
    arm(two ? LightBarriers::StopBarrier : LightBarriers::StartBarrier);
    std::uint32_t tick = pulseTick(port);
    const std::int32_t run = tickDifference(tick, m_startTick);
    // One barrier: its lock after the start must be over.
    if (!two && run < LightBarriers::LockPeriod) {
        m_ticks.advance(static_cast<std::uint32_t>(LightBarriers::LockPeriod - run));
        tick = m_ticks.now();
    }
    pulse(port, tick);
    stopped(tick);
    return u"stop by barrier "_s + runnerText(m_runner);
}

// Line changes that must do nothing: a bounce inside the start's lock, a stop seen before the start
// (two barriers), a barrier that is not armed.
QString HeadlessRace::barrierNoise()
{
    // The stop-before-start case fires only with two barriers, on half the calls, and only when
    // the stop port's lock from its last pulse is over. Otherwise the call falls through to a
    // start bounce.
    if (m_state == ClockState::Running) {
        if (m_barriers == Barriers::Two && oneIn(2)) {
            // A tick 1 to 50 before the start, so it lies in the past of the running clock.
            const std::uint32_t early = m_startTick - 1 - m_random.bounded(50u);
            if (tickDifference(early, m_lastPulse[1]) >= LightBarriers::LockPeriod) {
                arm(LightBarriers::StopBarrier);
                pulse(StopPort, early);
                return u"stop barrier before the start"_s;
            }
        }
        // A pulse 0 to 99 ticks after the start, which is meant to land in the start's lock.
        const std::uint32_t bounce = m_startTick + m_random.bounded(100u);
        pulse(StartPort, bounce);
        // The bounce is no trigger; the lock it would have set must not hold up the next real pulse.
        m_lastPulse[0] = m_startTick;
        return u"bounce of the start barrier"_s;
    }
    // The barrier is disarmed before the pulse, so a start now would show up as a wrong clock
    // state.
    if (m_session->barriers().isLedGreen(LightBarriers::StartBarrier))
        m_session->barriers().LedClick(LightBarriers::StartBarrier);
    pulse(StartPort, pulseTick(StartPort));
    return u"start barrier not armed"_s;
}

void HeadlessRace::stopped(std::uint32_t stopTick)
{
    m_state = ClockState::Stopped;
    // The run time is cut to whole hundredths: 12345 ticks become 12340 ms, as the protocol keeps
    // them.
    const RaceTime run = tickDifference(stopTick, m_startTick) / 10 * 10;
    m_model.recordRun(m_runner, run);
    expectStoppedRunRow();
}

// The row of the run just stopped, or one equal to it in every cell.
int HeadlessRace::expectStoppedRunRow()
{
    // Both sides are asked for the row of the run just stopped. An equal row is also accepted.
    const int row = m_session->stoppedRunRow();
    const int expected = m_model.stoppedRunRow();
    const bool same = row == expected || (row >= 0 && expected >= 0 && row < m_model.rows().size() &&
                                          m_model.rows()[row] == m_model.rows()[expected]);
    expect(same, u"stoppedRunRow() %1, expected %2"_s.arg(row).arg(expected));
    // A disagreement gives -1, so fallOfStoppedRun marks nothing.
    return same ? row : -1;
}

QString HeadlessRace::resetClock()
{
    expect(m_session->reset(), u"RESET refused"_s);
    m_state = ClockState::Ready;
    // RESET steps to the start list's next runner.
    if (m_listPosition >= 0 && m_listPosition + 1 < m_startList.size())
        m_runner = m_startList[++m_listPosition];
    return u"reset"_s;
}

// A start list loaded, or a step to one of its runners (or to none there).
QString HeadlessRace::startList()
{
    // The runners the harness expects loadStartList to give for each of the two files the
    // constructor writes.
    static const QList<RunnerEntry> Named{{u"5"_s, u"Hanna Gruber"_s, u"Huben"_s, u"50"_s},
                                          {u"7"_s, u"Toni"_s, u"Umhausen"_s, u"30"_s},
                                          {u"8"_s, u"Lena Müller"_s, u"Sölden"_s, u"44,5"_s}};
    static const QList<RunnerEntry> Plain{{u"31"_s, u"Beni"_s, u"Ötz"_s, u"41"_s},
                                          {u"32"_s, u"Carla"_s, u"Gries"_s, u"42,25"_s}};
    // A list is loaded when none is loaded yet, or one time in four.
    if (m_startList.isEmpty() || oneIn(4)) {
        const bool named = oneIn(2);
        const QString path = m_program.path(named ? u"startlist-named.txt"_s : u"startlist-plain.txt"_s);
        expect(m_session->loadStartList(path), u"the start list can't be loaded"_s);
        // The named file's header line renames the columns, and the model mirrors that.
        if (named)
            m_model.nameColumns({u"Nr."_s, u"Name"_s, u"Verein"_s, u"Vorgabe"_s});
        m_startList = named ? Named : Plain;
        m_listPosition = 0;
        m_runner = m_startList.first();
        return u"start list "_s + path;
    }
    // Indexes run from -1 to the size, so both ends step to no runner. In those cases the harness
    // keeps its runner.
    const int index = chance(static_cast<int>(m_startList.size()) + 2) - 1;
    m_session->stepTo(index);
    if (index >= 0 && index < m_startList.size()) {
        m_listPosition = index;
        m_runner = m_startList[index];
    }
    return u"step to runner %1 of the start list"_s.arg(index);
}

QString HeadlessRace::fallOfStoppedRun()
{
    const int row = expectStoppedRunRow();
    if (row < 0)
        return u"no stopped run to mark fallen"_s;
    m_session->markFallen(row);
    m_model.markFallen(row);
    return u"stopped run fallen, row %1"_s.arg(row);
}

QString HeadlessRace::protocolCommand()
{
    const int rows = static_cast<int>(m_model.rows().size());
    const int row = chance(rows);
    const bool running = m_state == ClockState::Running || m_state == ClockState::Countdown;
    const int roll = chance(100);
    if (roll < 36) {
        // The grid edits the runner's columns (number, name, club, handicap) only.
        const int column = oneIn(12) ? Zeit : Nr + chance(4);
        // One edit in five writes back the cell's own text, so unchanged edits get tested too.
        const QString text = oneIn(5) ? m_model.rows()[row][column] : EditTexts[chance(EditTexts.size())];
        const bool taken = m_session->protocol().table().setData(
            m_session->protocol().table().index(row, column), text, Qt::EditRole);
        expect(taken == (column != Zeit), u"setData() gave %1"_s.arg(taken));
        if (column != Zeit)
            m_model.editCell(row, column, text);
        return u"edit row %1 column %2 to \"%3\""_s.arg(row).arg(column).arg(text);
    }
    if (roll < 46) {
        const int column = chance(Count);
        const bool descending = oneIn(4);
        m_session->protocol().table().sortByHeader(column, descending);
        m_model.sortByHeading(column, descending);
        return u"heading %1%2"_s.arg(column).arg(descending ? u" descending"_s : QString());
    }
    if (roll < 52) {
        m_session->deleteRow(row);
        m_model.deleteRow(row);
        return u"delete row %1"_s.arg(row);
    }
    if (roll < 59) {
        m_session->markFallen(row);
        m_model.markFallen(row);
        return u"fall of row %1"_s.arg(row);
    }
    if (roll < 60)
        return protocolFile();
    if (roll < 61) {
        m_session->clearProtocol();
        m_model.clear();
        return u"clear"_s;
    }
    // Undo gets 22 of the 100 rolls and redo the remaining 17. Neither may do anything while the
    // clock runs or counts down.
    if (roll < 83) {
        const bool undone = m_session->undo();
        expect(undone == (!running && m_model.canUndo()), u"undo() gave %1"_s.arg(undone));
        if (undone)
            m_model.undo();
        return u"undo"_s;
    }
    const bool redone = m_session->redo();
    expect(redone == (!running && m_model.canRedo()), u"redo() gave %1"_s.arg(redone));
    if (redone)
        m_model.redo();
    return u"redo"_s;
}

// "Speichern unter" of the protocol, and "Protokoll öffnen" of a file saved before or of another race's.
QString HeadlessRace::protocolFile()
{
    // One time in three the protocol is saved under a new numbered name. Otherwise one of the
    // saved files, or the other race's protocol, is opened.
    if (oneIn(3)) {
        const QString path = m_program.path(u"protocol-%1.txt"_s.arg(m_savedFiles.size()));
        expect(m_session->saveProtocolText(path), u"the protocol can't be saved"_s);
        m_savedFiles.append(path);
        return u"save as "_s + path;
    }
    const QString path = m_savedFiles[chance(static_cast<int>(m_savedFiles.size()))];
    QFile file(path);
    expect(file.open(QIODevice::ReadOnly), u"the saved protocol can't be read"_s);
    // The model reads the file on its own, before the session opens it, so both take the same
    // rows.
    const ProtocolModel::Rows rows = ReadProtocolText(file);
    expect(m_session->openProtocolFile(path), u"the protocol can't be opened"_s);
    m_model.openRows(rows);
    return u"open "_s + path;
}

QString HeadlessRace::settings()
{
    // Zero is listed twice, so half the choices switch the countdown off.
    static const int Countdowns[] = {0, 0, 3, 10};
    CfgSettings chosen;
    chosen.countdownLength = Countdowns[chance(4)];
    // One time in five the run count flips: 1 becomes 2 and 2 becomes 1.
    chosen.runCount = oneIn(5) ? 3 - m_model.runCount() : m_model.runCount();
    const Barriers before = m_barriers;
    if (oneIn(2)) {
        // Ports are set only when the barriers are chosen anew. The second argument of
        // applySettings tells whether they changed.
        m_barriers = static_cast<Barriers>(chance(3));
        const int start = m_barriers == Barriers::None ? 0 : StartPort;
        const int stop = m_barriers == Barriers::Two ? StopPort : 0;
        chosen.ports = PortChoice{static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(stop)};
    }
    m_session->applySettings(chosen, m_barriers != before);
    m_countdown = chosen.countdownLength;
    const bool newRunCount = chosen.runCount != m_model.runCount();
    m_model.setRunCount(chosen.runCount);
    // The window asks for a new protocol when the run count changes; the operator says yes.
    if (newRunCount) {
        // The protocol is cleared after the new run count is applied, as the window does once the
        // operator agrees.
        m_session->clearProtocol();
        m_model.clear();
    }
    return u"settings: countdown %1, %2 runs, barriers %3"_s.arg(chosen.countdownLength)
        .arg(chosen.runCount)
        .arg(static_cast<int>(m_barriers));
}
