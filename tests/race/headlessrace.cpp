/*
 * Sets up the headless race and handles its crashes and checks. The constructor fills a temporary
 * program folder with another race's protocol and two start lists, writes a boot id, and starts a
 * RaceSession. That session is wired to the manual tick source, the fake ports and a wall clock
 * read from m_wallClock. crashAndRestart drops the session without an orderly end, puts back a
 * chosen backup, and can also kill the next start-up by cutting the timing tape; it then brings
 * the ProtocolModel and the harness's clock state, runner and start list to what the new session
 * must show. Checks go through expect into m_problems. mismatch gathers those problems and
 * compares clock state, headings, rows, undo and redo, and the backup file against the model.
 */
#include "headlessrace.h"

#include "settings/racesettings.h"
#include "storage/protocolfile.h"
#include "storage/timingtape.h"

#include <QBuffer>
#include <QFile>

using namespace Qt::StringLiterals;
using namespace ProtocolColumn;

namespace {

// The tick counter wraps during the race.
constexpr std::uint32_t FirstTick = 0xFFFFFFFFu - 900000u;

// Used only to name states in mismatch messages. "?" covers a value outside the four cases.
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

// Joins a row's cells with '|', so the session's rows and the expected rows can be read side by
// side in a report.
QString rowText(const ProtocolTable::Row& row)
{
    return QStringList(row.begin(), row.end()).join(u'|');
}

} // namespace

HeadlessRace::HeadlessRace(quint32 seed)
    : m_ticks(FirstTick)
    , m_random(seed)
{
    // Puts both ports' last pulse 1000 ticks before the start. pulseTick then holds back a first
    // pulse only if 1000 ticks are inside the lock period.
    m_lastPulse[0] = m_lastPulse[1] = FirstTick - 1000;
    // Both ports exist from the start, so the settings command can switch between no, one and two
    // barriers without opening anything new.
    m_ports.present = {StartPort, StopPort};
    // Another race's protocol, as a spreadsheet saves it: semicolons, Windows-1252.
    const QString other = m_program.path(u"other-race.csv"_s);
    QFile file(other);
    if (file.open(QIODevice::WriteOnly))
        file.write("Platz;Nr.;L\xe4ufer;Ort;Vorgabezeit;Lauf1;Lauf2;Zeit;Differenz\r\n"
                   "1.;7;Toni;Umhausen;30,00;15,00;-;-;-\r\n"
                   "2.;4;Sepp;\xd6tz;45,00;44,00;46,00;1.30,00;45,00\r\n");
    // Having this file in m_savedFiles means protocolFile always has at least one file to open. It
    // needs that, because it draws an index with chance(size).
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
    // The boot id must exist before the first session, because the session gets its path in the
    // Environment and the crash handling compares boots through it.
    writeBootId(u"boot-1"_s);
    startSession();
}

HeadlessRace::~HeadlessRace() = default;
void HeadlessRace::startSession()
{
    // The Environment shares the harness's tick source, ports and folder. The wall clock is a
    // lambda over m_wallClock, so later changes from setWallClock or advanceTicks are seen at
    // once.
    m_session = std::make_unique<RaceSession>(RaceSession::Environment{
        m_ticks, m_ports, m_program.files(), m_program.path(u"boot_id"_s), [this] { return m_wallClock; }});
    // The clock's pause hook is replaced by one that returns immediately.
    m_session->clock().setPause([](int) {});
    // Failures land in m_problems, so mismatch reports them with the other differences.
    QObject::connect(m_session.get(), &RaceSession::failed,
                     [this](const QString& message) { m_problems.append(u"failed: "_s + message); });
    QObject::connect(m_session.get(), &RaceSession::informed,
                     [this](const QString& message) { m_informed.append(message); });
    // The settings follow the harness's own state, so the session and the model start with the
    // same countdown, run count and ports.
    RaceSettings settings;
    settings.timer = m_countdown;
    settings.lauf = m_model.runCount();
    settings.port1 = m_barriers == Barriers::None ? 0 : StartPort;
    settings.port2 = m_barriers == Barriers::Two ? StopPort : 0;
    // Every second start reads its backup ahead, as the window does.
    if (++m_starts % 2 == 0)
        m_session->readBackupAhead();
    // begin comes after the connections, so messages sent while starting are caught.
    m_session->begin(settings);
}

