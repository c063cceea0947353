#pragma once

#include "chunkedbody.h"
#include "gzipreader.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <time.h>
#include <vector>

// Phones on the live page's event stream: connections over the loopback, each from an address of its
// own, read on a thread of their own that takes everything the server sends. The benchmarks ask when
// the last of them had a marker (a runner's name, a row) in what it received.
class LiveClients
{
public:
    using Clock = std::chrono::steady_clock;

    // gzip: the clients ask for compressed streams, as browsers do, and unpack what they get.
    explicit LiveClients(quint16 port, bool gzip = true);
    ~LiveClients();
    LiveClients(const LiveClients&) = delete;
    LiveClients& operator=(const LiveClients&) = delete;

    // Connects `count` event streams and starts reading them; false and why if one can't connect.
    bool open(int count, QString* error);
    // From now on each client's bytes are searched for `marker`.
    void expect(const QByteArray& marker);
    // Waits until every client has received the marker expected, calling `meanwhile` (the event loop)
    // between looks: the moment the last client had it; nothing on timeout or when a stream was closed.
    std::optional<Clock::time_point> waitForAll(std::chrono::milliseconds timeout,
                                                const std::function<void()>& meanwhile = {});
    int count() const { return static_cast<int>(m_clients.size()); }
    int closedCount() const;
    qint64 bytesReceived() const { return m_bytes; }
    // Events and keep-alives received by all clients together.
    qint64 framesReceived() const { return m_frames; }
    // The CPU the reading thread took so far: work of the phones, not of the program.
    double readerCpuMs() const;

private:
    struct Client
    {
        int socket = -1;
        ChunkedBody body;
        std::shared_ptr<GzipReader> unpacked; // for a compressed stream
        QByteArray tail;                      // the end of what came, for a marker split between two reads
        bool found = false;
        bool endedLine = false; // the last byte so far was a line end
    };
    void readLoop();
    // Reads what the client's socket holds; false when the server closed it.
    bool readClient(Client& client, std::vector<char>& buffer);
    void search(Client& client, const QByteArray& body);
    void countFrames(Client& client, const QByteArray& body);

    const quint16 m_port;
    const bool m_gzip;
    int m_epoll = -1;
    int m_stopEvent = -1;
    std::vector<Client> m_clients;
    std::atomic<qint64> m_bytes = 0;
    std::atomic<qint64> m_frames = 0;

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_arrived;
    QByteArray m_marker;
    int m_missing = 0;
    int m_closed = 0;
    Clock::time_point m_lastArrival;

    std::thread m_reader;
    clockid_t m_readerClock{};
};
