/*
 * Opens many loopback connections to the event stream, each from its own source address, and reads
 * all of them on one thread through epoll. Each read passes through the client's chunk decoder,
 * then its gzip reader if compression was asked for, then a frame count and a marker search.
 * expect() sets the marker and resets every client's search under the mutex. search() counts down
 * the clients still missing the marker, and waitForAll() sleeps on the condition variable until
 * that count is zero or a stream has closed. The destructor signals the eventfd the reading thread
 * watches, joins the thread and closes every socket.
 */
#include "liveclients.h"

#include "loopback.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Tags the stop eventfd's epoll events; client events carry their index in m_clients instead,
// which stays far below this value.
constexpr std::uint32_t StopTag = UINT32_MAX;

} // namespace

LiveClients::LiveClients(quint16 port, bool gzip)
    : m_port(port)
    , m_gzip(gzip)
    , m_epoll(epoll_create1(EPOLL_CLOEXEC))
    , m_stopEvent(eventfd(0, EFD_CLOEXEC))
{
    epoll_event stop{};
    stop.events = EPOLLIN;
    stop.data.u32 = StopTag;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_stopEvent, &stop);
}

LiveClients::~LiveClients()
{
    const std::uint64_t one = 1;
    // Adding 1 makes the eventfd readable, so epoll_wait in readLoop returns with StopTag and the
    // thread ends before join.
    if (::write(m_stopEvent, &one, sizeof one) != static_cast<ssize_t>(sizeof one))
        std::abort();
    if (m_reader.joinable())
        m_reader.join();
    for (const Client& client : m_clients)
        ::close(client.socket);
    ::close(m_stopEvent);
    ::close(m_epoll);
}

bool LiveClients::open(int count, QString* error)
{
    raiseOpenFileLimit();
    // Accept-Encoding is added only for gzip clients; the final empty line ends the request head.
    const QByteArray request = "GET /ereignisse HTTP/1.1\r\nHost: quendrel\r\nAccept: text/event-stream\r\n" +
                               QByteArray(m_gzip ? "Accept-Encoding: gzip, deflate\r\n" : "") + "\r\n";
    // Sized once here; the reading thread, started only after the loop, finds clients by the index
    // stored in each epoll event.
    m_clients.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Client& client = m_clients[static_cast<std::size_t>(i)];
        if (m_gzip)
            client.unpacked = std::make_shared<GzipReader>();
        client.socket = connectLoopback(m_port, i);
        if (client.socket < 0 ||
            ::send(client.socket, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) !=
                request.size()) {
            *error = QStringLiteral("client %1 could not connect: %2")
                         .arg(i)
                         .arg(QString::fromLocal8Bit(strerror(errno)));
            // On failure the clients connected so far stay open and registered, and the reading
            // thread is not started.
            return false;
        }
        // Made non-blocking only after the request is sent, so readClient can drain a socket until
        // EAGAIN without stalling the one reading thread.
        fcntl(client.socket, F_SETFL, fcntl(client.socket, F_GETFL) | O_NONBLOCK);
        epoll_event readable{};
        readable.events = EPOLLIN;
        readable.data.u32 = static_cast<std::uint32_t>(i);
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, client.socket, &readable);
    }
    m_reader = std::thread([this] { readLoop(); });
    // The thread's CPU clock, read later by readerCpuMs.
    pthread_getcpuclockid(m_reader.native_handle(), &m_readerClock);
    return true;
}

void LiveClients::expect(const QByteArray& marker)
{
    const std::lock_guard lock(m_mutex);
    m_marker = marker;
    // Every client counts as missing again, so a marker seen before this call does not count.
    m_missing = count();
    for (Client& client : m_clients) {
        client.found = false;
        client.tail.clear();
    }
}