void HeadlessRace::crashAndRestart(const QByteArray& backupLeft, RunLeft runLeft, bool startUpKilled)
{
    // The backup path and lostChanges need the live session, since backupFile reads through it.
    // That is why they are computed before the reset below.
    const QString backupPath = m_session->backupPath();
    const bool lost = lostChanges(backupLeft);
    const bool running = m_state == ClockState::Running;
    // The runner in the fields as the program died: typed during the run, he is the run's.
    const RunnerEntry runnerLeft = m_runner;
    // An empty backupLeft stands for no backup at all, so the file is removed instead of written
    // empty.
    const auto leaveBackup = [&] {
        if (backupLeft.isEmpty()) {
            QFile::remove(backupPath);
            return;
        }
        QFile file(backupPath);
        expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(backupLeft) == backupLeft.size(),
               u"the backup can't be put back"_s);
    };
    // Destroying the session without ending it is the crash. The backup is put back only after it,
    // so the next start finds exactly backupLeft.
    m_session.reset();
    leaveBackup();
    // A new boot id makes the run left on count as one from another boot, which is abandoned with
    // a message instead of a question.
    if (runLeft == RunLeft::OtherBoot)
        writeBootId(u"boot-2"_s);
    // The killed start-up is a full session start followed by a tape cut. The backup is put back
    // again because that start may have written its own.
    if (startUpKilled) {
        startSession();
        const QString tape = m_session->tapePath();
        m_session.reset();
        cutTapeAfterStartUp(tape);
        leaveBackup();
        // What it told was never seen.
        m_informed.clear();
    }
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
        // Remembering what was read lets mismatch skip the backup comparison until the session
        // writes the file anew.
        m_backupRead = backupLeft;
        QBuffer buffer;
        buffer.setData(backupLeft);
        buffer.open(QIODevice::ReadOnly);
        // ReadProtocolText parses the bytes the same way a start reads the backup, so blanks and
        // encoding come out as the session sees them.
        m_model.takeRows(ReadProtocolText(buffer));
    }

    // A run left on: asked about on the same boot, abandoned on another.
    const std::optional<RaceSession::OpenRunOffer> offer = m_session->openRunOffer();
    // An offer must come exactly when the clock was running at the crash.
    expect(offer.has_value() == running, u"openRunOffer() %1"_s.arg(offer.has_value()));
    if (!offer || !running)
        return;
    const bool sameBoot = runLeft != RunLeft::OtherBoot;
    // On the same boot the offer asks a question and gives no message; on another boot it is the
    // other way round.
    expect(offer->question.isEmpty() != sameBoot && offer->message.isEmpty() == sameBoot,
           u"the offer asks \"%1\", tells \"%2\""_s.arg(offer->question, offer->message));
    if (!sameBoot)
        return;
    // When the run is abandoned the harness stays Ready with empty fields. Only going on restores
    // Running and the runner.
    m_session->resumeOpenRun(runLeft == RunLeft::GoOn);
    if (runLeft == RunLeft::GoOn) {
        // The run goes on from its start tick, for the runner last typed.
        m_state = ClockState::Running;
        m_runner = runnerLeft;
    }
}

// The tape is cut right after the last SICHERUNG-GELESEN line and the rows that line counts. If
// there is no such line, it is cut after the last PROGRAMMSTART line.
void HeadlessRace::cutTapeAfterStartUp(const QString& path)
{
    QFile tape(path);
    expect(tape.open(QIODevice::ReadWrite), u"the tape can't be opened"_s);
    const QByteArray bytes = tape.readAll();
    const qsizetype start = TimingTape::lastLineOf(bytes, {u"SICHERUNG-GELESEN"_s}, bytes.size());
    qsizetype end = start;
    if (start >= 0) {
        const auto taking = TimingTape::parse(bytes.mid(start, bytes.indexOf('\n', start) - start));
        // The line and the rows it counts.
        for (int line = 0; taking && line <= taking->line.data.last().toInt(); ++line)
            end = bytes.indexOf('\n', end) + 1;
    } else {
        end = TimingTape::lastLineOf(bytes, {u"PROGRAMMSTART"_s}, bytes.size());
        end = bytes.indexOf('\n', end) + 1;
    }
    // A cut at offset 0 or a failed search counts as a failure, because end > 0 is required.
    expect(end > 0 && tape.resize(end), u"the tape can't be cut"_s);
}

void HeadlessRace::writeBootId(const QString& id)
{
    QFile file(m_program.path(u"boot_id"_s));
    // Truncate replaces the previous id, and the id is written as one Latin-1 line.
    expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(id.toLatin1() + '\n') > 0,
           u"the boot id can't be written"_s);
}

bool HeadlessRace::lostChanges(const QByteArray& backupLeft) const
{
    // The header line tells no change of the protocol.
    const auto rows = [](const QByteArray& backup) { return backup.mid(backup.indexOf('\n') + 1); };
    return rows(backupLeft) != rows(backupFile());
}

// Failed checks are recorded instead of stopping the test, so a whole series of steps runs and
// mismatch reports everything together.
void HeadlessRace::expect(bool condition, const QString& what)
{
    if (!condition)
        m_problems.append(what);
}

QString HeadlessRace::mismatch()
{
    QStringList found = m_problems;
    // Once the file on disk differs from the backup that was read, the session has written it
    // anew. From then on, the check further down compares the file with modelBackup.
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
    // Whenever anything differs, both tables are listed in full, so a report shows the context.
    if (table.rows() != m_model.rows() || !found.isEmpty()) {
        found.append(u"protocol:"_s);
        for (const auto& row : table.rows())
            found.append(u"  "_s + rowText(row));
        found.append(u"expected:"_s);
        for (const auto& row : m_model.rows())
            found.append(u"  "_s + rowText(row));
    }
    // While the clock runs or counts down the session offers neither undo nor redo. At other times
    // it must match the model.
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
    // The table is written with the same WriteProtocolText the session uses for its backup, so the
    // bytes can be compared directly with backupFile.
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
    // A missing file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
