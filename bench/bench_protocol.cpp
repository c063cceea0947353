// Time of STOPP's protocol work (RecordRun with its ranking) and of a ranking alone, by protocol size.
#include "protocol/raceprotocol.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

RunnerEntry runner(int number)
{
    // The same number always gives the same entry, so the names written by fill match those of the
    // runners.
    return {QString::number(number), QStringLiteral("Läufer %1").arg(number), QStringLiteral("Ort"),
            QStringLiteral("45,00")};
}

RaceTime randomRun(QRandomGenerator& random)
{
    // bounded(30000, 60000) yields 30000..59999, and /10*10 drops the last digit: 45678 becomes
    // 45670.
    return static_cast<RaceTime>(random.bounded(30000, 60000)) / 10 * 10;
}

// A protocol of n complete rows (two runs each), as after a long race.
void fill(RaceProtocol& protocol, int rows, QRandomGenerator& random)
{
    // The first column is left empty for RankProtocol to fill; the last one is the total's
    // distance from 90000, whichever side it lies on.
    QList<ProtocolTable::Row> filled;
    for (int number = 1; number <= rows; ++number) {
        const RaceTime first = randomRun(random);
        const RaceTime second = randomRun(random);
        const RaceTime total = first + second;
        filled.append({QString(), QString::number(number), runner(number).name, QStringLiteral("Ort"),
                       QStringLiteral("90,00"), FormatRaceTime(first), FormatRaceTime(second),
                       FormatRaceTime(total), FormatSeconds(std::abs(total - 90000))});
    }
    // The ranking here puts the protocol in its ranked state before any timing.
    protocol.table().setRows(filled);
    protocol.RankProtocol();
}

double median(std::vector<double> values)
{
    // values is taken by copy, so sorting leaves the caller's vector as it was.
    std::sort(values.begin(), values.end());
    // With the 21 values of each size, index 10 is the exact middle.
    return values[values.size() / 2];
}

} // namespace

int main()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTextStream out(stdout);
    // Seed 42 makes every run of the benchmark build the same protocols and draw the same times.
    QRandomGenerator random(42);
    out << "rows     RecordRun+rank (ms, median)   RankProtocol (ms, median)\n";
    for (int rows : {100, 1000, 10000}) {
        // A fresh protocol for each size; within one size it grows by the 21 runners recorded.
        RaceProtocol protocol;
        fill(protocol, rows, random);
        std::vector<double> recordTimes;
        std::vector<double> rankTimes;
        for (int repeat = 0; repeat < 21; ++repeat) {
            QElapsedTimer timer;
            timer.start();
            // Number rows + 1 + repeat is never in the protocol yet, so every call adds a new row
            // rather than completing one.
            protocol.RecordRun(runner(rows + 1 + repeat), randomRun(random)); // a new runner's first run
            recordTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            // The ranking is timed again on its own, apart from the RecordRun before it.
            protocol.RankProtocol();
            rankTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        out << QStringLiteral("%1 %2 %3\n")
                   .arg(rows, -8)
                   .arg(median(recordTimes), -29, 'f', 3)
                   .arg(median(rankTimes), 0, 'f', 3);
    }
    return 0;
}
