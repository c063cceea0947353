// The main window's side of the timing tape: what the operator and the barriers do, and what the
// protocol becomes, written down before it shows.
#include "platform/bootid.h"
#include "protocol/protocoltable.h"
#include "settings/cfgsettings.h"
#include "startlist/startlistcommands.h"
#include "startlist/startnumberbox.h"
#include "storage/openrun.h"
#include "storage/protocolfilecommands.h"
#include "storage/timingtape.h"
#include "tformmain.h"
#include "timingarea.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

// Labels for the second field of each tape line, naming who caused the entry.
const QString ByKey = QStringLiteral("Taste");
const QString ByCountdown = QStringLiteral("Countdown");
const QString ByProgram = QStringLiteral("Programm");
const QString ByProtocol = QStringLiteral("Protokoll");

// Copies one protocol row's cells into the data list of a tape line.
QStringList rowCells(const ProtocolTable& table, int row)
{
    const ProtocolTable::Row& cells = table.row(row);
    return {cells.begin(), cells.end()};
}

} // namespace

// The tape's folder is asked for on each use through the lambda, so it follows the backup file's
// current folder, with the user data folder as fallback. The handlers below write the protocol's
// edits, clears, reads and loaded start lists. The boot id read at the end is kept for
// offerResume's comparison.
void TFormMain::connectTape(const QString& bootIdFile)
{
    m_tape = std::make_unique<TimingTape>(
        [this] { return QFileInfo(m_fileCommands->backupPath()).absolutePath(); });
    m_tape->setFallbackFolder(m_files.userDataDir);
    // Row numbers are written one-based and columns by header text, with the text before and after
    // the edit.
    connect(&m_protocol.table(), &ProtocolTable::cellEdited, this,
            [this](int row, int column, const QString& before, const QString& after) {
                tape({QStringLiteral("ZELLE"),
                      ByProtocol,
                      m_ticks.now(),
                      {QString::number(row + 1), m_protocol.table().headerText(column), before, after}});
            });
    // Written before the clear, so the tape keeps the whole protocol about to be lost: three rows
    // give one NEU line with count 3 and three NEU-ZEILE lines, all in one write.
    connect(m_fileCommands, &ProtocolFileCommands::aboutToClear, this, [this] {
        const ProtocolTable& table = m_protocol.table();
        QList<TapeLine> lines{
            {QStringLiteral("NEU"), ByKey, m_ticks.now(), {QString::number(table.rowCount())}}};
        for (int row = 0; row < table.rowCount(); ++row)
            lines += TapeLine{QStringLiteral("NEU-ZEILE"), ByProtocol, m_ticks.now(), rowCells(table, row)};
        tape(lines);
    });
    connect(m_fileCommands, &ProtocolFileCommands::protocolRead, this, [this](const QString& path, int rows) {
        tape({QStringLiteral("PROTOKOLL-GEOEFFNET"),
              ByProtocol,
              m_ticks.now(),
              {path, QString::number(rows)}});
    });
    connect(m_startList, &StartListCommands::startListLoaded, this, [this](const QString& path, int runners) {
        tape({QStringLiteral("STARTLISTE"), ByKey, m_ticks.now(), {path, QString::number(runners)}});
    });
    m_bootId = ReadBootId(bootIdFile);
    tape({QStringLiteral("PROGRAMMSTART"), ByProgram, m_ticks.now(), {m_bootId}});
}

void TFormMain::tape(const TapeLine& line)
{
    tape(QList<TapeLine>{line});
}

// An error is shown only for the first failure in a row: the flag is set to the opposite of the
// result, so fail, fail, success, fail shows two messages.
void TFormMain::tape(const QList<TapeLine>& lines)
{
    const bool written = m_tape->write(lines);
    if (!written && !m_tapeFailureShown)
        m_dialogs->showError(QStringLiteral("Das Zeitband kann nicht geschrieben werden: ") + m_tape->path());
    m_tapeFailureShown = !written;
}

QStringList TFormMain::runnerFields() const
{
    const RunnerEntry entry = currentEntry();
    return {entry.startNumber, entry.name, entry.club, entry.handicap};
}

