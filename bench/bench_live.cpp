// The live server under many event-stream clients over the loopback: memory per idle client and the
// time from a publish until every client has the new event.
//
// Release build, 2 shared cores, 500 clients (bench_live 500):
//   libmicrohttpd 0.9.75, epoll thread, suspended streams: 18.3-18.5 KiB per idle client,
//   publish to all 500: p50 6.6-12.0 ms, max 14-18 ms; publish() itself p50 11-31 µs.
// The same measurement against a throw-away QHttpServer 6.4 prototype (streams kept as responders,
// written to on the server's thread, no limits at all): 12.7-12.8 KiB per client, p50 7.8-7.9 ms,
// max 14-17 ms. Both are well within 1,000 phones; libmicrohttpd was kept for what QHttpServer 6.4
// lacks: per-address and total connection limits, the header size limit (431), idle timeouts, dual
// stack, and a thread of its own without an event loop.
#include "live/liveserver.h"
#include "percentiles.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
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
    auto made = std::make_shared<LiveSnapshot>();
    made->page = QByteArray(20000, 'p');
    made->json = QByteArray(8000, 'j');
    made->event = "data: " + QByteArray(200, 'e') + " stand " + QByteArray::number(serial) + "\n\n";
    made->serial = serial;
    return made;
}

int openStream(quint16 port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    const QByteArray request = "GET /ereignisse HTTP/1.1\r\nHost: zeit\r\n\r\n";
    if (::send(socket, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) !=
        request.size())
        return -1;
    return socket;
}

// Waits until every client has received `marker`; false if that takes over 10 s.
bool allReceive(std::vector<int>& clients, const QByteArray& marker)
{
    std::vector<QByteArray> received(clients.size());
    std::vector<bool> done(clients.size(), false);
    std::size_t left = clients.size();
    QElapsedTimer timer;
    timer.start();
    while (left > 0 && timer.elapsed() < 10000) {
        std::vector<pollfd> polled;
        std::vector<std::size_t> index;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (!done[i]) {
                polled.push_back({clients[i], POLLIN, 0});
                index.push_back(i);
            }
        }
        if (::poll(polled.data(), polled.size(), 100) <= 0)
            continue;
        for (std::size_t k = 0; k < polled.size(); ++k) {
            if (!(polled[k].revents & POLLIN))
                continue;
            char buffer[4096];
            const ssize_t count = ::recv(polled[k].fd, buffer, sizeof buffer, 0);
            if (count <= 0)
                return false;
            QByteArray& text = received[index[k]];
            text.append(buffer, count);
            if (text.contains(marker)) {
                done[index[k]] = true;
                --left;
            }
        }
    }
    return left == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int clientCount = argc > 1 ? std::atoi(argv[1]) : 500;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);

    QTextStream out(stdout);
    LivePublication publication;
    publication.publish(snapshot(1));
    LiveServerLimits limits;
    limits.maxConnectionsPerAddress = 0; // every client comes from the loopback
    LiveServer server(publication, {}, limits);
    QString error;
    if (!server.start(0, &error)) {
        out << error << '\n';
        return 1;
    }
    const long before = residentKiB();
    std::vector<int> clients;
    for (int i = 0; i < clientCount; ++i) {
        const int socket = openStream(server.port());
        if (socket < 0) {
            out << "connect failed at client " << i << '\n';
            return 1;
        }
        clients.push_back(socket);
    }
    if (!allReceive(clients, " stand 1\n\n")) {
        out << "not every client got the first event\n";
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long after = residentKiB();
    out << clientCount << " idle event-stream clients: resident memory +" << (after - before) << " KiB, "
        << QString::number(static_cast<double>(after - before) / clientCount, 'f', 1) << " KiB per client\n";

    std::vector<double> latencies;
    std::vector<double> publishTimes;
    for (quint64 serial = 2; serial < 32; ++serial) {
        QElapsedTimer timer;
        timer.start();
        publication.publish(snapshot(serial));
        publishTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
        if (!allReceive(clients, " stand " + QByteArray::number(serial) + "\n\n")) {
            out << "not every client got event " << serial << '\n';
            return 1;
        }
        latencies.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    const Percentiles p = Percentiles::of(latencies);
    out << "publish until all " << clientCount << " clients have the event (ms, 30 rounds): p50 "
        << QString::number(p.p50, 'f', 2) << "  p99 " << QString::number(p.p99, 'f', 2) << "  max "
        << QString::number(p.max, 'f', 2) << '\n';
    const Percentiles publishing = Percentiles::of(publishTimes);
    out << "publish() itself (µs): p50 " << QString::number(publishing.p50, 'f', 1) << "  max "
        << QString::number(publishing.max, 'f', 1) << '\n';
    for (int socket : clients)
        ::close(socket);
    server.stop();
    return 0;
}
