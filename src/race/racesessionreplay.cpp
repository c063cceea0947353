// The race session fed by a tape's lines instead of keys and barriers: each event does to the
// protocol what it did when it happened.
#include "protocol/protocolhistory.h"
#include "racesession.h"
#include "settings/cfgsettings.h"
#include "storage/timingtape.h"
#include "tapereplay.h"

#include <QHash>

namespace {

// Must equal the text takeRows tapes for each taken row, because takenRows accepts no other event.
const QString TakenRow = QStringLiteral("PROTOKOLL-ZEILE");

// Events that only tell what happened around the protocol; replaying them changes nothing.
bool isRemark(const QString& event)
{
    static const QStringList Remarks{QStringLiteral("PROGRAMMENDE"),
                                     QStringLiteral("TIMER"),
                                     QStringLiteral("RESET"),
                                     QStringLiteral("LICHTSCHRANKE"),
                                     QStringLiteral("LAUF-ABGEBROCHEN"),
                                     QStringLiteral("LAEUFER"),
                                     QStringLiteral("STARTLISTE"),
                                     QStringLiteral("OFFENER-LAUF"),
                                     QStringLiteral("ZEITBAND-FORTSETZUNG-VON"),
                                     QStringLiteral("ZEITBAND-FORTGESETZT-IN")};
    return Remarks.contains(event);
}

// Rows taken from a file: the event tells how many lines of them follow.
bool isTaking(const QString& event)
{
    static const QStringList Taking{
        QStringLiteral("SICHERUNG-GELESEN"), QStringLiteral("PROTOKOLL-GEOEFFNET"),
        QStringLiteral("ZEITBAND-GEOEFFNET"), QStringLiteral("ZEITBAND-NACHGETRAGEN")};
    return Taking.contains(event);
}

std::optional<ProtocolTable::Row> rowOf(const QStringList& cells)
{
    // Only a list of exactly Count cells makes a row; any other length gives nothing, and the line
    // it came from is not replayed.
    if (cells.size() != ProtocolColumn::Count)
        return std::nullopt;
    ProtocolTable::Row row;
    std::copy(cells.begin(), cells.end(), row.begin());
    return row;
}

// "Lauf=2" and the like.
QHash<QString, int> namedNumbers(const QStringList& data)
{
    // A field with a name before its first '=' and a whole number after it maps that name to the
    // number, and a later equal name overwrites an earlier one. "Lauf=2" gives Lauf → 2, while
    // "=2", "Lauf=zwei" or a bare "2" add nothing.
    QHash<QString, int> numbers;
    for (const QString& field : data) {
        const qsizetype equals = field.indexOf(u'=');
        bool isNumber = false;
        const int value = field.mid(equals + 1).toInt(&isNumber);
        if (equals > 0 && isNumber)
            numbers.insert(field.left(equals), value);
    }
    return numbers;
}

} // namespace

// An event changes rows unless it is a remark or one of these four, so an event named nowhere here
// also counts as changing them.
bool RaceSession::changesRows(const QString& event)
{
    static const QStringList Unchanging{QStringLiteral("START"), QStringLiteral("ZEILE"),
                                        QStringLiteral("SPALTENKOEPFE"), QStringLiteral("EINSTELLUNGEN")};
    return !isRemark(event) && !Unchanging.contains(event);
}

