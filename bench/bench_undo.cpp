// Memory the undo history keeps over a long race, and the time of STOPP with it: 1,000 recorded runs on
// a 10,000-row protocol, each after the history's changing() as STOPP does. The history's memory is the
// heap's growth over the runs less the protocol's own growth over the same runs without a history.
#include "percentiles.h"
#include "protocol/protocolhistory.h"
#include "protocol/raceprotocol.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int ProtocolRows = 10000;
constexpr int RecordedRuns = 1000;

// Bytes handed out by the allocator and not given back (glibc), also the large blocks it maps on their
// own, such as the protocol's row list.
std::int64_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

RaceTime randomRun(QRandomGenerator& random)
{
    return static_cast<RaceTime>(random.bounded(30000, 60000)) / 10 * 10;
}

// A protocol of complete rows, ranked, as after a long race.
void fill(RaceProtocol& protocol, QRandomGenerator& random)
{
    const bool twoRuns = protocol.runCount() == 2;
    QList<ProtocolTable::Row> rows;
    for (int number = 1; number <= ProtocolRows; ++number) {
        const RaceTime first = randomRun(random);
        const RaceTime second = twoRuns ? randomRun(random) : 0;
        const RaceTime total = first + second;
        const RaceTime handicap = twoRuns ? 90000 : 45000;
        rows.append({QString(), QString::number(number), QStringLiteral("Läufer %1").arg(number),
                     QStringLiteral("Ort"), FormatSeconds(handicap), FormatRaceTime(first),
                     twoRuns ? FormatRaceTime(second) : MissingText, FormatRaceTime(total),
                     FormatSeconds(std::abs(total - handicap))});
    }
    protocol.table().setRows(rows);
    protocol.RankProtocol();
}

// With two runs every other STOPP is the second run of the runner before it.
RunnerEntry runner(int stopp, int runCount)
{
    const int number = ProtocolRows + 1 + (runCount == 2 ? stopp / 2 : stopp);
    return {QString::number(number), QStringLiteral("Läufer %1").arg(number), QStringLiteral("Ort"),
            runCount == 2 ? QStringLiteral("90,00") : QStringLiteral("45,00")};
}

struct Race
{
    std::int64_t heapGrowth = 0;
    std::vector<double> stoppMs;
};

Race race(int runCount, bool withHistory)
{
    QRandomGenerator random(42);
    RaceProtocol protocol;
    protocol.setRunCount(runCount);
    fill(protocol, random);
    std::unique_ptr<ProtocolHistory> history;
    if (withHistory)
        history = std::make_unique<ProtocolHistory>(protocol.table());
    Race result;
    const std::int64_t start = heapInUse();
    int current = 0;
    for (int stopp = 0; stopp < RecordedRuns; ++stopp) {
        QElapsedTimer timer;
        timer.start();
        if (history)
            history->changing(current);
        current = protocol.RecordRun(runner(stopp, runCount), randomRun(random)).row;
        result.stoppMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    result.heapGrowth = heapInUse() - start;
    return result;
}

} // namespace

int main()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTextStream out(stdout);
    out << "Undo history after " << RecordedRuns << " recorded runs on a " << ProtocolRows
        << "-row protocol (goal: at most 20 MB)\n"
        << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QString(), -18)
               .arg(QStringLiteral("history"), 9)
               .arg(QStringLiteral("STOPP alone (ms)"), 18)
               .arg(QStringLiteral("with history (ms)"), 18)
        << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
               .arg(QStringLiteral("runs per runner"), -18)
               .arg(QStringLiteral("heap (MB)"), 9)
               .arg(QStringLiteral("median"), 9)
               .arg(QStringLiteral("p99"), 8)
               .arg(QStringLiteral("median"), 9)
               .arg(QStringLiteral("p99"), 8);
    for (int runCount : {2, 1}) {
        const Race alone = race(runCount, false);
        const Race withHistory = race(runCount, true);
        const Percentiles aloneMs = Percentiles::of(alone.stoppMs);
        const Percentiles historyMs = Percentiles::of(withHistory.stoppMs);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(runCount, -18)
                   .arg(static_cast<double>(withHistory.heapGrowth - alone.heapGrowth) / 1e6, 9, 'f', 1)
                   .arg(aloneMs.p50, 9, 'f', 2)
                   .arg(aloneMs.p99, 8, 'f', 2)
                   .arg(historyMs.p50, 9, 'f', 2)
                   .arg(historyMs.p99, 8, 'f', 2);
        out.flush();
    }
    return 0;
}
