#include "headlessrace.h"

#include "platform/lineport.h"
#include "settings/cfgsettings.h"
#include "settings/racesettings.h"
#include "storage/protocolfile.h"
#include "timing/ticksource.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

constexpr int StartPort = 3;
constexpr int StopPort = 4;
// The tick counter wraps during the race.
constexpr std::uint32_t FirstTick = 0xFFFFFFFFu - 900000u;

const QList<RunnerEntry> Runners{
    {u"1"_s, u"Anna Huber"_s, u"Sölden"_s, u"45"_s},   {u"2"_s, u"Jörg Müßig"_s, u"Längenfeld"_s, u"60,5"_s},
    {u"3"_s, u"Zoë Brandstätter"_s, u"Ötz"_s, u"0"_s}, {u"4"_s, u"Sepp"_s, u"Ötz"_s, u"90,125"_s},
    {u"7"_s, u"Toni"_s, u"Umhausen"_s, u"30,00"_s},    {u"7"_s, u"Toni der Zweite"_s, u"Umhausen"_s, u"31"_s},
    {u"12"_s, u"Marie-Luise"_s, QString(), u"-3"_s},   {u"13"_s, u"Łukasz"_s, u"Kraków"_s, u"1,234"_s},
    {QString(), u"Gast"_s, u"Gries"_s, u"45"_s},       {u"20"_s, u"Ohne Vorgabe"_s, u"Huben"_s, QString()},
};

// Pasted TABs, line ends and backslashes go on the tape escaped; the backup has blanks for them.
const QStringList EditTexts{u"1"_s,          u"7"_s,    u"99"_s,          QString(),
                            u"Anna Huber"_s, u"Ötzi"_s, u"Weiß-Blau"_s,   u"O'Brien"_s,
                            u"Gries"_s,      u"x"_s,    u"Tab\tpasted"_s, u"C:\\Ort\r\n"_s};

QString stateName(ClockState state)
{
    switch (state) {
    case ClockState::Ready:
        return u"Ready"_s;
    case ClockState::Countdown:
        return u"Countdown"_s;
    case ClockState::Running:
        return u"Running"_s;
    case ClockState::Stopped:
        return u"Stopped"_s;
    }
    return u"?"_s;
}

QString rowText(const ProtocolTable::Row& row)
{
    return QStringList(row.begin(), row.end()).join(u'|');
}

QString runnerText(const RunnerEntry& runner)
{
    return runner.startNumber + u'/' + runner.name + u'/' + runner.handicap;
}

} // namespace

HeadlessRace::HeadlessRace(quint32 seed)
    : m_ticks(FirstTick)
    , m_random(seed)
{
    m_lastPulse[0] = m_lastPulse[1] = FirstTick - 1000;
    m_ports.present = {StartPort, StopPort};
    // Another race's protocol, as a spreadsheet saves it: semicolons, Windows-1252.
    const QString other = m_program.path(u"other-race.csv"_s);
    QFile file(other);
    if (file.open(QIODevice::WriteOnly))
        file.write("Platz;Nr.;L\xe4ufer;Ort;Vorgabezeit;Lauf1;Lauf2;Zeit;Differenz\r\n"
                   "1.;7;Toni;Umhausen;30,00;15,00;-;-;-\r\n"
                   "2.;4;Sepp;\xd6tz;45,00;44,00;46,00;1.30,00;45,00\r\n");
    m_savedFiles.append(other);
    // Start lists: one with a header line naming the columns anew, one without.
    const QList<QPair<QString, QByteArray>> lists{
        {u"startlist-named.txt"_s,
         "Nr.\tName\tVerein\tVorgabe\n5\tHanna Gruber\tHuben\t50\n7\tToni\tUmhausen\t30\n\n"
         "8\tLena M\xc3\xbcller\tS\xc3\xb6lden\t44,5\n"},
        {u"startlist-plain.txt"_s, "31\tBeni\t\xc3\x96tz\t41\n32\tCarla\tGries\t42,25\n"}};
    for (const auto& [name, bytes] : lists) {
        QFile list(m_program.path(name));
        if (list.open(QIODevice::WriteOnly))
            list.write(bytes);
    }
    writeBootId(u"boot-1"_s);
    startSession();
}

