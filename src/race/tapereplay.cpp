#include "tapereplay.h"

#include "racesession.h"
#include "storage/mappedfile.h"
#include "storage/protocolfile.h"
#include "storage/timingtape.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>

namespace {

// A tape is told by its first lines holding anything: most of them are tape lines (a damaged one may
// hold some junk).
constexpr int LinesLookedAt = 20;
constexpr qint64 LongestLookedAt = 64 * 1024;
// Only the file's head is looked at, so that a file of millions of empty lines is judged at once.
constexpr qint64 HeadLookedAt = LinesLookedAt * LongestLookedAt;

// Lines a program start writes before the operator can do anything.
bool isStartUp(const QString& event)
{
    static const QStringList StartUp{QStringLiteral("PROGRAMMSTART"), QStringLiteral("SICHERUNG-GELESEN"),
                                     QStringLiteral("ZEITBAND-NACHGETRAGEN"),
                                     QStringLiteral("PROTOKOLL-ZEILE"), QStringLiteral("OFFENER-LAUF")};
    return StartUp.contains(event);
}

// The lines of program runs that wrote their start-up lines only, after an earlier run: a run killed
// before its recovery was done. Their protocol is the backup they read, not what the tape holds.
QList<bool> startUpsOnly(const QList<TapeRecord>& tape)
{
    QList<bool> passedOver(tape.size(), false);
    qsizetype runStart = -1;
    bool startUpOnly = false;
    const auto close = [&](qsizetype end) {
        if (runStart >= 0 && startUpOnly)
            std::fill(passedOver.begin() + runStart, passedOver.begin() + end, true);
    };
    for (qsizetype at = 0; at < tape.size(); ++at) {
        const QString& event = tape[at].line.event;
        if (event == u"PROGRAMMSTART") {
            close(at);
            runStart = at;
            startUpOnly = true;
        } else if (!isStartUp(event)) {
            startUpOnly = false;
        }
    }
    close(tape.size());
    return passedOver;
}

// A change put back, as the operator is told it; empty for the lines that only set up a starting point.
QString told(const TapeRecord& record)
{
    const TapeLine& line = record.line;
    const QStringList& data = line.data;
    if (line.event == u"PROGRAMMSTART" || line.event == u"SICHERUNG-GELESEN" || line.event == u"STAND")
        return {};
    if (line.event == u"STOPP")
        return QStringLiteral("Lauf von %1 (Nr. %2): %3").arg(data.value(2), data.value(1), data.value(0));
    if (line.event == u"GESTUERZT")
        return QStringLiteral("%1 (Nr. %2) gestürzt").arg(data.value(3), data.value(2));
    if (line.event == u"ZEILE-ENTFERNT")
        return QStringLiteral("Zeile %1 entfernt (%2)").arg(data.value(0), data.value(3));
    if (line.event == u"ZELLE")
        return QStringLiteral("Zeile %1, %2: „%3“").arg(data.value(0), data.value(1), data.value(3));
    if (line.event == u"NEU")
        return QStringLiteral("Neues Protokoll");
    if (line.event == u"ZEITBAND-NACHGETRAGEN")
        return QStringLiteral("Beim Programmstart um %1 aus dem Zeitband nachgetragen")
            .arg(record.written.time().toString(u"HH:mm:ss"));
    if (line.event == u"PROTOKOLL-GEOEFFNET" || line.event == u"ZEITBAND-GEOEFFNET")
        return QStringLiteral("Protokoll geöffnet: %1").arg(data.value(0));
    if (line.event == u"RUECKGAENGIG")
        return QStringLiteral("Rückgängig");
    if (line.event == u"WIEDERHOLT")
        return QStringLiteral("Wiederholt");
    if (line.event == u"SORTIERT")
        return QStringLiteral("Sortiert");
    return QStringLiteral("Protokoll gelesen: %1").arg(data.value(0));
}

// The rows the backup file holds: those with a place.
qsizetype storedRowCount(const ProtocolTable& table)
{
    return std::count_if(table.rows().begin(), table.rows().end(),
                         [](const ProtocolTable::Row& row) { return !row[ProtocolColumn::Platz].isEmpty(); });
}

// Replays the tape, calling step(first line, lines taken) after each event replayed; returns the lines
// left out. Lines marked in passedOver are not replayed.
template <typename Step>
int replayAll(RaceSession& session, const QList<TapeRecord>& tape, Step&& step,
              const QList<bool>& passedOver = {})
{
    int skipped = 0;
    for (qsizetype at = 0; at < tape.size();) {
        if (passedOver.value(at)) {
            ++at;
            continue;
        }
        const qsizetype taken = session.replay(tape, at);
        if (taken == 0) {
            ++skipped;
            ++at;
            continue;
        }
        step(at, taken);
        at += taken;
    }
    return skipped;
}

} // namespace

