// The live server under many event-stream clients over the loopback: memory per idle client and the
// time from a publish until every client has the new event.
//
// Release build, 2 shared cores, 500 clients (bench_live 500):
//   libmicrohttpd 0.9.75, epoll thread, suspended streams: 18.3-18.5 KiB per idle client,
//   publish to all 500: p50 6.6-12.0 ms, max 14-18 ms; publish() itself p50 11-31 µs.
//   Since the clients are LiveClients (each from an address of its own, the server's default limits,
//   the arrival taken on their reading thread): 18.2 KiB per idle client, publish to all 500 p50
//   5.3-7.7 ms, p99 6.3-23 ms.
// The same measurement against a throw-away QHttpServer 6.4 prototype (streams kept as responders,
// written to on the server's thread, no limits at all): 12.7-12.8 KiB per client, p50 7.8-7.9 ms,
// max 14-17 ms. Both are well within 1,000 phones; libmicrohttpd was kept for what QHttpServer 6.4
// lacks: per-address and total connection limits, the header size limit (431), idle timeouts, dual
// stack, and a thread of its own without an event loop.
#include "live/liveserver.h"
#include "liveclients.h"
#include "percentiles.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <thread>
#include <vector>

namespace {

long residentKiB()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = 0;
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1)
            break;
    }
    if (status)
        std::fclose(status);
    return kib;
}

std::shared_ptr<const LiveSnapshot> snapshot(quint64 serial)
{
    return LiveSnapshot::of(QByteArray(20000, 'p'),
                            QByteArray(200, 'e') + " stand " + QByteArray::number(serial), {}, serial);
}

QByteArray marker(quint64 serial)
{
    return " stand " + QByteArray::number(serial) + "\n\n";
}

} // namespace

int main(int argc, char** argv)
{
    const int clientCount = argc > 1 ? std::atoi(argv[1]) : 500;
    QTextStream out(stdout);
    LivePublication publication;
    publication.publish(snapshot(1));
    LiveServer server(publication, {});
    QString error;
    if (!server.start(0, &error)) {
        out << error << '\n';
        return 1;
    }
    const long before = residentKiB();
    LiveClients clients(server.port());
    clients.expect(marker(1));
    if (!clients.open(clientCount, &error)) {
        out << error << '\n';
        return 1;
    }
    if (!clients.waitForAll(std::chrono::seconds(10))) {
        out << "not every client got the first event\n";
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long after = residentKiB();
    out << clientCount << " idle event-stream clients: resident memory +" << (after - before) << " KiB, "
        << QString::number(static_cast<double>(after - before) / clientCount, 'f', 1)
        << " KiB per client (goal: at most 50 KB)\n";

    std::vector<double> latencies;
    std::vector<double> publishTimes;
    for (quint64 serial = 2; serial < 32; ++serial) {
        clients.expect(marker(serial));
        const LiveClients::Clock::time_point start = LiveClients::Clock::now();
        publication.publish(snapshot(serial));
        publishTimes.push_back(
            std::chrono::duration<double, std::micro>(LiveClients::Clock::now() - start).count());
        const auto last = clients.waitForAll(std::chrono::seconds(10));
        if (!last) {
            out << "not every client got event " << serial << '\n';
            return 1;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(*last - start).count());
    }
    const Percentiles p = Percentiles::of(latencies);
    out << "publish until all " << clientCount << " clients have the event (ms, 30 rounds): p50 "
        << QString::number(p.p50, 'f', 2) << "  p99 " << QString::number(p.p99, 'f', 2) << "  max "
        << QString::number(p.max, 'f', 2) << '\n';
    const Percentiles publishing = Percentiles::of(publishTimes);
    out << "publish() itself (µs): p50 " << QString::number(publishing.p50, 'f', 1) << "  max "
        << QString::number(publishing.max, 'f', 1) << '\n';
    return 0;
}