HeadlessRace::~HeadlessRace() = default;

void HeadlessRace::startSession()
{
    m_session = std::make_unique<RaceSession>(
        RaceSession::Environment{m_ticks, m_ports, m_program.files(), m_program.path(u"boot_id"_s)});
    m_session->clock().setPause([](int) {});
    QObject::connect(m_session.get(), &RaceSession::failed,
                     [this](const QString& message) { m_problems.append(u"failed: "_s + message); });
    QObject::connect(m_session.get(), &RaceSession::informed,
                     [this](const QString& message) { m_informed.append(message); });
    RaceSettings settings;
    settings.timer = m_countdown;
    settings.lauf = m_model.runCount();
    settings.port1 = m_barriers == Barriers::None ? 0 : StartPort;
    settings.port2 = m_barriers == Barriers::Two ? StopPort : 0;
    m_session->begin(settings);
}

void HeadlessRace::crashAndRestart(const QByteArray& backupLeft, RunLeft runLeft)
{
    const QString backupPath = m_session->backupPath();
    const bool lost = lostChanges(backupLeft);
    const bool running = m_state == ClockState::Running;
    m_session.reset();
    if (backupLeft.isEmpty()) {
        QFile::remove(backupPath);
    } else {
        QFile file(backupPath);
        expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(backupLeft) == backupLeft.size(),
               u"the backup can't be put back"_s);
    }
    if (runLeft == RunLeft::OtherBoot)
        writeBootId(u"boot-2"_s);
    startSession();
    // A new program: the clock is ready, the entry fields and the undo history empty.
    m_state = ClockState::Ready;
    m_runner = {};
    m_startList.clear();
    m_listPosition = -1;
    m_model.newProgram();
    // The protocol is the backup as read back (blanks for empty cells, in Windows-1252), unless the
    // tape had changes it lacked: then it is the protocol the tape gives.
    if (lost) {
        m_model.takeRows(m_model.rows());
    } else if (!backupLeft.isEmpty()) {
        m_backupRead = backupLeft;
        QBuffer buffer;
        buffer.setData(backupLeft);
        buffer.open(QIODevice::ReadOnly);
        m_model.takeRows(ReadProtocolText(buffer));
    }

    // A run left on: asked about on the same boot, abandoned on another.
    const std::optional<RaceSession::OpenRunOffer> offer = m_session->openRunOffer();
    expect(offer.has_value() == running, u"openRunOffer() %1"_s.arg(offer.has_value()));
    if (!offer || !running)
        return;
    const bool sameBoot = runLeft != RunLeft::OtherBoot;
    expect(offer->question.isEmpty() != sameBoot && offer->message.isEmpty() == sameBoot,
           u"the offer asks \"%1\", tells \"%2\""_s.arg(offer->question, offer->message));
    if (!sameBoot)
        return;
    m_session->resumeOpenRun(runLeft == RunLeft::GoOn);
    if (runLeft == RunLeft::GoOn) {
        // The run goes on from its start tick, for the runner it started with.
        m_state = ClockState::Running;
        m_runner = m_runnerAtStart;
    }
}

void HeadlessRace::writeBootId(const QString& id)
{
    QFile file(m_program.path(u"boot_id"_s));
    expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(id.toLatin1() + '\n') > 0,
           u"the boot id can't be written"_s);
}

bool HeadlessRace::lostChanges(const QByteArray& backupLeft) const
{
    // The header line tells no change of the protocol.
    const auto rows = [](const QByteArray& backup) { return backup.mid(backup.indexOf('\n') + 1); };
    return rows(backupLeft) != rows(backupFile());
}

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
    if (roll < 70)
        m_ticks.advance(m_random.bounded(2000u));
    else if (roll < 97)
        m_ticks.advance(2000u + m_random.bounded(28000u));
    else
        m_ticks.advance(30000u + m_random.bounded(170000u));
}

RunnerEntry HeadlessRace::someRunner()
{
    return Runners[chance(static_cast<int>(Runners.size()))];
}