// m_commandSource is set by commandBy only while an operator or barrier command runs; when it is
// empty, the clock changed on its own, which is taken as the countdown.
void TFormMain::tapeClock(ClockState state)
{
    QList<TapeLine> lines;
    QString source = m_commandSource.isEmpty() ? ByCountdown : m_commandSource;
    // A barrier command first writes its own LICHTSCHRANKE line with the barrier's tick, and the
    // state line that follows names the barrier as its source.
    if (m_byBarrier) {
        // Running takes the start tick; every other state takes the stop tick.
        const std::uint32_t tick = state == ClockState::Running ? m_clock.StartTick() : m_clock.StopTick();
        lines += TapeLine{QStringLiteral("LICHTSCHRANKE"),
                          source,
                          tick,
                          {state == ClockState::Running ? QStringLiteral("START") : QStringLiteral("STOPP")}};
        source = QStringLiteral("Lichtschranke");
    }
    switch (state) {
    case ClockState::Countdown:
        lines += TapeLine{QStringLiteral("TIMER"), source, m_ticks.now(), {}};
        break;
    case ClockState::Running:
        lines += TapeLine{QStringLiteral("START"), source, m_clock.StartTick(), runnerFields()};
        break;
    case ClockState::Stopped:
        // The stop line carries the formatted run time ahead of the runner's start number, name,
        // club and handicap.
        lines += TapeLine{QStringLiteral("STOPP"), source, m_clock.StopTick(),
                          QStringList{FormatRaceTime(m_clock.runTime())} + runnerFields()};
        break;
    case ClockState::Ready:
        lines += TapeLine{QStringLiteral("RESET"), source, m_ticks.now(), {}};
        break;
    }
    tape(lines);
}

// A row outside the table, such as -1 when no row is current, writes nothing; otherwise the data
// is the one-based row number followed by the row's cells.
void TFormMain::tapeRow(const QString& event, int row)
{
    if (row >= 0 && row < m_protocol.table().rowCount())
        tape({event, ByProtocol, m_ticks.now(),
              QStringList{QString::number(row + 1)} + rowCells(m_protocol.table(), row)});
}

void TFormMain::tapeSettings(const CfgSettings& chosen)
{
    QStringList data{QStringLiteral("Timer=%1").arg(chosen.countdownLength),
                     QStringLiteral("Lauf=%1").arg(chosen.runCount),
                     QStringLiteral("Monitor=%1").arg(chosen.displayMonitor)};
    // Ports and the algorithm are written only when the dialog's choice holds ports.
    if (chosen.ports)
        data << QStringLiteral("Port1=%1").arg(int(chosen.ports->startPort))
             << QStringLiteral("Port2=%1").arg(int(chosen.ports->stopPort))
             << QStringLiteral("Alg=%1").arg(chosen.alg);
    tape({QStringLiteral("EINSTELLUNGEN"), ByKey, m_ticks.now(), data});
}

// The source holds for the length of one command: the returned guard clears it and the barrier
// flag when the caller's scope ends, so later clock changes fall back to the countdown source.
QScopeGuard<std::function<void()>> TFormMain::commandBy(std::optional<std::uint32_t> barrierTick, int tag)
{
    m_byBarrier = barrierTick.has_value();
    // With one barrier, its port both starts and stops.
    const int port = m_barriers.portNumber(m_barriers.twoBarriers() ? tag : LightBarriers::StartBarrier);
    m_commandSource = m_byBarrier ? QStringLiteral("COM%1").arg(port) : ByKey;
    return QScopeGuard<std::function<void()>>([this] {
        m_commandSource.clear();
        m_byBarrier = false;
    });
}

// The tape is read back from its file, and a run that was started but never ended is offered to go
// on; each refused or impossible resume writes LAUF-ABGEBROCHEN.
void TFormMain::offerResume()
{
    const std::optional<OpenRun> run = OpenRun::find(TimingTape::read(m_tape->path()));
    if (!run)
        return;
    const QStringList& fields = run->start.line.data; // start number, name, club, handicap
    const QString since = run->start.written.time().toString(u"HH:mm:ss");
    // QStringList::value gives an empty string for a missing field, so a short start line still
    // builds the message.
    const QString named = QStringLiteral("Der Lauf von %1 (Nr. %2) ").arg(fields.value(1), fields.value(0));
    // The abandoned line keeps the run's original start tick and runner fields.
    const TapeLine abandoned{QStringLiteral("LAUF-ABGEBROCHEN"), ByProgram, run->start.line.tick, fields};
    // After a reboot the tick counts from another start: the run's time is lost to the clock.
    if (run->bootId.isEmpty() || run->bootId != m_bootId) {
        m_dialogs->showInformation(named +
                                   QStringLiteral("lief seit %1. Der Rechner wurde seither neu gestartet; "
                                                  "der Lauf kann nicht fortgesetzt werden.")
                                       .arg(since));
        tape(abandoned);
        return;
    }
    if (!m_dialogs->askYesNo(named + QStringLiteral("läuft seit %1. Fortsetzen?").arg(since))) {
        tape(abandoned);
        return;
    }
    // The runner's fields are put back before the clock starts again.
    m_timing->cbStartN->setStartNumber(fields.value(0));
    m_timing->eName->setText(fields.value(1));
    m_timing->eVerein->setText(fields.value(2));
    m_timing->eZeit->setText(fields.value(3));
    // Lines written during the restart name "Fortsetzung" as their source; clearing it afterwards
    // hands later changes back to the countdown default.
    m_commandSource = QStringLiteral("Fortsetzung");
    // Starting from the original tick, on the same boot, counts the time that passed before the
    // program ended into the run.
    m_clock.start(run->start.line.tick);
    m_barriers.armForResumedRun();
    m_commandSource.clear();
}
