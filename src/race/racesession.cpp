/*
 * Runs one race day's session: the clock, the light barriers, the protocol, the timing tape and
 * the backup file, wired together in the constructor. Clock commands go through command(), which
 * records who gave them. Each clock state change reaches onClockState, which writes its tape lines
 * and, inside a command, holds the clockChanged signal until the command's work, such as recording
 * a stopped run, is done. begin() restores the protocol from the backup and the latest tape; end()
 * writes the last tape line and backup and closes the ports. A replay session has neither tape nor
 * backup, so tape(), saveBackup() and tell() do nothing there.
 */
#include "racesession.h"

#include "platform/bootid.h"
#include "platform/lineport.h"
#include "protocol/protocolhistory.h"
#include "settings/racesettings.h"
#include "storage/backupfile.h"
#include "storage/openrun.h"
#include "storage/protocolfile.h"
#include "storage/racedaytapes.h"
#include "storage/timingtape.h"
#include "tapereplay.h"

#include <QFileInfo>

namespace {

// The source field of tape lines: a key, the countdown starting the run itself, the program, and,
// as line()'s default, a protocol change.
const QString ByKey = QStringLiteral("Taste");
const QString ByCountdown = QStringLiteral("Countdown");
const QString ByProgram = QStringLiteral("Programm");
const QString ByProtocol = QStringLiteral("Protokoll");

// A replay reads no ticks and opens no ports.
class NoTicks final : public TickSource
{
public:
    std::uint32_t now() const override { return 0; }
};

// Probing reports 0 and every open fails with an error text and no port.
class NoLinePorts final : public LinePorts
{
public:
    std::uint32_t probe() override { return 0; }
    std::unique_ptr<LinePort> open(int, QString& error) override
    {
        error = QStringLiteral("none");
        return nullptr;
    }
    QString device(int) const override { return {}; }
};

} // namespace

RaceSession::RaceSession(const Environment& environment, QObject* parent)
    : RaceSession(environment, Records::Kept, parent)
{
}

// Members are built in declaration order, so m_protocol exists before the history that takes its
// table, and m_clock before the barriers built on it.
RaceSession::RaceSession(const Environment& environment, Records records, QObject* parent)
    : QObject(parent)
    , m_ticks(environment.ticks)
    , m_now(environment.now)
    , m_files(environment.files)
    , m_bootIdFile(environment.bootIdFile)
    , m_clock(environment.ticks)
    , m_barriers(m_clock)
    , m_barrierPorts(std::make_unique<BarrierPorts>(environment.ports, m_barriers))
    , m_history(std::make_unique<ProtocolHistory>(m_protocol.table()))
{
    // Only a session that keeps records gets a backup and a tape. The tape's folder is read from
    // the backup's path whenever the tape asks for it, so it follows a backup that moved.
    if (records == Records::Kept) {
        m_backup = std::make_unique<BackupFile>(m_files.backupBesideProgram(), m_files.backupInUserData());
        // A new race day's tape starts beside the backup.
        m_tape = std::make_unique<TimingTape>([this] { return QFileInfo(m_backup->path()).absolutePath(); },
                                              m_now);
        m_tape->setFallbackFolder(m_files.userDataDir);
        m_tape->setCheckpoint([this] { return checkpoint(); });
    }
    // Barrier commands carry the tick the barrier saw; cell edits in the table are routed through
    // editCell.
    connect(&m_clock, &RaceClock::stateChanged, this, &RaceSession::onClockState);
    connect(&m_barriers, &LightBarriers::startCommand, this, [this](std::uint32_t tick) { start(tick); });
    connect(&m_barriers, &LightBarriers::stopCommand, this, [this](std::uint32_t tick) { stop(tick); });
    connect(&m_protocol.table(), &ProtocolTable::reordered, this, &RaceSession::onSorted);
    m_protocol.table().setEditor(
        [this](int row, int column, const QString& text) { editCell(row, column, text); });
}

// The static ticks and ports outlive every replay session, which holds them by reference; files
// and boot id file stay empty.
std::unique_ptr<RaceSession> RaceSession::forReplay(int runCount)
{
    static const NoTicks ticks;
    static NoLinePorts ports;
    std::unique_ptr<RaceSession> session(new RaceSession({ticks, ports, {}, {}}, Records::None, nullptr));
    session->m_protocol.setRunCount(runCount);
    return session;
}

// The table's editor calls back into this session; clearing it leaves the table no callback into a
// session being destroyed.
RaceSession::~RaceSession()
{
    m_protocol.table().setEditor({});
}