void HeadlessRace::pulse(int port, std::uint32_t tick)
{
    FakeLinePort* line = m_ports.openPort(port);
    expect(line != nullptr, u"port %1 is not open"_s.arg(port));
    if (!line)
        return;
    line->change(0, tick);
    line->change(ModemLine::Dsr, tick);
    m_lastPulse[port == StartPort ? 0 : 1] = tick;
}

std::uint32_t HeadlessRace::pulseTick(int port)
{
    const std::uint32_t last = m_lastPulse[port == StartPort ? 0 : 1];
    const std::int32_t since = tickDifference(m_ticks.now(), last);
    if (since < LightBarriers::LockPeriod)
        m_ticks.advance(static_cast<std::uint32_t>(LightBarriers::LockPeriod - since));
    return m_ticks.now();
}

void HeadlessRace::arm(int tag)
{
    if (!m_session->barriers().isLedGreen(tag))
        m_session->barriers().LedClick(tag);
}

void HeadlessRace::expect(bool condition, const QString& what)
{
    if (!condition)
        m_problems.append(what);
}

QString HeadlessRace::startByKey()
{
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
    m_startTick = m_ticks.now();
    pulse(StartPort, m_startTick);
    started();
    return u"start by barrier"_s;
}

QString HeadlessRace::startByCountdown()
{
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
    m_runnerAtStart = m_runner;
}

QString HeadlessRace::stopByKey()
{
    const std::uint32_t tick = m_ticks.now();
    expect(m_session->stop(), u"STOPP by key refused"_s);
    stopped(tick);
    return u"stop by key "_s + runnerText(m_runner);
}

QString HeadlessRace::stopByBarrier()
{
    const bool two = m_barriers == Barriers::Two;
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
    if (m_state == ClockState::Running) {
        if (m_barriers == Barriers::Two && oneIn(2)) {
            const std::uint32_t early = m_startTick - 1 - m_random.bounded(50u);
            if (tickDifference(early, m_lastPulse[1]) >= LightBarriers::LockPeriod) {
                arm(LightBarriers::StopBarrier);
                pulse(StopPort, early);
                return u"stop barrier before the start"_s;
            }
        }
        const std::uint32_t bounce = m_startTick + m_random.bounded(100u);
        pulse(StartPort, bounce);
        // The bounce is no trigger; the lock it would have set must not hold up the next real pulse.
        m_lastPulse[0] = m_startTick;
        return u"bounce of the start barrier"_s;
    }
    if (m_session->barriers().isLedGreen(LightBarriers::StartBarrier))
        m_session->barriers().LedClick(LightBarriers::StartBarrier);
    pulse(StartPort, pulseTick(StartPort));
    return u"start barrier not armed"_s;
}

void HeadlessRace::stopped(std::uint32_t stopTick)
{
    m_state = ClockState::Stopped;
    const RaceTime run = tickDifference(stopTick, m_startTick) / 10 * 10;
    m_model.recordRun(m_runner, run);
    expectStoppedRunRow();
}