std::optional<LiveClients::Clock::time_point> LiveClients::waitForAll(std::chrono::milliseconds timeout,
                                                                      const std::function<void()>& meanwhile)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    // A closed stream also ends the wait, since that client can no longer receive the marker.
    const auto settled = [this] { return m_missing == 0 || m_closed > 0; };
    while (!settled() && Clock::now() < deadline) {
        if (meanwhile) {
            lock.unlock();
            meanwhile();
            lock.lock();
        }
        // With an event loop to keep turning, only briefly; else until the deadline.
        m_arrived.wait_until(
            lock, meanwhile ? std::min(deadline, Clock::now() + std::chrono::milliseconds(1)) : deadline,
            settled);
    }
    if (m_missing > 0 || m_closed > 0)
        return std::nullopt;
    // The time stored when the last client found the marker, not the moment this call woke up.
    return m_lastArrival;
}

int LiveClients::closedCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_closed;
}

double LiveClients::readerCpuMs() const
{
    timespec used{};
    // Gives zero before open() started the thread, or when the clock can't be read.
    if (!m_reader.joinable() || clock_gettime(m_readerClock, &used) != 0)
        return 0;
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

void LiveClients::readLoop()
{
    std::vector<epoll_event> events(256);
    std::vector<char> buffer(1 << 16);
    for (;;) {
        // Blocks with no timeout; only client data or the stop eventfd wakes it.
        const int ready = epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), -1);
        for (int i = 0; i < ready; ++i) {
            if (events[static_cast<std::size_t>(i)].data.u32 == StopTag)
                return;
            Client& client = m_clients[events[static_cast<std::size_t>(i)].data.u32];
            if (readClient(client, buffer))
                continue;
            // A client the server closed is taken out of epoll and counted; its socket stays open
            // until the destructor.
            epoll_ctl(m_epoll, EPOLL_CTL_DEL, client.socket, nullptr);
            const std::lock_guard lock(m_mutex);
            ++m_closed;
            m_arrived.notify_all();
        }
    }
}

bool LiveClients::readClient(Client& client, std::vector<char>& buffer)
{
    for (;;) {
        const ssize_t count = ::recv(client.socket, buffer.data(), buffer.size(), 0);
        // Nothing more to read for now keeps the client; any other error counts as a close.
        if (count < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        if (count == 0)
            return false;
        m_bytes += count;
        // The chunk framing comes off first and the gzip layer second, because HTTP applies the
        // transfer encoding on top of the content encoding.
        QByteArray body = client.body.take(buffer.data(), count);
        if (client.unpacked)
            body = client.unpacked->take(body);
        countFrames(client, body);
        search(client, body);
    }
}

void LiveClients::search(Client& client, const QByteArray& body)
{
    const std::lock_guard lock(m_mutex);
    if (m_marker.isEmpty() || client.found || body.isEmpty())
        return;
    // Across the end of the last read, then within this one, copying no more than the marker's length.
    const qsizetype keep = m_marker.size() - 1;
    const bool found =
        QByteArray(client.tail + body.left(keep)).contains(m_marker) || body.contains(m_marker);
    if (!found) {
        // When this read is shorter than keep, it is joined to the old tail, so the kept bytes are
        // still the last ones received.
        client.tail = body.size() >= keep ? body.right(keep) : QByteArray(client.tail + body).right(keep);
        return;
    }
    client.found = true;
    client.tail.clear();
    // The last client to find the marker sets the arrival time and wakes waitForAll.
    if (--m_missing == 0) {
        m_lastArrival = Clock::now();
        m_arrived.notify_all();
    }
}

void LiveClients::countFrames(Client& client, const QByteArray& body)
{
    // A frame ends in an empty line; compact JSON holds no line end.
    qint64 frames = 0;
    // Counts each line end that directly follows another. The first one in a read looks back at
    // endedLine, so an empty line split between two reads is still counted once.
    for (qsizetype at = body.indexOf('\n'); at >= 0; at = body.indexOf('\n', at + 1)) {
        if (at > 0 ? body[at - 1] == '\n' : client.endedLine)
            ++frames;
    }
    if (!body.isEmpty())
        client.endedLine = body.back() == '\n';
    m_frames += frames;
}