int TapeReplay::ProgramRun::filledRows() const
{
    return static_cast<int>(
        std::count_if(rowsAtEnd.begin(), rowsAtEnd.end(), [](const ProtocolTable::Row& row) {
            return std::any_of(row.begin(), row.end(), [](const QString& cell) { return !cell.isEmpty(); });
        }));
}

bool TapeReplay::isTape(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(HeadLookedAt);
    int looked = 0;
    int tapeLines = 0;
    for (qsizetype start = 0; start < head.size() && looked < LinesLookedAt;) {
        qsizetype end = head.indexOf('\n', start);
        if (end < 0)
            end = head.size();
        const QByteArrayView line =
            QByteArrayView(head).sliced(start, std::min<qsizetype>(end - start, LongestLookedAt)).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        ++looked;
        tapeLines += TimingTape::parse(line.toByteArray()).has_value();
    }
    return tapeLines > looked / 2;
}

TapeReplay TapeReplay::ofFile(const QString& path, int runCount)
{
    int unreadable = 0;
    const QList<TapeRecord> tape = TimingTape::read(path, &unreadable);
    return TapeReplay(tape, unreadable, runCount);
}

TapeReplay::TapeReplay(const QList<TapeRecord>& tape, int unreadableLines, int runCount)
{
    const std::unique_ptr<RaceSession> session = RaceSession::forReplay(runCount);
    const auto replayed = [&](qsizetype at, qsizetype taken) {
        const TapeRecord& record = tape[at];
        if (record.line.event == u"PROGRAMMSTART" || m_runs.isEmpty()) {
            ProgramRun run;
            run.from = record.written;
            m_runs.append(run);
        }
        // A run's end is taken after each of its events: the next run's start has cleared it already.
        ProgramRun& run = m_runs.last();
        run.to = tape[at + taken - 1].written;
        run.brokenOff = record.line.event != u"PROGRAMMENDE";
        const ProtocolTable& table = session->protocol().table();
        run.rowsAtEnd = table.rows();
        run.headingsAtEnd.clear();
        for (int column = ProtocolColumn::Nr; column <= ProtocolColumn::Vorgabezeit; ++column)
            run.headingsAtEnd.append(table.headerText(column));
        run.runCount = session->protocol().runCount();
        if (record.line.event == u"SORTIERT")
            run.headingSort = ProtocolTable::HeadingSort{table.sortColumn(), table.sortOrder()};
        else if (RaceSession::changesRows(record.line.event))
            run.headingSort.reset();
    };
    m_skipped = unreadableLines + replayAll(*session, tape, replayed);
}

QByteArray TapeReplay::storedRows(const ProtocolTable& table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteProtocolText(table, buffer);
    const QByteArray& bytes = buffer.data();
    // Without the header line, which the backup is not read back for.
    return bytes.mid(bytes.indexOf('\n') + 1);
}

std::optional<TapeReplay::LostChanges> TapeReplay::lostChanges(const QList<TapeRecord>& tape,
                                                               QByteArrayView backupRows)
{
    return restartFrom(tape, backupRows, true)->lost;
}