// Returns how many tape lines the event took, counting from at. A result of 0 means the line could
// not be applied, and replayAll then passes over that one line.
qsizetype RaceSession::replay(const QList<TapeRecord>& tape, qsizetype at)
{
    const TapeLine& line = tape[at].line;
    const QString& event = line.event;
    const QStringList& data = line.data;
    ProtocolTable& table = m_protocol.table();
    if (isRemark(event))
        return 1;
    if (event == u"PROGRAMMSTART") {
        // The program starts with a new protocol and reads its backup into it.
        m_protocol.clear();
        const QStringList header = ProtocolTable::defaultHeader();
        for (int column = 0; column < ProtocolColumn::Count; ++column)
            table.setHeaderText(column, header[column]);
        // The run count comes from a "Lauf=" field; without one, the current count stays.
        m_protocol.setRunCount(namedNumbers(data).value(QStringLiteral("Lauf"), m_protocol.runCount()));
        // The history and the stopped run are reset so that undo and stoppedRunRow cannot reach
        // back before the program start.
        m_history->clear();
        m_stoppedRun.reset();
        return 1;
    }
    if (event == u"START") {
        // Its tick is kept for the next STOPP.
        m_replayedStartTick = line.tick;
        return 1;
    }
    if (event == u"STOPP")
        return replayStop(line) ? 1 : 0;
    if (event == u"ZEILE" || event == u"GESTUERZT" || event == u"ZEILE-ENTFERNT") {
        // For these three events the first field is the 1-based row and the rest are its cells,
        // and that row must still hold exactly those cells. ZEILE does nothing beyond this check,
        // because the run it follows was recorded by the STOPP replay.
        const int row = data.value(0).toInt() - 1;
        const auto cells = rowOf(data.mid(1));
        if (!cells || row < 0 || row >= table.rowCount() || table.row(row) != *cells)
            return 0;
        if (event == u"GESTUERZT")
            markFallen(row);
        else if (event == u"ZEILE-ENTFERNT")
            deleteRow(row);
        return 1;
    }
    if (event == u"ZELLE") {
        const int row = data.value(0).toInt() - 1;
        // The fields are row, heading, old text and new text; the first column whose heading and
        // current cell both match gets the edit.
        if (data.size() != 4 || row < 0 || row >= table.rowCount())
            return 0;
        for (int column = 0; column < ProtocolColumn::Count; ++column) {
            if (table.headerText(column) == data[1] && table.cell(row, column) == data[2]) {
                editCell(row, column, data[3]);
                return 1;
            }
        }
        return 0;
    }
    if (event == u"NEU") {
        // NEU takes itself and every NEU-ZEILE line directly after it; those lines are not read,
        // since clearProtocol empties the protocol regardless.
        qsizetype taken = 1;
        while (at + taken < tape.size() && tape[at + taken].line.event == u"NEU-ZEILE")
            ++taken;
        clearProtocol();
        return taken;
    }
    if (isTaking(event))
        return replayTaking(tape, at);
    if (event == u"STAND") {
        // A starting point: the protocol as it stood, ranked and ordered.
        std::optional<QList<ProtocolTable::Row>> rows = takenRows(tape, at);
        if (!rows)
            return 0;
        const qsizetype taken = 1 + rows->size();
        // Unlike the taking events, the rows are set as they stood, without ranking and with the
        // history kept.
        m_protocol.setRunCount(namedNumbers(data).value(QStringLiteral("Lauf"), m_protocol.runCount()));
        table.setRows(std::move(*rows));
        changed(0);
        return taken;
    }
    if (event == u"RUECKGAENGIG" || event == u"WIEDERHOLT")
        return stepHistory(event == u"WIEDERHOLT") ? 1 : 0;
    if (event == u"SORTIERT") {
        bool isNumber = false;
        const int column = data.value(0).toInt(&isNumber);
        // A column that is not a number, or lies outside the table, skips the line.
        if (!isNumber || column < 0 || column >= ProtocolColumn::Count)
            return 0;
        table.sort(column, data.value(1) == u"ab" ? Qt::DescendingOrder : Qt::AscendingOrder);
        return 1;
    }
    if (event == u"SPALTENKOEPFE") {
        setHeadings(data);
        return 1;
    }
    if (event == u"EINSTELLUNGEN") {
        const QHash<QString, int> numbers = namedNumbers(data);
        CfgSettings chosen;
        // A missing Lauf becomes -1 and so fails the check below; a missing Timer keeps the
        // clock's current length.
        chosen.runCount = numbers.value(QStringLiteral("Lauf"), -1);
        chosen.countdownLength = numbers.value(QStringLiteral("Timer"), m_clock.countdownLength());
        if (chosen.runCount != 1 && chosen.runCount != 2)
            return 0;
        applySettings(chosen, false);
        return 1;
    }
    return 0;
}

bool RaceSession::replayStop(const TapeLine& line)
{
    const QStringList& data = line.data;
    // The fields are the run's time text followed by the runner's four fields.
    if (data.size() != 5)
        return false;
    RaceTime runTime = ParseRaceTime(data[0]);
    // The parsed time must format back to the same text, or the line is skipped.
    if (FormatRaceTime(runTime) != data[0])
        return false;
    // The ticks give the hours the time text leaves out.
    if (m_replayedStartTick) {
        // A difference of 12345 ticks whose text equals the taped one gives 12340. A negative
        // difference, or one with other text, keeps the parsed time.
        const std::int32_t ticks = tickDifference(line.tick, *m_replayedStartTick);
        if (ticks >= 0 && FormatRaceTime(ticks) == data[0])
            runTime = ticks / 10 * 10;
    }
    // Reset so that a later STOPP without its own START does not reuse this start.
    m_replayedStartTick.reset();
    setRunner({data[1], data[2], data[3], data[4]});
    recordRun(m_runner, runTime);
    return true;
}

std::optional<QList<ProtocolTable::Row>> RaceSession::takenRows(const QList<TapeRecord>& tape, qsizetype at)
{
    const TapeLine& taking = tape[at].line;
    bool isNumber = false;
    const qsizetype count = taking.data.value(taking.data.size() - 1).toLongLong(&isNumber);
    if (!isNumber || count < 1 || at + count >= tape.size())
        return std::nullopt;
    QList<ProtocolTable::Row> rows;
    rows.reserve(count);
    for (qsizetype i = 1; i <= count; ++i) {
        const TapeLine& row = tape[at + i].line;
        const auto cells = rowOf(row.data);
        // Any following line that is not a row line of exactly Count cells drops the whole taking.
        if (row.event != TakenRow || !cells)
            return std::nullopt;
        rows.append(*cells);
    }
    return rows;
}

qsizetype RaceSession::replayTaking(const QList<TapeRecord>& tape, qsizetype at)
{
    std::optional<QList<ProtocolTable::Row>> rows = takenRows(tape, at);
    if (!rows)
        return 0;
    // The taking line plus its rows.
    const qsizetype taken = 1 + rows->size();
    const TapeLine& taking = tape[at].line;
    takeRows(std::move(*rows), taking);
    // Taken at start-up: undo goes back to it.
    if (taking.event == u"SICHERUNG-GELESEN" || taking.event == u"ZEITBAND-NACHGETRAGEN")
        m_history->clear();
    changed(0);
    return taken;
}