// The row of the run just stopped, or one equal to it in every cell.
int HeadlessRace::expectStoppedRunRow()
{
    const int row = m_session->stoppedRunRow();
    const int expected = m_model.stoppedRunRow();
    const bool same = row == expected || (row >= 0 && expected >= 0 && row < m_model.rows().size() &&
                                          m_model.rows()[row] == m_model.rows()[expected]);
    expect(same, u"stoppedRunRow() %1, expected %2"_s.arg(row).arg(expected));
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
    static const QList<RunnerEntry> Named{{u"5"_s, u"Hanna Gruber"_s, u"Huben"_s, u"50"_s},
                                          {u"7"_s, u"Toni"_s, u"Umhausen"_s, u"30"_s},
                                          {u"8"_s, u"Lena Müller"_s, u"Sölden"_s, u"44,5"_s}};
    static const QList<RunnerEntry> Plain{{u"31"_s, u"Beni"_s, u"Ötz"_s, u"41"_s},
                                          {u"32"_s, u"Carla"_s, u"Gries"_s, u"42,25"_s}};
    if (m_startList.isEmpty() || oneIn(4)) {
        const bool named = oneIn(2);
        const QString path = m_program.path(named ? u"startlist-named.txt"_s : u"startlist-plain.txt"_s);
        expect(m_session->loadStartList(path), u"the start list can't be loaded"_s);
        if (named)
            m_model.nameColumns({u"Nr."_s, u"Name"_s, u"Verein"_s, u"Vorgabe"_s});
        m_startList = named ? Named : Plain;
        m_listPosition = 0;
        m_runner = m_startList.first();
        return u"start list "_s + path;
    }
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
        // The grid edits the text columns only.
        const int column = oneIn(12) ? Zeit : Nr + chance(3);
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
    if (oneIn(3)) {
        const QString path = m_program.path(u"protocol-%1.txt"_s.arg(m_savedFiles.size()));
        expect(m_session->saveProtocolText(path), u"the protocol can't be saved"_s);
        m_savedFiles.append(path);
        return u"save as "_s + path;
    }
    const QString path = m_savedFiles[chance(static_cast<int>(m_savedFiles.size()))];
    QFile file(path);
    expect(file.open(QIODevice::ReadOnly), u"the saved protocol can't be read"_s);
    const ProtocolModel::Rows rows = ReadProtocolText(file);
    expect(m_session->openProtocolFile(path), u"the protocol can't be opened"_s);
    m_model.openRows(rows);
    return u"open "_s + path;
}

QString HeadlessRace::settings()
{
    static const int Countdowns[] = {0, 0, 3, 10};
    CfgSettings chosen;
    chosen.countdownLength = Countdowns[chance(4)];
    chosen.runCount = oneIn(5) ? 3 - m_model.runCount() : m_model.runCount();
    const Barriers before = m_barriers;
    if (oneIn(2)) {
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
        m_session->clearProtocol();
        m_model.clear();
    }
    return u"settings: countdown %1, %2 runs, barriers %3"_s.arg(chosen.countdownLength)
        .arg(chosen.runCount)
        .arg(static_cast<int>(m_barriers));
}

QString HeadlessRace::mismatch()
{
    QStringList found = m_problems;
    if (backupFile() != m_backupRead)
        m_backupRead.clear();
    const ClockState state = m_session->clock().state();
    if (state != m_state)
        found.append(u"clock %1, expected %2"_s.arg(stateName(state), stateName(m_state)));
    const ProtocolTable& table = m_session->protocol().table();
    for (int column = 0; column < Count; ++column) {
        if (table.headerText(column) != m_model.headings()[column])
            found.append(u"heading \"%1\", expected \"%2\""_s.arg(table.headerText(column),
                                                                  m_model.headings()[column]));
    }
    if (table.rows() != m_model.rows() || !found.isEmpty()) {
        found.append(u"protocol:"_s);
        for (const auto& row : table.rows())
            found.append(u"  "_s + rowText(row));
        found.append(u"expected:"_s);
        for (const auto& row : m_model.rows())
            found.append(u"  "_s + rowText(row));
    }
    const bool running = m_state == ClockState::Running || m_state == ClockState::Countdown;
    if (m_session->canUndo() != (!running && m_model.canUndo()) ||
        m_session->canRedo() != (!running && m_model.canRedo()))
        found.append(u"canUndo %1 canRedo %2"_s.arg(m_session->canUndo()).arg(m_session->canRedo()));
    // Before the first change there is nothing to back up.
    const bool noneYet = !QFile::exists(m_session->backupPath()) && m_model.rows() == ProtocolModel::Rows(1);
    if (!noneYet && m_backupRead.isEmpty() && backupFile() != modelBackup())
        found.append(u"the backup file differs from the protocol"_s);
    return found.join(u'\n');
}

QByteArray HeadlessRace::modelBackup() const
{
    ProtocolTable table;
    for (int column = 0; column < Count; ++column)
        table.setHeaderText(column, m_model.headings()[column]);
    table.setRows(m_model.rows());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteProtocolText(table, buffer);
    return buffer.data();
}

QByteArray HeadlessRace::backupFile() const
{
    QFile file(m_session->backupPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