const QStringList& TapeReplay::startingPoints()
{
    static const QStringList Points{QStringLiteral("PROGRAMMSTART"), QStringLiteral("STAND")};
    return Points;
}

TapeReplay::Restart TapeReplay::atRestart(const QString& tapePath, QByteArrayView backupRows)
{
    // From the newest starting point back, until the replay reaches the backup's state; where the tape
    // went on from another file, on into that file.
    QList<TapeRecord> later;
    QStringList read;
    for (QString path = tapePath; !path.isEmpty();) {
        read += path;
        const MappedFile file(path);
        const QByteArrayView bytes = file.bytes();
        if (bytes.isEmpty() && later.isEmpty())
            return {};
        for (qsizetype from = bytes.size();;) {
            from = std::max<qsizetype>(TimingTape::lastLineOf(bytes, startingPoints(), from), 0);
            const QString earlier = continuedFrom(bytes, from);
            const bool whole = (from == 0 && earlier.isEmpty()) || read.contains(earlier);
            const QList<TapeRecord> tape = TimingTape::read(bytes, from) + later;
            if (std::optional<Restart> restart = restartFrom(tape, backupRows, whole))
                return *restart;
            if (!earlier.isEmpty()) {
                later = tape;
                path = earlier;
                break;
            }
        }
    }
    return {};
}

QString TapeReplay::continuedFrom(QByteArrayView bytes, qsizetype startingPoint)
{
    if (startingPoint == 0)
        return {};
    const auto line = TimingTape::lineAt(bytes, bytes.first(startingPoint - 1).lastIndexOf('\n') + 1);
    if (!line || line->line.event != u"ZEITBAND-FORTSETZUNG-VON")
        return {};
    return line->line.data.value(0);
}

std::optional<TapeReplay::Restart> TapeReplay::restartFrom(const QList<TapeRecord>& tape,
                                                           QByteArrayView backupRows, bool whole)
{
    QList<bool> passedOver = startUpsOnly(tape);
    // A run that reached no further than its start-up at the first line: the run before it decides;
    // with none before it, its backup is what there is.
    if (passedOver.value(0)) {
        if (!whole)
            return std::nullopt;
        std::fill(passedOver.begin(), std::find(passedOver.begin(), passedOver.end(), false), false);
    }
    Restart restart;
    restart.openRun = OpenRun::find(tape);
    // Broken off unless the last program run wrote its end (a range may begin inside it, at a STAND).
    restart.brokenOff = true;
    for (const TapeRecord& record : tape) {
        if (record.line.event == u"PROGRAMMSTART")
            restart.brokenOff = true;
        else if (record.line.event == u"PROGRAMMENDE")
            restart.brokenOff = false;
    }
    // A program that ended as it should wrote its backup last.
    if (!restart.brokenOff)
        return restart;
    const qsizetype backupLines = backupRows.count("\r\n");
    const std::unique_ptr<RaceSession> session = RaceSession::forReplay();
    // The states of the rows the backup may have been written at.
    QList<qsizetype> states;
    std::optional<qsizetype> matched;
    replayAll(
        *session, tape,
        [&](qsizetype at, qsizetype) {
            if (!RaceSession::changesRows(tape[at].line.event))
                return;
            states.append(at);
            const ProtocolTable& table = session->protocol().table();
            // Formatting the rows costs; only a protocol of the backup's length can be the backup.
            if (storedRowCount(table) == backupLines && storedRows(table) == backupRows)
                matched = states.size() - 1;
        },
        passedOver);
    if (!matched && !whole)
        return std::nullopt;
    if (!matched || *matched == states.size() - 1)
        return restart;
    LostChanges lost{session->protocol().table().rows(), {}};
    for (qsizetype state = *matched + 1; state < states.size(); ++state) {
        if (const QString change = told(tape[states[state]]); !change.isEmpty())
            lost.told += change;
    }
    restart.lost = lost;
    return restart;
}