QString RaceSession::backupPath() const
{
    return m_backup ? m_backup->path() : QString();
}

QString RaceSession::tapePath() const
{
    return m_tape ? m_tape->path() : QString();
}

// Settings first, so the countdown length and run count are in force before the backup's rows are
// taken and ranked.
void RaceSession::begin(const RaceSettings& settings)
{
    m_clock.setCountdownLength(settings.timer);
    m_protocol.setRunCount(settings.lauf);
    m_clock.armCountdown();
    m_barrierPorts->probe();
    m_barriers.setPortNumber(LightBarriers::StartBarrier, settings.port1);
    m_barriers.setPortNumber(LightBarriers::StopBarrier, settings.port2);
    m_barriers.setAlg(settings.alg);
    m_barrierPorts->openConfigured();

    m_bootId = ReadBootId(m_bootIdFile);
    // The backup's place is decided first: a new race day's tape starts beside it.
    m_backup->removeLeftovers();
    const QString path = m_backup->takeNewest();
    BackupRead backup = path.isEmpty() ? BackupRead{} : readBackup(path);
    // The restart is judged by comparing the latest tape with the backup's row lines, before
    // anything new is written to the tape.
    const QString latestTape = RaceDayTapes::latest(tapeFolders(), m_bootId);
    // The backup's rows as the file holds them: read back and ranked they may differ (another run
    // count, rows without a place left out).
    const TapeReplay::Restart restart =
        latestTape.isEmpty() ? TapeReplay::Restart{} : TapeReplay::atRestart(latestTape, backup.rowLines());
    // A race day whose last program run broke off goes on on its tape, whatever the date is now.
    if (restart.brokenOff)
        m_tape->continueOn(latestTape);

    // Written after continueOn, so a broken-off day's start line lands on that day's tape.
    tape(line(QStringLiteral("PROGRAMMSTART"),
              {m_bootId, QStringLiteral("Lauf=%1").arg(m_protocol.runCount())}, ByProgram));
    if (!path.isEmpty()) {
        if (backup.readable)
            takeRows(std::move(backup.rows), line(QStringLiteral("SICHERUNG-GELESEN"), {path}, ByProgram));
        else
            tell(QStringLiteral("Die Sicherungsdatei kann nicht gelesen werden: ") + path, true);
    }
    // Rows only the tape held go on top of the backup's rows; recoverFromTape saves the backup
    // with them at once.
    if (restart.lost)
        recoverFromTape(latestTape, restart.lost->rows, restart.lost->told);
    if (restart.openRun) {
        m_openRun = std::make_unique<OpenRun>(*restart.openRun);
        // Until the operator answers, this tape alone tells of the run.
        tape(m_openRun->carried(ByProgram));
    }
    // Reading the backup restores the protocol; it is no change of the operator's, and undo goes back to it.
    m_protocol.table().markUnchanged();
    // Marked unchanged and cleared after every take, so undo cannot go back past the state begin()
    // restored.
    m_history->clear();
}

QStringList RaceSession::tapeFolders() const
{
    // When the user data folder is the program's own, it is searched once.
    QStringList folders{QFileInfo(m_files.backupBesideProgram()).absolutePath(), m_files.userDataDir};
    folders.removeDuplicates();
    return folders;
}

// Written as STAND with boot id, run count and row count, then one PROTOKOLL-ZEILE per row, then
// the headings of the columns Nr through Vorgabezeit; a running clock adds the open run's lines.
QList<TapeLine> RaceSession::checkpoint() const
{
    const ProtocolTable& table = m_protocol.table();
    QList<TapeLine> lines{line(
        QStringLiteral("STAND"),
        {m_bootId, QStringLiteral("Lauf=%1").arg(m_protocol.runCount()), QString::number(table.rowCount())},
        ByProgram)};
    for (const ProtocolTable::Row& cells : table.rows())
        lines += line(QStringLiteral("PROTOKOLL-ZEILE"), QStringList(cells.begin(), cells.end()));
    QStringList headings;
    for (int column = ProtocolColumn::Nr; column <= ProtocolColumn::Vorgabezeit; ++column)
        headings += table.headerText(column);
    lines += line(QStringLiteral("SPALTENKOEPFE"), headings, ByProgram);
    if (m_clock.state() == ClockState::Running) {
        const TapeLine start{QStringLiteral("START"), ByProgram, m_clock.StartTick(), m_tapedRunner};
        lines += OpenRun{{m_runSince, start}, m_bootId, m_runSince, m_tapedRunner}.carried(ByProgram);
    }
    return lines;
}

