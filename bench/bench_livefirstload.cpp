// The live page's first load with a protocol of 10,000 rows published through LiveFeed: the page ("/")
// and its data ("/ergebnisse.json") each fetched whole over a fresh loopback connection, one after the
// other as a phone's browser does; p50 and p99 of 50 loads.
//
// Release build, 2 shared cores: page 1160 KiB + data 847 KiB, p50 0.8-1.1 ms, p99 2.8-8.0 ms.
#include "app/livefeed.h"
#include "benchrows.h"
#include "benchsession.h"
#include "loopback.h"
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
    constexpr int Loads = 50;
    BenchSession race;
    RaceSession& session = race.session;
    LiveFeed feed(session, [] { return QStringLiteral("Gaudirennen"); });
    const quint16 port = freeLoopbackPort();
    feed.apply(true, port);
    session.takeRebuiltProtocol(race.program.path(QStringLiteral("zeitband.txt")), benchRows(Rows));
    // The snapshot may wait for the event loop's next turn.
    const QByteArray lastRow = QStringLiteral("Läufer %1").arg(Rows - 1).toUtf8();
    QElapsedTimer waited;
    waited.start();
    while (!fetchWhole(port, "/ergebnisse.json").contains(lastRow) && waited.elapsed() < 10000)
        QCoreApplication::processEvents();

    std::vector<double> loads;
    qsizetype pageBytes = 0, dataBytes = 0;
    for (int load = 0; load < Loads; ++load) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray page = fetchWhole(port, "/");
        const QByteArray data = fetchWhole(port, "/ergebnisse.json");
        loads.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (!page.startsWith("HTTP/1.1 200") || !data.startsWith("HTTP/1.1 200") || !data.contains(lastRow))
            qFatal("load %d: not the whole page and data", load);
        pageBytes = page.size();
        dataBytes = data.size();
    }
    const Percentiles p = Percentiles::of(loads);
    QTextStream(stdout) << "first load of " << Rows << " rows (page " << pageBytes / 1024 << " KiB + data "
                        << dataBytes / 1024 << " KiB, fresh connections): p50 "
                        << QString::number(p.p50, 'f', 2) << " ms, p99 " << QString::number(p.p99, 'f', 2)
                        << " ms, max " << QString::number(p.max, 'f', 2) << " ms (goal: under 200 ms)\n";
    return 0;
}
