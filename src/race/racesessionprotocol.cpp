// The race session's commands on the protocol, the start list and the settings.
#include "protocol/protocolhistory.h"
#include "racesession.h"
#include "settings/cfgsettings.h"
#include "storage/protocolfile.h"
#include "storage/timingtape.h"

#include <QFile>
#include <QLocale>

namespace {

const QString TakenRow = QStringLiteral("PROTOKOLL-ZEILE");
const QString NoRunners = QStringLiteral("Die Startliste enthält keine Läufer.");

QStringList cellList(const ProtocolTable::Row& cells)
{
    return {cells.begin(), cells.end()};
}

} // namespace

// Hands the selected row to the history before the rows change, and returns the history's number
// for that change. recordRun keeps the number so that stoppedRunRow can later tell whether
// anything else has changed since.
std::uint64_t RaceSession::changing()
{
    return m_history->changing(m_selectedRow());
}

// The backup is written before listeners hear of the change; selectRow is passed on to them
// unchanged.
void RaceSession::changed(int selectRow)
{
    saveBackup();
    Q_EMIT protocolChanged(selectRow);
}

void RaceSession::recordRun(const RunnerEntry& entry, RaceTime runTime)
{
    // Taken before RecordRun, so the number kept belongs to the change this run makes.
    const std::uint64_t change = changing();
    const RaceProtocol::Recorded recorded = m_protocol.RecordRun(entry, runTime);
    // Keeps the row's cells so that stoppedRunRow can find the row again by its content rather
    // than by its index.
    m_stoppedRun = StoppedRun{change, m_protocol.table().row(recorded.row)};
    tapeRow(QStringLiteral("ZEILE"), recorded.row);
    // When the run brought the handicap in a normalised form, the shown runner takes that form
    // too, so what is shown matches the protocol row.
    if (recorded.enteredHandicap) {
        RunnerEntry normalised = m_runner;
        normalised.handicap = *recorded.enteredHandicap;
        setRunner(normalised);
    }
    saveBackup();
    Q_EMIT rowRecorded(recorded.row);
    // A replaced second run is reported with its earlier time, which undo can bring back.
    if (recorded.replacedRun)
        Q_EMIT noticed(QStringLiteral("Lauf 2 von Nr. %1 ersetzt (vorher %2) – Strg+Z nimmt es zurück")
                           .arg(entry.startNumber, *recorded.replacedRun));
}

int RaceSession::stoppedRunRow() const
{
    // Gives -1 when no run was stopped or any change came after it, because then the kept cells
    // need not name the row the operator means.
    if (!m_stoppedRun || m_history->lastChange() != m_stoppedRun->change)
        return -1;
    // A heading click may have moved the row since.
    return m_protocol.table().findRow(m_stoppedRun->cells);
}

void RaceSession::markFallen(int row)
{
    // An index outside the table does nothing and writes nothing to the tape.
    if (row < 0 || row >= m_protocol.table().rowCount())
        return;
    // Taped before the change, because the replay checks that the taped cells equal the row at
    // that index before it marks the row fallen again.
    tapeRow(QStringLiteral("GESTUERZT"), row);
    // The change number is not needed here; the call only tells the history that a change follows.
    changing();
    m_protocol.markFallen(row);
    changed(-1);
    // A running clock is left alone; otherwise the next run's countdown is armed.
    if (m_clock.isRunning())
        return;
    m_clock.armCountdown();
    Q_EMIT clockChanged(m_clock.state());
}

void RaceSession::deleteRow(int row)
{
    if (row < 0 || row >= m_protocol.table().rowCount())
        return;
    tapeRow(QStringLiteral("ZEILE-ENTFERNT"), row);
    changing();
    m_protocol.deleteRow(row);
    changed(-1);
}

void RaceSession::editCell(int row, int column, const QString& text)
{
    ProtocolTable& table = m_protocol.table();
    // An index outside the table or the columns leaves everything untouched.
    if (row < 0 || row >= table.rowCount() || column < 0 || column >= ProtocolColumn::Count)
        return;
    const bool handicap = column == ProtocolColumn::Vorgabezeit;
    const QString before = table.cell(row, column);
    // Only a handicap that differs is normalised. Retyping an equal handicap returns without
    // taping, while other columns are taped and recorded even when the text is unchanged.
    const QString after = handicap && text != before ? NormaliseHandicap(text) : text;
    if (handicap && after == before)
        return;
    // The row is written 1-based, with the column's heading and both texts; the replay finds the
    // column again by that heading and the old text.
    tape(line(QStringLiteral("ZELLE"), {QString::number(row + 1), table.headerText(column), before, after}));
    if (!handicap) {
        table.editCell(row, column, after);
        // A plain cell goes to the history as a single cell edit with its old text, instead of
        // through changing.
        m_history->cellEdited(row, column, before, m_selectedRow());
        changed(-1);
        return;
    }
    // The handicap decides the difference: the row is ranked again and stays selected.
    changing();
    // correctHandicap gives the row's index after ranking again, and changed passes that index on
    // so the row stays selected.
    changed(m_protocol.correctHandicap(row, after));
}