// Nothing when there is no backup or a read is still pending. It reads newest(); begin() then
// takes takeNewest(), and readBackup drops the early read if the paths differ.
void RaceSession::readBackupAhead()
{
    if (!m_backup || m_backupAhead.valid())
        return;
    if (const QString path = m_backup->newest(); !path.isEmpty())
        m_backupAhead = std::async(std::launch::async, &BackupRead::of, path);
}

BackupRead RaceSession::readBackup(const QString& path)
{
    if (m_backupAhead.valid()) {
        // get() waits for the other thread and consumes the future, so a later call reads anew.
        BackupRead ahead = m_backupAhead.get();
        if (ahead.path == path)
            return ahead;
    }
    return BackupRead::of(path);
}

void RaceSession::recoverFromTape(const QString& tapePath, const QList<ProtocolTable::Row>& rows,
                                  const QStringList& told)
{
    takeRows(rows, line(QStringLiteral("ZEITBAND-NACHGETRAGEN"), {tapePath}, ByProgram));
    saveBackup();
    tell(QStringLiteral("Das Programm endete, bevor die Sicherungsdatei alles enthielt. Aus dem Zeitband "
                        "nachgetragen:\n\n") +
             told.join(u'\n'),
         false);
}

// The session's ports, algorithm, countdown and run count override the window's values; every
// other field is kept.
RaceSettings RaceSession::settingsNow(RaceSettings windowSettings) const
{
    windowSettings.port1 = m_barriers.portNumber(LightBarriers::StartBarrier);
    windowSettings.port2 = m_barriers.portNumber(LightBarriers::StopBarrier);
    windowSettings.alg = m_barriers.alg();
    windowSettings.timer = m_clock.countdownLength();
    windowSettings.lauf = m_protocol.runCount();
    return windowSettings;
}

// On another or unknown boot the run is abandoned at once and only the message is filled; on the
// same boot only the question is, and m_openRun stays until resumeOpenRun answers.
std::optional<RaceSession::OpenRunOffer> RaceSession::openRunOffer()
{
    const OpenRun* run = m_openRun.get();
    if (!run)
        return std::nullopt;
    // value() gives an empty string for a field the tape lacked, so a short list still builds the
    // text.
    const QStringList& fields = run->runner; // start number, name, club, handicap
    const QString since = run->since.time().toString(u"HH:mm:ss");
    const QString named = QStringLiteral("Der Lauf von %1 (Nr. %2) ").arg(fields.value(1), fields.value(0));
    // After a reboot the tick counts from another start: the run's time is lost to the clock.
    if (run->bootId.isEmpty() || run->bootId != m_bootId) {
        const OpenRunOffer lost{{},
                                named +
                                    QStringLiteral("lief seit %1. Der Rechner wurde seither neu gestartet; "
                                                   "der Lauf kann nicht fortgesetzt werden.")
                                        .arg(since)};
        resumeOpenRun(false);
        return lost;
    }
    return OpenRunOffer{named + QStringLiteral("läuft seit %1. Fortsetzen?").arg(since), {}};
}

void RaceSession::resumeOpenRun(bool goOn)
{
    // Moved out, so a second answer finds no run and does nothing.
    const std::unique_ptr<OpenRun> run = std::move(m_openRun);
    if (!run)
        return;
    const QStringList& fields = run->runner;
    if (!goOn) {
        tape(TapeLine{QStringLiteral("LAUF-ABGEBROCHEN"), ByProgram, run->start.line.tick, fields});
        return;
    }
    setRunner({fields.value(0), fields.value(1), fields.value(2), fields.value(3)});
    // Set only around the command: the START reached inside it keeps the run's first start time
    // rather than now.
    m_resumedSince = run->since;
    command(QStringLiteral("Fortsetzung"), false, [&] { return m_clock.start(run->start.line.tick); });
    m_resumedSince.reset();
    m_barriers.armForResumedRun();
}

