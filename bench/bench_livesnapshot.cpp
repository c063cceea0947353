// The live page of a protocol of 10,000 rows after a run: what the race's thread spends taking the race
// (LiveRace::of), and building the snapshot (JSON, page and the change from the version before) from it
// on the writer's thread, then compressing it; median and p99 of 50 each.
// Release build, quiet machine: taking the race p50 0.2 ms (p99 9 ms: the first copies of the rows);
// the snapshot of 10,000 rows with its change p50 7.7 ms, p99 24.7 ms; compressing it for the phones
// p50 7.5 ms, p99 10.3 ms (through a JSON tree before: p50 43-67 ms).
#include "benchrows.h"
#include "benchsession.h"
#include "live/liverace.h"
#include "live/liveresults.h"
#include "live/livesnapshot.h"
#include "percentiles.h"
#include "race/racesession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTextStream>
#include <vector>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    constexpr int Rows = 10000;
    BenchSession race;
    RaceSession& session = race.session;
    session.protocol().table().setRows(benchRows(Rows));
    session.protocol().RankProtocol();

    std::vector<double> takes;
    for (int take = 0; take < 50; ++take) {
        QElapsedTimer timer;
        timer.start();
        const LiveRace race = LiveRace::of(session, QStringLiteral("Gaudirennen"), 0);
        // The next change while the writer still holds the race copies the list of rows.
        session.protocol().table().setCell(take, ProtocolColumn::Ort, QStringLiteral("Unken"));
        takes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    const Percentiles taken = Percentiles::of(takes);
    QTextStream(stdout) << "live race taken on the race's thread, with the next change's copy of the rows, "
                        << Rows << " rows: p50 " << taken.p50 << " ms, p99 " << taken.p99 << " ms\n";

    // As the writer makes each version: the results with their change from the version before, then
    // compressed for the phones.
    std::vector<double> times;
    std::vector<double> compressions;
    qsizetype bytes = 0;
    qsizetype compressed = 0;
    LiveResults previous = LiveResults::of(LiveRace::of(session, QStringLiteral("Gaudirennen"), 0));
    for (int build = 0; build < 50; ++build) {
        session.protocol().table().setCell(build, ProtocolColumn::Ort, QStringLiteral("Lofer"));
        QElapsedTimer timer;
        timer.start();
        LiveResults results = LiveResults::of(LiveRace::of(session, QStringLiteral("Gaudirennen"), 0),
                                              static_cast<quint64>(build + 2), &previous.basis);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const auto snapshot = LiveSnapshot::of(results.page, results.json, results.change, 2);
        compressions.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        bytes = snapshot->json.size() + snapshot->page.size() + snapshot->event.size();
        compressed = snapshot->jsonGzip.size() + snapshot->pageGzip.size() + snapshot->eventGzip.bytes.size();
        previous = std::move(results);
    }
    const Percentiles figures = Percentiles::of(times);
    QTextStream(stdout) << "live snapshot of " << Rows << " rows (" << bytes / 1024
                        << " KiB), with its change: p50 " << figures.p50 << " ms, p99 " << figures.p99
                        << " ms (goal: at most 30 ms)\n";
    const Percentiles gzip = Percentiles::of(compressions);
    QTextStream(stdout) << "compressed for the phones (" << compressed / 1024 << " KiB): p50 " << gzip.p50
                        << " ms, p99 " << gzip.p99 << " ms\n";
    return 0;
}
