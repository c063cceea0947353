// The live server over raw sockets: routes, limits, bad requests, the event stream.
#include "floodconnections.h"
#include "live/liveconnectioncounter.h"
#include "live/liveserver.h"

#include <QDateTime>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

const QByteArray script = QByteArrayLiteral("console.log('live');");
const QByteArray style = QByteArrayLiteral("body { color: black; }");

LiveServer::Routes staticRoutes()
{
    return {{"/live.js", {script, "text/javascript; charset=utf-8"}},
            {"/live.css", {style, "text/css; charset=utf-8"}}};
}

std::shared_ptr<const LiveSnapshot> snapshot(quint64 serial)
{
    return LiveSnapshot::of("<html>Stand " + QByteArray::number(serial) + "</html>",
                            "{\"stand\":" + QByteArray::number(serial) + "}", {}, serial);
}

// A connected IPv4 or IPv6 socket, from the given loopback address if one is named; -1 on failure.
int connectTo(quint16 port, const char* from = nullptr, bool ipv6 = false)
{
    // Returns the socket only after connect() succeeds and closes it on every failure path, so
    // callers need test only for a negative result. The IPv6 branch always connects from ::1 to
    // ::1 and ignores `from`.
    const int socket = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return -1;
    int result = -1;
    if (ipv6) {
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_loopback;
        result = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } else {
        // Binding to `from` before connecting makes the server see that address as the peer. This
        // lets the tests act as many clients from the 127.x.y.z loopback range while using one
        // port.
        if (from) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, from, &local.sin_addr);
            if (::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
                ::close(socket);
                return -1;
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        result = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    if (result != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

bool sendAll(int socket, const QByteArray& bytes)
{
    // send() may take only part of the buffer, so the loop keeps going until every byte is out.
    // MSG_NOSIGNAL makes writing to a socket the server has already closed return an error instead
    // of raising SIGPIPE.
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count =
            ::send(socket, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        // Zero or an error ends the loop with false, which is how slowAndIdleClientsAreClosed
        // notices that its connection was cut.
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

// Reads until the peer closes, `until` appears, or the wait runs out; `closed` tells which.
QByteArray readFrom(int socket, int waitMs, bool* closed = nullptr, const QByteArray& until = {})
{
    QByteArray received;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    if (closed)
        *closed = false;
    // The marker is checked before each wait, so an answer that already holds `until` returns at
    // once without using up the rest of the time.
    while (std::chrono::steady_clock::now() < end) {
        if (!until.isEmpty() && received.contains(until))
            break;
        pollfd entry{socket, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        // A timeout or a poll error gives no data; the loop goes round again and ends when the
        // deadline passes.
        if (::poll(&entry, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0)
            continue;
        char buffer[16384];
        const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
        // An orderly close (0) and a receive error (-1) both count as closed.
        if (count <= 0) {
            if (closed)
                *closed = true;
            break;
        }
        received.append(buffer, count);
    }
    return received;
}

// One request on a connection of its own, from the given loopback address if one is named; the answer
// as far as it came.
QByteArray exchange(quint16 port, const QByteArray& request, int waitMs = 5000, const char* from = nullptr)
{
    const int socket = connectTo(port, from);
    if (socket < 0)
        return {};
    // The send result is not checked, so a server that answers and closes before the whole request
    // is out (as with 431) still yields its answer.
    sendAll(socket, request);
    const QByteArray answer = readFrom(socket, waitMs);
    ::close(socket);
    return answer;
}

QByteArray get(quint16 port, const QByteArray& path, const QByteArray& method = "GET")
{
    // Connection: close lets readFrom stop when the server closes, instead of waiting out the full
    // five seconds.
    return exchange(port, method + ' ' + path + " HTTP/1.1\r\nHost: zeit\r\nConnection: close\r\n\r\n");
}

int statusOf(const QByteArray& answer)
{
    // Zero means there was no status line at all, for example when the server closed without
    // answering.
    if (!answer.startsWith("HTTP/1."))
        return 0;
    // The three digits after "HTTP/1.x " start at offset 9: in "HTTP/1.1 404 Not Found" they are
    // 404.
    return answer.mid(9, 3).toInt();
}

QByteArray headerOf(const QByteArray& answer, const QByteArray& name)
{
    // Only the head is searched, so a body line that looks like a header is never matched.
    const QByteArray head = answer.left(answer.indexOf("\r\n\r\n"));
    // Splitting on '\n' leaves a '\r' at each line end, and trimmed() removes it. "Vary:
    // Accept-Encoding\r" yields "Accept-Encoding".
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QByteArray bodyOf(const QByteArray& answer)
{
    const qsizetype end = answer.indexOf("\r\n\r\n");
    // The +4 skips the blank line itself; an answer with no blank line yet has no body.
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

// The body of a chunked answer as far as it came, its framing left out.
QByteArray unchunked(const QByteArray& body)
{
    QByteArray data;
    // Each chunk is a hex size line, the data, then CRLF. For "5\r\nhello\r\n0\r\n\r\n" the first
    // pass takes "hello" and moves `at` to 10, where size 0 ends the walk.
    for (qsizetype at = 0;;) {
        const qsizetype lineEnd = body.indexOf("\r\n", at);
        if (lineEnd < 0)
            return data;
        bool ok = false;
        const qsizetype size = body.mid(at, lineEnd - at).toLongLong(&ok, 16);
        // A size line that is not hex, or the zero-size last chunk, stops the walk with what has
        // been gathered.
        if (!ok || size == 0)
            return data;
        // mid() clips a chunk that has not fully arrived, so a partly read stream still gives its
        // leading bytes.
        data += body.mid(lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
    }
}

// A gzip stream unpacked as far as it came; whole tells whether it ended with a trailer that checks.
struct Unpacked
{
    // The bytes inflated so far, even when the stream is cut short.
    QByteArray plain;
    bool whole = false;
    // Set only when inflate reports an error other than running out of input or output, i.e. the
    // data itself is bad.
    bool broken = false;
};

Unpacked gunzip(const QByteArray& compressed)
{
    Unpacked result;
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect and check a gzip header and trailer, not a
    // raw zlib stream.
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    char buffer[65536];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        // Z_SYNC_FLUSH hands out everything decodable so far, which is what makes a stream that is
        // still open readable.
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        result.plain.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        result.whole = status == Z_STREAM_END;
        // Z_BUF_ERROR is not counted as broken, because a stream still being sent always runs out
        // of input before its trailer.
        result.broken = status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR;
        // The loop repeats only while inflate made progress and input remains, which happens when
        // a 64 KiB output buffer filled up.
        if (status != Z_OK || stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    return result;
}

// What a compressed event stream has sent so far, unpacked.
QByteArray streamText(const QByteArray& answer)
{
    // The body is taken, de-chunked and inflated again from the start each time, so the result
    // always covers everything received.
    return gunzip(unchunked(bodyOf(answer))).plain;
}

// Reads a compressed event stream until its text holds `until`.
QByteArray readUnpacked(int socket, QByteArray& received, const QByteArray& until)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reads in 100 ms slices until the unpacked text holds the marker or five seconds pass. The
    // caller's buffer grows across calls, so later reads on the same stream keep the bytes from
    // earlier ones.
    while (!streamText(received).contains(until) && std::chrono::steady_clock::now() < end)
        received += readFrom(socket, 100);
    return streamText(received);
}

// Asking for gzip on the event stream; it has no Connection: close because the stream stays open.
const QByteArray streamRequest = "GET /ereignisse HTTP/1.1\r\nHost: zeit\r\nAccept-Encoding: gzip\r\n\r\n";

// A snapshot with the change from the version before.
std::shared_ptr<const LiveSnapshot> changedSnapshot(quint64 serial)
{
    // Unlike snapshot(), the third argument here is a separate change event. The stream test
    // expects a phone that already holds the previous version to get this instead of the whole
    // event.
    return LiveSnapshot::of("<html>Stand " + QByteArray::number(serial) + "</html>",
                            "{\"stand\":" + QByteArray::number(serial) + "}",
                            "event: aenderung\ndata: {\"nur\":" + QByteArray::number(serial) + "}\n\n",
                            serial);
}

} // namespace

// Each private slot is a test case; QTest calls initTestCase once, then init before every test.
// Tests that publish later versions are therefore reset to version 1.
class TestLiveServer : public QObject
{
    Q_OBJECT

private:
    // The server still answers a plain request after whatever came before.
    void expectServing(quint16 port)
    {
        // Ends tests that send bad or hostile traffic by checking that a fresh request still gets
        // the current page.
        const QByteArray answer = get(port, "/");
        QCOMPARE(statusOf(answer), 200);
        QCOMPARE(bodyOf(answer), m_publication.current()->page);
    }

    // Shared by every server a test starts; publishing to it is how tests push new versions to
    // open streams.
    LivePublication m_publication;

private Q_SLOTS:
    void initTestCase()
    {
        // Thousands of sockets at once, both ends in this process.
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        // Raising the soft limit to the hard one is needed because connectionLimits holds 2,000
        // client sockets plus the server's accepted ends in this one process.
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }

    // Each test starts from version 1 whatever the previous test published.
    void init() { m_publication.publish(snapshot(1)); }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");

        const QByteArray html = "text/html; charset=utf-8";
        const QByteArray json = "application/json; charset=utf-8";
        const auto current = snapshot(1);
        // 3,000 bytes of query keeps the request well under the header limit that the 8,300-byte
        // row of oversizedHeaderBlock exceeds.
        const QByteArray longQuery = "?q=" + QByteArray(3000, 'x');
        QTest::newRow("page") << QByteArray("GET") << QByteArray("/") << 200 << html << current->page;
        QTest::newRow("page, query ignored")
            << QByteArray("GET") << QByteArray("/?x=1") << 200 << html << current->page;
        QTest::newRow("page, long query")
            << QByteArray("GET") << "/" + longQuery << 200 << html << current->page;
        QTest::newRow("json") << QByteArray("GET") << QByteArray("/ergebnisse.json") << 200 << json
                              << current->json;
        QTest::newRow("script") << QByteArray("GET") << QByteArray("/live.js") << 200
                                << QByteArray("text/javascript; charset=utf-8") << script;
        QTest::newRow("style") << QByteArray("GET") << QByteArray("/live.css?v=2") << 200
                               << QByteArray("text/css; charset=utf-8") << style;
        // HEAD rows expect an empty body but the GET content type; answers() also checks the
        // Content-Length against the GET.
        QTest::newRow("head page") << QByteArray("HEAD") << QByteArray("/") << 200 << html << QByteArray();
        QTest::newRow("head json") << QByteArray("HEAD") << QByteArray("/ergebnisse.json") << 200 << json
                                   << QByteArray();
        for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"})
            QTest::newRow(method) << QByteArray(method) << QByteArray("/") << 405 << QByteArray()
                                  << QByteArray();
        // Traversal, encoded dots, NUL bytes, unknown files, an upper-case name and an empty
        // segment must all fall through to 404. Only the exact route strings are served.
        for (const char* path : {"/../etc/passwd", "/live.js/..", "/%00", "/%2e%2e/%2e%2e/etc/passwd",
                                 "/ergebnisse.json%00", "/index.html", "/etc/passwd", "/LIVE.JS", "//"})
            QTest::newRow(path) << QByteArray("GET") << QByteArray(path) << 404 << QByteArray()
                                << QByteArray();
        QTest::newRow("unknown, long query")
            << QByteArray("GET") << "/nichts" + longQuery << 404 << QByteArray() << QByteArray();
    }

    void answers()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);

        // Port 0 lets the system pick a free port, which port() then reports, so tests never clash
        // over a fixed one.
        LiveServer server(m_publication, staticRoutes());
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));
        const QByteArray answer = get(server.port(), path, method);
        QCOMPARE(statusOf(answer), status);
        // The three security headers are checked on every row, including 404 and 405 answers.
        QCOMPARE(headerOf(answer, "Content-Security-Policy"), QByteArray("default-src 'self'"));
        QCOMPARE(headerOf(answer, "X-Content-Type-Options"), QByteArray("nosniff"));
        QCOMPARE(headerOf(answer, "Cache-Control"), QByteArray("no-store"));
        if (status == 405)
            QCOMPARE(headerOf(answer, "Allow"), QByteArray("GET, HEAD"));
        if (status == 200) {
            QCOMPARE(headerOf(answer, "Content-Type"), contentType);
            QCOMPARE(bodyOf(answer), body);
        }
        if (method == "HEAD") {
            QVERIFY(bodyOf(answer).isEmpty());
            // A second GET of the same path supplies the length that HEAD must announce without
            // sending the body.
            QCOMPARE(headerOf(answer, "Content-Length"),
                     headerOf(get(server.port(), path), "Content-Length"));
        }
        expectServing(server.port());
    }

    void oversizedHeaderBlock_data()
    {
        QTest::addColumn<int>("bytes");
        // 8,300 bytes is just over 8 KiB, the boundary this row is named after; the 64 KiB row is
        // named for a refusal by the library.
        QTest::newRow("just over 8 KiB") << 8300;
        QTest::newRow("far over, the library's own refusal") << 64 * 1024;
    }

    void oversizedHeaderBlock()
    {
        QFETCH(int, bytes);
        LiveServer server(m_publication, staticRoutes());
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));
        const QByteArray request = "GET / HTTP/1.1\r\nHost: zeit\r\nX-Fill: " + QByteArray(bytes, 'a') +
                                   "\r\nConnection: close\r\n\r\n";
        QCOMPARE(statusOf(exchange(server.port(), request)), 431);
        expectServing(server.port());
    }

    void malformedRequests_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << 400;
        QTest::newRow("garbage") << QByteArray("\x01\x02\x03 \x04\r\n\r\n") << 400;
        // Status 0 here means statusOf found no status line: the server closed without answering.
        QTest::newRow("no path, closed without an answer") << QByteArray("GET\r\n\r\n") << 0;
        // No Connection: close in this row, so the answer is whatever arrived within the
        // three-second wait of malformedRequests.
        QTest::newRow("HTTP/1.1 without Host, let through") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 200;
        QTest::newRow("unknown version") << QByteArray("GET / HTTP/2.7\r\nHost: zeit\r\n\r\n") << 505;
    }

    void malformedRequests()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        LiveServer server(m_publication, staticRoutes());
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));
        // A shorter wait of 3,000 ms is enough because these answers either come at once or never.
        QCOMPARE(statusOf(exchange(server.port(), request, 3000)), status);
        expectServing(server.port());
    }

    void oneConnectionCarriesSeveralRequests()
    {
        LiveServer server(m_publication, staticRoutes());
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));
        const int client = connectTo(server.port());
        QVERIFY(client >= 0);
        // Without Connection: close the server keeps the socket open, so each read must stop on a
        // marker its answer ends with. Otherwise it would wait the full five seconds and might
        // take the next answer's bytes.
        const auto ask = [&](const QByteArray& method, const QByteArray& path, const QByteArray& until) {
            sendAll(client, method + ' ' + path + " HTTP/1.1\r\nHost: zeit\r\n\r\n");
            return readFrom(client, 5000, nullptr, until);
        };
        const QByteArray page = ask("GET", "/", "</html>");
        QCOMPARE(statusOf(page), 200);
        QVERIFY(headerOf(page, "Connection").compare("close", Qt::CaseInsensitive) != 0);
        // The blank line is the end of a HEAD answer, since it has no body.
        QCOMPARE(statusOf(ask("HEAD", "/ergebnisse.json", "\r\n\r\n")), 200);
        const QByteArray json = ask("GET", "/ergebnisse.json", snapshot(1)->json);
        QCOMPARE(statusOf(json), 200);
        QCOMPARE(bodyOf(json), snapshot(1)->json);
        QCOMPARE(statusOf(ask("GET", "/nichts", "Nicht gefunden.\n")), 404);
        QCOMPARE(bodyOf(ask("GET", "/live.js", script)), script);
        // A refusal ends the connection.
        QCOMPARE(statusOf(ask("DELETE", "/", "Nur GET und HEAD.\n")), 405);
        bool closed = false;
        // After the 405 nothing more arrives and the peer closes, which readFrom reports through
        // `closed`.
        QCOMPARE(readFrom(client, 5000, &closed), QByteArray());
        QVERIFY(closed);
        ::close(client);
    }

    void slowAndIdleClientsAreClosed()
    {
        LiveServerLimits limits;
        // Both timeouts at 2 s keep the test short. The idle socket sends nothing and the slow one
        // trickles, so each timeout is tested by its own socket.
        limits.idleTimeoutSeconds = 2;
        limits.requestTimeoutSeconds = 2;
        LiveServer server(m_publication, staticRoutes(), limits);
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));

        const int idle = connectTo(server.port());
        const int slow = connectTo(server.port());
        QVERIFY(idle >= 0 && slow >= 0);
        // One byte every 300 ms, never idle long enough for the idle timeout: 30 s for the whole request.
        const QByteArray request =
            "GET / HTTP/1.1\r\nHost: zeit\r\nX-Fill: " + QByteArray(60, 'a') + "\r\n\r\n";
        // The request is 100 bytes: 16 for the request line, 12 for Host, 8 + 60 for X-Fill, and 4
        // for the final blank line. At one byte per 300 ms it would take 30 s, far past the 2 s
        // request timeout.
        bool slowClosed = false;
        qsizetype sent = 0;
        QByteArray slowAnswer;
        while (sent < request.size() && !slowClosed) {
            if (sendAll(slow, request.mid(sent, 1)))
                ++sent;
            else
                slowClosed = true;
            // The 300 ms read also paces the sending, and it notices a close as soon as it
            // happens.
            slowAnswer += readFrom(slow, 300, &slowClosed);
        }
        // Closed part-way, unanswered: not after the whole request came and was answered.
        QVERIFY2(sent < request.size(), "the slow request was let finish");
        QCOMPARE(slowAnswer, QByteArray());
        QVERIFY2(slowClosed, "a request that never finishes arriving stays open");
        bool idleClosed = false;
        // Ten seconds is ample for the 2 s idle timeout; an idle socket must be closed without any
        // bytes.
        QCOMPARE(readFrom(idle, 10000, &idleClosed), QByteArray());
        QVERIFY(idleClosed);
        ::close(idle);
        ::close(slow);
        expectServing(server.port());
    }

    void connectionLimits_data()
    {
        // Worked rows: "in all" opens 100 × 20 = 2,000, so 1,000 are served, 100 are told 503 and
        // 900 closed. "Small limit" opens 12, with 5 served and 7 told. "From one address" opens
        // 30, with 20 served and 10 told. "Beyond the margin" opens 130, with 20 served, 100 told
        // and 10 closed. The u suffixes match the unsigned columns that QFETCH must read with the
        // same type.
        QTest::addColumn<int>("addresses");
        QTest::addColumn<int>("perAddress");
        QTest::addColumn<unsigned>("maxConnections");
        QTest::addColumn<unsigned>("maxPerAddress");
        QTest::addColumn<int>("served");
        QTest::addColumn<int>("toldToWait");
        // The margin of 100 beyond a limit is told 503; connections beyond it are closed unanswered.
        // 2,000 connections, 20 from each of 100 loopback addresses: more than the server takes in all.
        QTest::newRow("in all") << 100 << 20 << 1000u << 200u << 1000 << 100;
        QTest::newRow("in all, small limit") << 4 << 3 << 5u << 200u << 5 << 7;
        QTest::newRow("from one address") << 1 << 30 << 1000u << 20u << 20 << 10;
        QTest::newRow("from one address, beyond the margin") << 1 << 130 << 1000u << 20u << 20 << 100;
    }

    void connectionLimits()
    {
        QFETCH(int, addresses);
        QFETCH(int, perAddress);
        QFETCH(unsigned, maxConnections);
        QFETCH(unsigned, maxPerAddress);
        QFETCH(int, served);
        QFETCH(int, toldToWait);
        LiveServerLimits limits;
        limits.maxConnections = maxConnections;
        limits.maxConnectionsPerAddress = maxPerAddress;
        LiveServer server(m_publication, staticRoutes(), limits);
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));

        std::vector<int> sockets;
        std::vector<QByteArray> origins;
        for (int address = 0; address < addresses; ++address) {
            const QByteArray from = "127.0.1." + QByteArray::number(address + 1);
            for (int i = 0; i < perAddress; ++i) {
                const int socket = connectTo(server.port(), from.constData());
                QVERIFY(socket >= 0);
                sockets.push_back(socket);
                origins.push_back(from);
            }
        }
        // Those beyond the margin are closed at once, without an answer, before they send anything.
        std::vector<pollfd> polled;
        for (int socket : sockets)
            polled.push_back({socket, POLLIN, 0});
        const auto closedCount = [&] {
            ::poll(polled.data(), polled.size(), 0);
            return static_cast<int>(std::count_if(polled.begin(), polled.end(), [](const pollfd& entry) {
                char byte = 0;
                return entry.revents != 0 && ::recv(entry.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
            }));
        };
        // For "in all" this is 2,000 − 1,000 − 100 = 900 sockets that must see a close without
        // ever sending.
        const int unanswered = static_cast<int>(sockets.size()) - served - toldToWait;
        // Retries for up to 10 s, since the server accepts and rejects the flood over time.
        QTRY_COMPARE_WITH_TIMEOUT(closedCount(), unanswered, 10000);

        // The rest are served, or told to come back later and closed.
        int servedCount = 0;
        int toldCount = 0;
        std::size_t firstServed = sockets.size();
        for (std::size_t i = 0; i < polled.size(); ++i) {
            // Sockets with anything pending at the last poll were counted among the closed and are
            // skipped. A failed send likewise means the server is already gone.
            if (polled[i].revents != 0 || !sendAll(sockets[i], "GET / HTTP/1.1\r\nHost: zeit\r\n\r\n"))
                continue;
            bool closed = false;
            // Stopping at "</html>" ends a served read early; a 503 has no page, so that read ends
            // on the close instead.
            const QByteArray answer = readFrom(sockets[i], 3000, &closed, "</html>");
            if (statusOf(answer) == 200) {
                ++servedCount;
                // The lowest served index is remembered so its address can be reused below.
                firstServed = std::min(firstServed, i);
            } else if (statusOf(answer) == 503) {
                ++toldCount;
                QVERIFY(headerOf(answer, "Retry-After").toInt() > 0);
                QCOMPARE(headerOf(answer, "Connection"), QByteArray("close"));
                QCOMPARE(headerOf(answer, "Content-Security-Policy"), QByteArray("default-src 'self'"));
                QCOMPARE(headerOf(answer, "X-Content-Type-Options"), QByteArray("nosniff"));
                QCOMPARE(headerOf(answer, "Cache-Control"), QByteArray("no-store"));
                QVERIFY(closed);
            }
        }
        QCOMPARE(servedCount, served);
        QCOMPARE(toldCount, toldToWait);

        // Those told to wait are gone and take no place: the served ones still fill the limit, and
        // one of them leaving makes room for exactly one.
        const char* from = origins[firstServed].constData();
        const QByteArray plainGet = "GET / HTTP/1.1\r\nHost: zeit\r\nConnection: close\r\n\r\n";
        // The served sockets sent no Connection: close and stay open, so a new connection is still
        // over the limit.
        QCOMPARE(statusOf(exchange(server.port(), plainGet, 5000, from)), 503);
        ::close(sockets[firstServed]);
        // Marked -1 so the cleanup loop does not close it a second time.
        sockets[firstServed] = -1;
        // QTRY retries because the server frees the place only after it notices the close.
        QTRY_COMPARE(statusOf(exchange(server.port(), plainGet, 5000, from)), 200);
        for (int socket : sockets) {
            if (socket >= 0)
                ::close(socket);
        }
        expectServing(server.port());
    }

    void eventStream()
    {
        LiveServerLimits limits;
        // A 500 ms keep-alive makes the "puls" event arrive well inside the five-second read.
        limits.keepAliveMilliseconds = 500;
        LiveServer server(m_publication, staticRoutes(), limits);
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));
        const int client = connectTo(server.port());
        QVERIFY(client >= 0);
        QVERIFY(
            sendAll(client, "GET /ereignisse HTTP/1.1\r\nHost: zeit\r\nAccept: text/event-stream\r\n\r\n"));
        // The first event carries the current snapshot, so reading up to it also takes in the
        // response head.
        QByteArray received = readFrom(client, 5000, nullptr, snapshot(1)->event);
        QCOMPARE(statusOf(received), 200);
        QCOMPARE(headerOf(received, "Content-Type"), QByteArray("text/event-stream"));
        QCOMPARE(headerOf(received, "Content-Security-Policy"), QByteArray("default-src 'self'"));
        QVERIFY2(received.contains(snapshot(1)->event), received.constData());

        // A snapshot published after the client connected reaches it, right after the laptop's wall
        // clock as it sends; then the keep-alives follow.
        QTest::qWait(20);
        // Taking the time after publishing gives a lower bound for the clock value the server
        // sends with the new version.
        m_publication.publish(snapshot(2));
        const qint64 published = QDateTime::currentMSecsSinceEpoch();
        received = readFrom(client, 5000, nullptr, snapshot(2)->event);
        // The "zeit" event must come before the new version's event in the same read.
        const qsizetype clock = received.indexOf("event: zeit\ndata: ");
        QVERIFY2(clock >= 0 && clock < received.indexOf(snapshot(2)->event), received.constData());
        // The prefix "event: zeit\ndata: " is 12 + 6 = 18 bytes, and 13 digits are read after it
        // as milliseconds since the epoch.
        const qint64 sent = received.mid(clock + 18, 13).toLongLong();
        // The 1 ms slack allows for the server reading its clock in the same millisecond boundary,
        // just before `published` was taken.
        QVERIFY2(sent >= published - 1 && sent <= QDateTime::currentMSecsSinceEpoch(), received.constData());
        received = readFrom(client, 5000, nullptr, "event: puls\ndata: 1\n\n");
        QVERIFY2(received.contains("event: puls\ndata: 1\n\n"), received.constData());
        m_publication.publish(snapshot(3));
        received = readFrom(client, 5000, nullptr, snapshot(3)->event);
        QVERIFY2(received.contains(snapshot(3)->event), received.constData());
        ::close(client);
        // HEAD gets the stream's headers and an end, not an open stream.
        const QByteArray head = get(server.port(), "/ereignisse", "HEAD");
        QCOMPARE(statusOf(head), 200);
        QCOMPARE(headerOf(head, "Content-Type"), QByteArray("text/event-stream"));
        QCOMPARE(bodyOf(head), QByteArray());
        expectServing(server.port());
    }

    void gzipWhenThePhoneTakesIt_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("accepted");
        QTest::addColumn<bool>("compressed");
        // Each path gets four rows: a browser-like list with gzip, gzip with q=0, only another
        // coding, and no header at all. Only the first expects compression.
        for (const QByteArray path : {"/", "/ergebnisse.json", "/live.js"}) {
            QTest::addRow("%s, browser", path.constData()) << path << QByteArray("gzip, deflate, br") << true;
            QTest::addRow("%s, gzip refused", path.constData())
                << path << QByteArray("br, gzip;q=0") << false;
            QTest::addRow("%s, other coding", path.constData()) << path << QByteArray("br") << false;
            QTest::addRow("%s, none", path.constData()) << path << QByteArray() << false;
        }
    }
    // Answers are compressed exactly for a phone that takes gzip, and unpack to the same bytes.
    void gzipWhenThePhoneTakesIt()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, accepted);
        QFETCH(bool, compressed);
        LiveServer server(m_publication, staticRoutes());
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));
        // An uncompressed fetch first gives the bytes that the compressed answer must unpack to.
        const QByteArray plain = get(server.port(), path);
        const QByteArray acceptLine =
            accepted.isEmpty() ? QByteArray() : "Accept-Encoding: " + accepted + "\r\n";
        const QByteArray answer = exchange(server.port(), "GET " + path + " HTTP/1.1\r\nHost: zeit\r\n" +
                                                              acceptLine + "Connection: close\r\n\r\n");
        QCOMPARE(statusOf(answer), 200);
        // Vary is checked on every row, compressed or not, since caches must keep the two forms
        // apart.
        QCOMPARE(headerOf(answer, "Vary"), QByteArray("Accept-Encoding"));
        QCOMPARE(headerOf(answer, "Content-Encoding"), compressed ? QByteArray("gzip") : QByteArray());
        if (!compressed) {
            QCOMPARE(bodyOf(answer), bodyOf(plain));
            return;
        }
        const Unpacked unpacked = gunzip(bodyOf(answer));
        // Whole means the gzip trailer arrived and checked, so the answer was not cut short.
        QVERIFY(unpacked.whole);
        QCOMPARE(unpacked.plain, bodyOf(plain));
    }

    // A compressed stream: the whole race first, then only the change to a phone that has the version
    // before; a phone that comes later gets the whole newest one. Stopping ends it as a whole gzip
    // stream.
    void eventStreamSendsChangesCompressed()
    {
        LiveServer server(m_publication, staticRoutes());
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));
        const int first = connectTo(server.port());
        QVERIFY(sendAll(first, streamRequest));
        QByteArray received;
        // The stream must carry the whole race first; readUnpacked keeps the raw bytes in
        // `received` for the later calls.
        QVERIFY(readUnpacked(first, received, snapshot(1)->event).contains(snapshot(1)->event));
        QCOMPARE(headerOf(received, "Content-Encoding"), QByteArray("gzip"));

        m_publication.publish(changedSnapshot(2));
        const QByteArray text = readUnpacked(first, received, changedSnapshot(2)->change);
        QVERIFY2(text.contains(changedSnapshot(2)->change), text.constData());
        // A phone that already has version 1 must get only the change, never the whole version 2
        // event.
        QVERIFY(!text.contains(changedSnapshot(2)->event));
        // The clock event precedes the change, as on the uncompressed stream.
        QVERIFY(text.indexOf("event: zeit\ndata: ") < text.indexOf(changedSnapshot(2)->change));

        const int later = connectTo(server.port());
        QVERIFY(sendAll(later, streamRequest));
        QByteArray laterReceived;
        // The later stream starts at version 2, so it gets the whole event and no change.
        const QByteArray laterText = readUnpacked(later, laterReceived, changedSnapshot(2)->event);
        QVERIFY2(laterText.contains(changedSnapshot(2)->event), laterText.constData());
        QVERIFY(!laterText.contains(changedSnapshot(2)->change));

        server.stop();
        bool closed = false;
        // Reads on until the server closes, so the complete gzip stream, trailer included, is in
        // `received`.
        while (!closed)
            received += readFrom(first, 5000, &closed);
        const Unpacked ended = gunzip(unchunked(bodyOf(received)));
        QVERIFY(!ended.broken);
        // Not broken and whole together mean stopping finished the gzip stream properly instead of
        // cutting it.
        QVERIFY(ended.whole);
        ::close(first);
        ::close(later);
    }

    // A phone that closes its sleeping stream gives its place back at once, not at the next keep-alive.
    void closedStreamFreesItsPlaceAtOnce()
    {
        LiveServerLimits limits;
        // Two places per address; the third connection from the same address gets 503.
        limits.maxConnectionsPerAddress = 2;
        LiveServer server(m_publication, staticRoutes(), limits);
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));
        // An address of its own in 127.0.2.x, apart from the ranges the other tests use.
        const char* from = "127.0.2.7";
        std::vector<int> streams;
        for (int i = 0; i < 2; ++i) {
            streams.push_back(connectTo(server.port(), from));
            QVERIFY(sendAll(streams.back(), "GET /ereignisse HTTP/1.1\r\nHost: zeit\r\n\r\n"));
            // Waiting for the first event makes sure each stream is established and holds its
            // place before the next step.
            QVERIFY(readFrom(streams.back(), 5000, nullptr, snapshot(1)->event).contains(snapshot(1)->event));
        }
        const QByteArray plainGet = "GET / HTTP/1.1\r\nHost: zeit\r\nConnection: close\r\n\r\n";
        QCOMPARE(statusOf(exchange(server.port(), plainGet, 5000, from)), 503);
        ::close(streams.front());
        // Each retry is a fresh connection from the same address, and all must succeed within
        // 1,500 ms of the close.
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(exchange(server.port(), plainGet, 5000, from)), 200, 1500);
        ::close(streams.back());
    }

    void addressKeys_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<bool>("same");
        // Addresses from the 2001:db8 documentation range. The first row shares its first 64 bits,
        // the second differs in them, and the last rows pair IPv4 with its ::ffff: mapped form.
        QTest::newRow("one IPv6 /64")
            << QByteArray("2001:db8:1:2::1") << QByteArray("2001:db8:1:2:ffff::9") << true;
        QTest::newRow("two IPv6 /64s")
            << QByteArray("2001:db8:1:2::1") << QByteArray("2001:db8:1:3::1") << false;
        QTest::newRow("two IPv4 on the dual stack")
            << QByteArray("::ffff:10.0.0.1") << QByteArray("::ffff:10.0.0.2") << false;
        QTest::newRow("IPv4 plain and on the dual stack")
            << QByteArray("10.0.0.1") << QByteArray("::ffff:10.0.0.1") << true;
    }
    // The per-address limit counts an IPv6 network of one household as one address, IPv4 by address.
    void addressKeys()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(bool, same);
        // The text's colon picks the address family. Only family and address are set, and the port
        // stays zero.
        const auto key = [](const QByteArray& text) {
            sockaddr_storage storage{};
            if (text.contains(':')) {
                auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
                v6->sin6_family = AF_INET6;
                inet_pton(AF_INET6, text.constData(), &v6->sin6_addr);
            } else {
                auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
                v4->sin_family = AF_INET;
                inet_pton(AF_INET, text.constData(), &v4->sin_addr);
            }
            return LiveConnectionCounter::addressOf(reinterpret_cast<const sockaddr*>(&storage));
        };
        // A non-empty key shows that every row is a parseable address.
        QVERIFY(!key(first).isEmpty());
        QCOMPARE(key(first) == key(second), same);
    }

    void stopEndsOpenStreams()
    {
        LiveServer server(m_publication, staticRoutes());
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));
        const int client = connectTo(server.port());
        QVERIFY(sendAll(client, "GET /ereignisse HTTP/1.1\r\nHost: zeit\r\n\r\n"));
        QVERIFY(readFrom(client, 5000, nullptr, snapshot(1)->event).contains(snapshot(1)->event));
        // stop() returns with the server no longer running, and the open stream's socket must then
        // see the peer close.
        server.stop();
        QVERIFY(!server.isRunning());
        bool closed = false;
        readFrom(client, 5000, &closed);
        QVERIFY(closed);
        ::close(client);
    }

    void ipv6()
    {
        LiveServer server(m_publication, staticRoutes());
        QString error;
        QVERIFY2(server.start(0, &error), qPrintable(error));
        // Connects to ::1 on the port that start(0) picked, so the same server must also listen on
        // IPv6.
        const int socket = connectTo(server.port(), nullptr, true);
        QVERIFY(socket >= 0);
        QVERIFY(sendAll(socket, "GET /ergebnisse.json HTTP/1.1\r\nHost: zeit\r\nConnection: close\r\n\r\n"));
        const QByteArray answer = readFrom(socket, 5000);
        ::close(socket);
        QCOMPARE(statusOf(answer), 200);
        QCOMPARE(bodyOf(answer), snapshot(1)->json);
    }

    // Under a desktop's limit of 1,024 open files, 1,080 connections from 9 addresses that never send
    // their request leave the program room for its own files (the server takes only what the reserve
    // leaves), and the server answers again once they are gone. A higher hard limit is taken.
    void floodLeavesTheProgramItsFiles_data()
    {
        // Soft and hard limits are handed to the child, which prints its port as its first line.
        QTest::addColumn<int>("soft");
        QTest::addColumn<int>("hard");
        QTest::newRow("1,024 soft and hard") << 1024 << 1024;
        QTest::newRow("1,024 soft, 4,096 hard") << 1024 << 4096;
    }
    void floodLeavesTheProgramItsFiles()
    {
        QFETCH(int, soft);
        QFETCH(int, hard);
        QProcess child;
        // The child program is run from a path given at build time, so the server runs under the
        // child's own file limits and not this process's raised ones.
        child.start(QStringLiteral(QUENDREL_LIVE_FLOOD_CHILD),
                    {QString::number(soft), QString::number(hard)});
        QVERIFY(child.waitForReadyRead(30000));
        const auto port = static_cast<quint16>(child.readLine().trimmed().toUInt());
        QVERIFY(port > 0);
        // 9 addresses in 127.0.3.x with 120 connections each is the 1,080 the comment above names.
        const std::vector<int> flood = floodConnections(port, "127.0.3", 9, 120);
        QVERIFY(!flood.empty());
        QTest::qWait(1000);
        // The child is asked with "files 200" and must answer 200 while the flood is held open.
        child.write("files 200\n");
        QVERIFY(child.waitForReadyRead(30000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("200"));
        for (const int socket : flood)
            ::close(socket);
        // Up to 20 s for the child's server to notice the closed flood and answer again.
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(get(port, "/")), 200, 20000);
        // Closing the child's input lets it finish, and exit code 0 is required.
        child.closeWriteChannel();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
    }

    void takenPort()
    {
        LiveServer first(m_publication, staticRoutes());
        QString error;
        QVERIFY2(first.start(0, &error), qPrintable(error));
        LiveServer second(m_publication, staticRoutes());
        // The second start on the first server's port must fail, leave the server stopped and
        // report this exact message.
        QVERIFY(!second.start(first.port(), &error));
        QVERIFY(!second.isRunning());
        QCOMPARE(
            error,
            QStringLiteral("Port %1 ist schon belegt. Bitte einen anderen Port wählen.").arg(first.port()));
        expectServing(first.port());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestLiveServer)
#include "tst_liveserver.moc"