void RaceSession::end()
{
    tape(line(QStringLiteral("PROGRAMMENDE"), {}, ByProgram));
    const QString before = m_backup->path();
    const BackupFile::Saved saved = m_backup->save(m_protocol.table());
    // A failed save tells where the runs still are: on the tape, unless the tape has failed too.
    if (saved == BackupFile::Saved::Failed)
        tell(QStringLiteral("Die Sicherungsdatei kann beim Beenden nicht geschrieben werden: ") +
                 m_backup->path() +
                 (m_tapeFailureShown
                      ? QStringLiteral("\n\nDie Läufe sind nirgends gesichert.")
                      : QStringLiteral("\n\nDie Läufe dieses Tages stehen im Zeitband:\n") + m_tape->path()),
             true);
    else if (saved == BackupFile::Saved::MovedToUserData)
        tell(QStringLiteral("Die Sicherungsdatei kann nicht geschrieben werden:\n") + before +
                 QStringLiteral("\n\nDie Ergebnisse werden ab jetzt hier gesichert:\n") + m_backup->path(),
             false);
    m_barrierPorts->close(LightBarriers::StartBarrier);
    m_barrierPorts->close(LightBarriers::StopBarrier);
}

void RaceSession::setRunner(const RunnerEntry& runner)
{
    // The fields may hold what the operator typed since the last command.
    if (m_runnerSource)
        m_runner = m_runnerSource();
    const bool same = runner.startNumber == m_runner.startNumber && runner.name == m_runner.name &&
                      runner.club == m_runner.club && runner.handicap == m_runner.handicap;
    m_runner = runner;
    if (!same)
        Q_EMIT runnerChanged();
    tapeRunnerOnCourse();
}

void RaceSession::tapeRunnerOnCourse()
{
    // The runner typed while the run is on is the run's: a crash before STOPP leaves him on the tape.
    const ClockState state = m_clock.state();
    // Only during a countdown or a run, and only when the runner differs from the one already
    // taped.
    if ((state != ClockState::Running && state != ClockState::Countdown) || runnerFields() == m_tapedRunner)
        return;
    m_tapedRunner = runnerFields();
    tape(line(QStringLiteral("LAEUFER"), m_tapedRunner, ByKey));
}

void RaceSession::takeRunnerFromRow(int row)
{
    if (row < 0 || row >= m_protocol.table().rowCount())
        return;
    const ProtocolTable::Row& cells = m_protocol.table().row(row);
    using namespace ProtocolColumn;
    // Columns Nr, Laeufer, Ort and Vorgabezeit become start number, name, club and handicap.
    setRunner({cells[Nr], cells[Laeufer], cells[Ort], cells[Vorgabezeit]});
}

// While run() works, onClockState holds the last clock state; it is emitted only after the flags
// are cleared. Example: stop() stops the clock (Stopped held), records the run, then
// clockChanged(Stopped) follows, so observers already see the recorded row.
bool RaceSession::command(QString source, bool byBarrier, const std::function<bool()>& run)
{
    if (m_runnerSource)
        m_runner = m_runnerSource();
    m_commandSource = std::move(source);
    m_byBarrier = byBarrier;
    m_inCommand = true;
    const bool done = run();
    m_inCommand = false;
    m_commandSource.clear();
    m_byBarrier = false;
    if (const std::optional<ClockState> state = std::exchange(m_heldClockState, std::nullopt))
        Q_EMIT clockChanged(*state);
    return done;
}

bool RaceSession::timer()
{
    return command(ByKey, false, [this] { return m_clock.timer(); });
}

bool RaceSession::start(std::optional<std::uint32_t> tick)
{
    // A barrier's source is its port, e.g. "COM3" for port 3; a call without a tick counts as the
    // key.
    return command(tick ? QStringLiteral("COM%1").arg(m_barriers.portNumber(LightBarriers::StartBarrier))
                        : ByKey,
                   tick.has_value(), [&] { return m_clock.start(tick); });
}

bool RaceSession::stop(std::optional<std::uint32_t> tick)
{
    // With one barrier, its port both starts and stops.
    const int barrier = m_barriers.twoBarriers() ? LightBarriers::StopBarrier : LightBarriers::StartBarrier;
    const QString source = tick ? QStringLiteral("COM%1").arg(m_barriers.portNumber(barrier)) : ByKey;
    return command(source, tick.has_value(), [&] {
        if (!m_clock.stop(tick))
            return false;
        // Recorded only when the clock accepted the stop, with the runner read as the command
        // began.
        recordRun(m_runner, m_clock.runTime());
        return true;
    });
}

bool RaceSession::reset()
{
    return command(ByKey, false, [this] {
        if (!m_clock.reset())
            return false;
        // After a reset the start list moves on to its next runner, if it has one.
        if (m_startList.canStepForward())
            stepTo(m_startList.position() + 1);
        return true;
    });
}

