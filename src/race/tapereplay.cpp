#include "tapereplay.h"

#include "racesession.h"
#include "storage/protocolfile.h"

#include <QBuffer>
#include <QFile>

namespace {

constexpr int LinesLookedAt = 5;

// A change put back, as the operator is told it.
QString told(const TapeLine& line)
{
    const QStringList& data = line.data;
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
    if (line.event == u"PROTOKOLL-GEOEFFNET" || line.event == u"ZEITBAND-GEOEFFNET")
        return QStringLiteral("Protokoll geöffnet: %1").arg(data.value(0));
    if (line.event == u"RUECKGAENGIG")
        return QStringLiteral("Rückgängig");
    if (line.event == u"WIEDERHOLT")
        return QStringLiteral("Wiederholt");
    if (line.event == u"SORTIERT")
        return QStringLiteral("Sortiert");
    return QStringLiteral("Einstellungen");
}

// Replays the tape, calling step(first line, lines taken) after each event replayed; returns the lines
// left out.
template <typename Step> int replayAll(RaceSession& session, const QList<TapeRecord>& tape, Step&& step)
{
    int skipped = 0;
    for (qsizetype at = 0; at < tape.size();) {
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
    return static_cast<int>(std::count_if(rowsAtEnd.begin(), rowsAtEnd.end(), [](const ProtocolTable::Row& row) {
        return std::any_of(row.begin(), row.end(), [](const QString& cell) { return !cell.isEmpty(); });
    }));
}

bool TapeReplay::isTape(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    int looked = 0;
    while (looked < LinesLookedAt && !file.atEnd()) {
        const QByteArray line = file.readLine(64 * 1024).trimmed();
        if (line.isEmpty())
            continue;
        if (!TimingTape::parse(line))
            return false;
        ++looked;
    }
    return looked > 0;
}

TapeReplay TapeReplay::ofFile(const QString& path)
{
    int unreadable = 0;
    const QList<TapeRecord> tape = TimingTape::read(path, &unreadable);
    return TapeReplay(tape, unreadable);
}

TapeReplay::TapeReplay(const QList<TapeRecord>& tape, int unreadableLines)
{
    const std::unique_ptr<RaceSession> session = RaceSession::forReplay();
    const auto endRun = [&] {
        if (m_runs.isEmpty())
            return;
        m_runs.last().rowsAtEnd = session->protocol().table().rows();
        m_runs.last().runCount = session->protocol().runCount();
    };
    m_skipped = unreadableLines + replayAll(*session, tape, [&](qsizetype at, qsizetype taken) {
        const TapeRecord& record = tape[at];
        // The run before has its end already: the session has replayed this PROGRAMMSTART, which
        // cleared the protocol.
        if (record.line.event == u"PROGRAMMSTART" || m_runs.isEmpty()) {
            ProgramRun run;
            run.from = run.to = record.written;
            m_runs.append(run);
        }
        m_runs.last().to = tape[at + taken - 1].written;
        if (record.line.event == u"PROGRAMMENDE")
            m_runs.last().brokenOff = false;
        endRun();
    });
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
                                                               const QByteArray& backupRows)
{
    qsizetype lastStart = -1;
    for (qsizetype at = 0; at < tape.size(); ++at) {
        if (tape[at].line.event == u"PROGRAMMSTART")
            lastStart = at;
        else if (tape[at].line.event == u"PROGRAMMENDE")
            lastStart = -1;
    }
    if (lastStart < 0)
        return std::nullopt;
    const std::unique_ptr<RaceSession> session = RaceSession::forReplay();
    std::optional<qsizetype> matchedAfter;
    QList<qsizetype> changes;
    QByteArray stored;
    replayAll(*session, tape, [&](qsizetype at, qsizetype taken) {
        if (at < lastStart)
            return;
        Q_UNUSED(taken);
        const QByteArray now = storedRows(session->protocol().table());
        if (!changes.isEmpty() && now == stored)
            return;
        stored = now;
        changes.append(at);
        if (now == backupRows)
            matchedAfter = changes.size();
    });
    if (!matchedAfter || *matchedAfter == changes.size())
        return std::nullopt;
    LostChanges lost{session->protocol().table().rows(), {}};
    for (qsizetype change = *matchedAfter; change < changes.size(); ++change)
        lost.told += told(tape[changes[change]].line);
    return lost;
}