void RaceSession::onSorted()
{
    const ProtocolTable& table = m_protocol.table();
    // Writes the column number and "auf" or "ab"; the replay reads "ab" as descending and anything
    // else as ascending.
    tape(line(QStringLiteral("SORTIERT"),
              {QString::number(table.sortColumn()),
               table.sortOrder() == Qt::AscendingOrder ? QStringLiteral("auf") : QStringLiteral("ab")},
              QStringLiteral("Taste")));
    changed(-1);
}

void RaceSession::clearProtocol()
{
    const ProtocolTable& table = m_protocol.table();
    // Writes the count first, then every row as a NEU-ZEILE line; when the replay meets NEU, it
    // takes all NEU-ZEILE lines that follow as part of the same event.
    QList<TapeLine> lines{
        line(QStringLiteral("NEU"), {QString::number(table.rowCount())}, QStringLiteral("Taste"))};
    for (const ProtocolTable::Row& cells : table.rows())
        lines += line(QStringLiteral("NEU-ZEILE"), cellList(cells));
    tape(lines);
    changing();
    m_protocol.clear();
    changed(0);
}

void RaceSession::takeRows(QList<ProtocolTable::Row> rows, const TapeLine& taken)
{
    // An empty list becomes one empty row, so the count taped is at least 1, which the replay's
    // takenRows requires.
    if (rows.isEmpty())
        rows.append(ProtocolTable::Row{});
    TapeLine first = taken;
    // The row count goes last in the data, where takenRows reads it.
    first.data += QString::number(rows.size());
    // A row's line is its cells as they stand: 100,000 rows never stand as lines at once.
    const TapeLine rowLine = line(TakenRow, {});
    tape(rows.size() + 1, [&](qsizetype at) {
        return at == 0 ? TapeLineView(first)
                       : TapeLineView(rowLine.event, rowLine.source, rowLine.tick, rows[at - 1]);
    });
    // The history hears of the change before the rows are replaced; callers emit changed
    // themselves.
    changing();
    m_protocol.table().setRows(std::move(rows));
    m_protocol.RankProtocol();
}

bool RaceSession::openProtocolFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tell(QStringLiteral("Die Datei kann nicht gelesen werden: ") + path, true);
        return false;
    }
    // An empty result is taken to mean the file holds more than MaxOpenedRows rows, as the message
    // says.
    auto rows = ReadProtocolText(file, MaxOpenedRows);
    if (!rows) {
        tell(QStringLiteral("Die Datei hat mehr als %1 Zeilen und wird nicht geöffnet: ")
                     .arg(QLocale().toString(static_cast<qlonglong>(MaxOpenedRows))) +
                 path,
             true);
        return false;
    }
    // Taped under PROTOKOLL-GEOEFFNET, one of the events for which the replay takes rows.
    takeRows(std::move(*rows), line(QStringLiteral("PROTOKOLL-GEOEFFNET"), {path}));
    changed(0);
    return true;
}

void RaceSession::takeRebuiltProtocol(const QString& tapePath, const QList<ProtocolTable::Row>& rows,
                                      const QStringList& headings,
                                      const std::optional<ProtocolTable::HeadingSort>& sort)
{
    takeRows(rows, line(QStringLiteral("ZEITBAND-GEOEFFNET"), {tapePath}));
    // A start list's headings were part of the protocol the tape rebuilt.
    if (!headings.isEmpty()) {
        tape(line(QStringLiteral("SPALTENKOEPFE"), headings));
        setHeadings(headings);
    }
    // Taking the rows ranked them; the heading's sort is on the tape and in the backup as a click is.
    if (sort)
        m_protocol.table().sort(sort->column, sort->order);
    else
        changed(0);
}

bool RaceSession::saveProtocolText(const QString& path)
{
    if (SaveProtocolText(m_protocol.table(), path))
        return true;
    tell(QStringLiteral("Der Schreibfehler der Datei: ") + path, true);
    return false;
}

bool RaceSession::canUndo() const
{
    // The history is not offered while the clock runs; stepHistory checks the same thing, so a
    // replay cannot step meanwhile either.
    return !m_clock.isRunning() && m_history->canUndo();
}

bool RaceSession::canRedo() const
{
    return !m_clock.isRunning() && m_history->canRedo();
}

bool RaceSession::undo()
{
    return stepHistory(false);
}

bool RaceSession::redo()
{
    return stepHistory(true);
}

bool RaceSession::stepHistory(bool redo)
{
    if (m_clock.isRunning())
        return false;
    const int current = m_selectedRow();
    // The history is given the row selected now and gives back the rows and the row to show.
    std::optional<ProtocolHistory::Snapshot> restored =
        redo ? m_history->redo(current) : m_history->undo(current);
    if (!restored)
        return false;
    // Taped with the restored row count; the replay repeats the step through stepHistory.
    tape(line(redo ? QStringLiteral("WIEDERHOLT") : QStringLiteral("RUECKGAENGIG"),
              {QString::number(restored->rows.size())}, QStringLiteral("Taste")));
    m_protocol.table().setRows(std::move(restored->rows));
    // The restored rows are ranked again before their row is selected.
    m_protocol.RankProtocol();
    changed(restored->currentRow);
    return true;
}