void RaceSession::onClockState(ClockState state)
{
    QList<TapeLine> lines;
    QString source = m_commandSource.isEmpty() ? ByCountdown : m_commandSource;
    // A barrier's own line comes first with the port as source and the tick it saw; the state line
    // then names the barrier as its source.
    if (m_byBarrier) {
        // A barrier only starts or stops, so any other state takes the stop tick.
        const std::uint32_t tick = state == ClockState::Running ? m_clock.StartTick() : m_clock.StopTick();
        lines += TapeLine{QStringLiteral("LICHTSCHRANKE"),
                          source,
                          tick,
                          {state == ClockState::Running ? QStringLiteral("START") : QStringLiteral("STOPP")}};
        source = QStringLiteral("Lichtschranke");
    }
    switch (state) {
    case ClockState::Countdown:
        m_tapedRunner = runnerFields(); // who is in the fields as the countdown begins
        lines += TapeLine{QStringLiteral("TIMER"), source, m_ticks.now(), {}};
        break;
    case ClockState::Running:
        // The countdown starts the run on its own: the runner is the one in the fields at that moment.
        if (!m_inCommand && m_runnerSource)
            m_runner = m_runnerSource();
        m_tapedRunner = runnerFields();
        // A resumed run keeps its first start time; a new one takes the wall clock now.
        m_runSince = m_resumedSince.value_or(m_now());
        lines += TapeLine{QStringLiteral("START"), source, m_clock.StartTick(), m_tapedRunner};
        break;
    case ClockState::Stopped:
        lines += TapeLine{QStringLiteral("STOPP"), source, m_clock.StopTick(),
                          QStringList{FormatRaceTime(m_clock.runTime())} + runnerFields()};
        break;
    case ClockState::Ready:
        lines += TapeLine{QStringLiteral("RESET"), source, m_ticks.now(), {}};
        break;
    }
    // All lines of one state change go to the tape in one write.
    tape(lines);
    if (m_inCommand)
        m_heldClockState = state;
    else
        Q_EMIT clockChanged(state);
}

QStringList RaceSession::runnerFields() const
{
    return {m_runner.startNumber, m_runner.name, m_runner.club, m_runner.handicap};
}

TapeLine RaceSession::line(const QString& event, QStringList data, const QString& source) const
{
    // The tick is taken as the line is built, not when it is written.
    return {event, source.isEmpty() ? ByProtocol : source, m_ticks.now(), std::move(data)};
}

void RaceSession::tape(const TapeLine& line)
{
    tape(QList<TapeLine>{line});
}

void RaceSession::tape(const QList<TapeLine>& lines)
{
    tape(lines.size(), [&](qsizetype at) -> TapeLineView { return lines[at]; });
}

void RaceSession::tape(qsizetype count, const TimingTape::LineAt& lineAt)
{
    if (!m_tape)
        return;
    const bool written = m_tape->write(count, lineAt);
    // A failure is told once; a successful write rearms the message, and end() reads the flag to
    // tell whether the runs are anywhere.
    if (!written && !m_tapeFailureShown)
        tell(QStringLiteral("Das Zeitband kann nicht geschrieben werden: ") + m_tape->path(), true);
    m_tapeFailureShown = !written;
}

void RaceSession::tapeRow(const QString& event, int row)
{
    if (row < 0 || row >= m_protocol.table().rowCount())
        return;
    const ProtocolTable::Row& cells = m_protocol.table().row(row);
    // The row goes on the tape numbered from 1, e.g. row 0 as "1", ahead of its cells.
    tape(line(event, QStringList{QString::number(row + 1)} + QStringList(cells.begin(), cells.end())));
}

void RaceSession::saveBackup()
{
    if (!m_backup)
        return;
    const QString before = m_backup->path();
    const BackupFile::Saved saved = m_backup->save(m_protocol.table());
    // A failed save is told once until a save succeeds; a move to the user data folder is told
    // every time it happens.
    if (saved == BackupFile::Saved::Failed && !m_backupFailureShown)
        tell(QStringLiteral("Die Sicherungsdatei kann nicht geschrieben werden: ") + m_backup->path(), true);
    if (saved == BackupFile::Saved::MovedToUserData)
        tell(QStringLiteral("Die Sicherungsdatei kann nicht geschrieben werden:\n") + before +
                 QStringLiteral("\n\nDie Ergebnisse werden ab jetzt hier gesichert:\n") + m_backup->path(),
             false);
    m_backupFailureShown = saved == BackupFile::Saved::Failed;
}

void RaceSession::tell(const QString& message, bool isError)
{
    // A session without a tape, as in a replay, emits no messages.
    if (!m_tape)
        return;
    if (isError)
        Q_EMIT failed(message);
    else
        Q_EMIT informed(message);
}