std::optional<StartListSheet> RaceSession::readStartList(const QString& path)
{
    StartListSheet sheet = StartListSheet::read(path, m_protocol.table().headerText(0));
    // A read error is told with the path and the true flag; a sheet without runners is told with
    // NoRunners only and the false flag.
    if (!sheet.error().isEmpty()) {
        tell(sheet.error() + u'\n' + path, true);
        return std::nullopt;
    }
    if (sheet.isEmpty()) {
        tell(NoRunners, false);
        return std::nullopt;
    }
    return sheet;
}

void RaceSession::takeStartList(const QString& path, const StartListSheet& sheet)
{
    const QStringList& headings = sheet.headings();
    // The path and runner count are taped, but the replay counts STARTLISTE among its remarks, so
    // replaying it changes nothing.
    QList<TapeLine> lines{line(QStringLiteral("STARTLISTE"), {path, QString::number(sheet.runners().size())},
                               QStringLiteral("Taste"))};
    // Headings count as new when any one is non-empty; if all are empty, both the headings and
    // their tape line are left out.
    const bool newHeadings = std::any_of(headings.begin(), headings.end(),
                                         [](const QString& heading) { return !heading.isEmpty(); });
    if (newHeadings)
        lines += line(QStringLiteral("SPALTENKOEPFE"), headings);
    tape(lines);
    m_startList = sheet.list();
    if (newHeadings) {
        setHeadings(headings);
        changed(-1);
    }
    // An empty list is still announced before the operator is told.
    if (m_startList.isEmpty()) {
        Q_EMIT startListChanged(true);
        tell(NoRunners, false);
        return;
    }
    // The first runner becomes the one shown.
    m_startList.moveTo(0);
    Q_EMIT startListChanged(true);
    setRunner(m_startList.current());
}

bool RaceSession::loadStartList(const QString& path)
{
    const std::optional<StartListSheet> sheet = readStartList(path);
    if (sheet)
        takeStartList(path, *sheet);
    return sheet.has_value();
}

void RaceSession::setHeadings(const QStringList& headings)
{
    // headings[i] heads column i+1, so column 0 is never set and headings beyond the last column
    // are dropped. An empty heading keeps the existing text: {"", "Verein"} sets only column 2.
    for (int column = 1; column <= headings.size() && column < ProtocolColumn::Count; ++column) {
        if (!headings[column - 1].isEmpty())
            m_protocol.table().setHeaderText(column, headings[column - 1]);
    }
}

void RaceSession::stepTo(int index)
{
    // An index that moveTo rejects changes nothing.
    if (!m_startList.moveTo(index))
        return;
    Q_EMIT startListChanged(false);
    setRunner(m_startList.current());
    Q_EMIT runnerChosen();
}

void RaceSession::takeStartNumber(const QString& number)
{
    // Without a start list, typed numbers are not looked up.
    if (m_startList.isEmpty())
        return;
    const int index = m_startList.indexOf(number);
    // A number missing from the list gives a runner holding only that number.
    if (index < 0)
        setRunner({number, {}, {}, {}});
    else if (index != m_startList.position()) // the runner shown keeps what was typed for him
        stepTo(index);
}

void RaceSession::applySettings(const CfgSettings& chosen, bool portChoiceChanged)
{
    // Timer and Lauf are the fields the replay reads back; it rejects a Lauf other than 1 or 2.
    QStringList data{QStringLiteral("Timer=%1").arg(chosen.countdownLength),
                     QStringLiteral("Lauf=%1").arg(chosen.runCount),
                     QStringLiteral("Monitor=%1").arg(chosen.displayMonitor)};
    // The port fields are taped only when an entry was chosen.
    if (chosen.ports)
        data << QStringLiteral("Port1=%1").arg(int(chosen.ports->startPort))
             << QStringLiteral("Port2=%1").arg(int(chosen.ports->stopPort))
             << QStringLiteral("Alg=%1").arg(chosen.alg);
    tape(line(QStringLiteral("EINSTELLUNGEN"), data, QStringLiteral("Taste")));
    // Also heads column 5 "Lauf1" or "Lauf"; the columns follow at the next layout.
    m_protocol.setRunCount(chosen.runCount);
    m_clock.setCountdownLength(chosen.countdownLength);
    // A run a barrier started meanwhile goes on undisturbed; RESET arms the new length.
    if (m_clock.state() == ClockState::Ready)
        m_clock.armCountdown();
    // Without a chosen entry the ports, their numbers and the contacts stay as they are.
    if (chosen.ports)
        m_barrierPorts->applyChoice(*chosen.ports, chosen.alg, portChoiceChanged);
    // The run columns' heading is in the backup; the columns follow at the window's next layout.
    saveBackup();
    Q_EMIT clockChanged(m_clock.state());
}
