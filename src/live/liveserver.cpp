#include "live/liveserver.h"

#include "live/gzipstream.h"
#include "live/livestartfailure.h"

#include <QStringLiteral>
#include <algorithm>
#include <array>
#include <cstring>
#include <microhttpd.h>
#include <optional>
#include <utility>
#include <vector>

// One event stream: what it has yet to send and whether it sleeps until the next snapshot.
struct LiveServer::Stream
{
    LiveServer* server = nullptr;
    MHD_Connection* connection = nullptr;
    qintptr socket = -1;
    std::optional<GzipStream> gzip; // for a phone that takes gzip
    bool ended = false;
    bool hungUp = false; // the phone closed it while it slept
    bool sentAny = false;
    quint64 serial = 0;
    QByteArray pending;
    QByteArray following; // sent once pending is out
    qsizetype offset = 0;
    bool suspended = false;
    Clock::time_point lastSent = Clock::now();
};

// One connection: its socket, by when its current request must have arrived, its client's address
// and whether it came beyond a connection limit (then it is only told to come back later).
struct LiveServer::Watch
{
    qintptr socket = -1;
    Clock::time_point deadline = Clock::time_point::max();
    QByteArray address;
    bool overLimit = false;
};

// The library's callbacks, with the signatures it expects, handed on to the server.
struct LiveServerCallbacks
{
    static MHD_Result answer(void* cls, MHD_Connection* connection, const char* url, const char* method,
                             const char*, const char*, size_t* uploadSize, void** requestState);
    static void requestDone(void* cls, MHD_Connection* connection, void**, MHD_RequestTerminationCode);
    static void connectionChanged(void* cls, MHD_Connection* connection, void** socketState,
                                  MHD_ConnectionNotificationCode change);
    static ssize_t streamRead(void* cls, uint64_t, char* buffer, size_t size);
    static void streamFreed(void* cls);
    static void snapshotFreed(void* cls);
    static size_t keepEscapes(void*, MHD_Connection*, char* text);
    static MHD_Result admit(void* cls, const sockaddr*, socklen_t);
    static MHD_Result countHeader(void* cls, MHD_ValueKind kind, const char* key, const char* value);
};

namespace {

// A sign of life the page can see (a comment it could not): without one for a while, it knows it is
// cut off.
const QByteArray keepAliveFrame = QByteArrayLiteral("event: puls\ndata: 1\n\n");

// The laptop's wall clock as it sends, ahead of each new snapshot: a page counts a running time from
// it, since the snapshot itself may have been made long before.
QByteArray wallClockFrame()
{
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return "event: zeit\ndata: " + QByteArray::number(static_cast<qint64>(now.count())) + "\n\n";
}

// A request answered with an error before its end; the library then closes the connection.
struct Refusal
{
    unsigned status;
    const char* text;
    const char* header = nullptr;
    const char* value = nullptr;
};

const Refusal tooManyConnections{MHD_HTTP_SERVICE_UNAVAILABLE, "Zu viele Verbindungen.\n",
                                 MHD_HTTP_HEADER_RETRY_AFTER, "10"};
const Refusal headersTooLarge{MHD_HTTP_REQUEST_HEADER_FIELDS_TOO_LARGE, "Anfrage zu groß.\n"};
const Refusal methodNotAllowed{MHD_HTTP_METHOD_NOT_ALLOWED, "Nur GET und HEAD.\n", MHD_HTTP_HEADER_ALLOW,
                               "GET, HEAD"};

void addCommonHeaders(MHD_Response* response)
{
    MHD_add_response_header(response, "Content-Security-Policy", "default-src 'self'");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Cache-Control", "no-store");
    MHD_add_response_header(response, "Vary", "Accept-Encoding");
}

void markGzip(MHD_Response* response, bool gzip)
{
    if (gzip)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_ENCODING, "gzip");
}

MHD_Result queue(MHD_Connection* connection, unsigned status, MHD_Response* response, const char* contentType)
{
    addCommonHeaders(response);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
    const MHD_Result result = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return result;
}

MHD_Response* textResponse(const char* text, const char* extraHeader, const char* extraValue)
{
    MHD_Response* response =
        MHD_create_response_from_buffer(std::strlen(text), const_cast<char*>(text), MHD_RESPMEM_PERSISTENT);
    if (extraHeader)
        MHD_add_response_header(response, extraHeader, extraValue);
    return response;
}

MHD_Result queueText(MHD_Connection* connection, unsigned status, const char* text,
                     const char* extraHeader = nullptr, const char* extraValue = nullptr)
{
    return queue(connection, status, textResponse(text, extraHeader, extraValue),
                 "text/plain; charset=utf-8");
}

MHD_Result queueRefusal(MHD_Connection* connection, const Refusal& refusal)
{
    MHD_Response* response = textResponse(refusal.text, refusal.header, refusal.value);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    return queue(connection, refusal.status, response, "text/plain; charset=utf-8");
}

// The refusal a request whose headers are in gets, if any.
const Refusal* refusalOf(MHD_Connection* connection, const char* method, const char* url, const char* version,
                         unsigned maxHeaderBytes)
{
    qsizetype headerBytes =
        static_cast<qsizetype>(std::strlen(method) + std::strlen(url) + std::strlen(version) + 4);
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &LiveServerCallbacks::countHeader, &headerBytes);
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &LiveServerCallbacks::countHeader,
                              &headerBytes);
    if (headerBytes > static_cast<qsizetype>(maxHeaderBytes))
        return &headersTooLarge;
    if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0)
        return &methodNotAllowed;
    return nullptr;
}

// A body is never read: a request that announces one is answered before it and its connection closed.
bool announcesBody(MHD_Connection* connection)
{
    return MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH) ||
           MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_TRANSFER_ENCODING);
}

// Serves bytes of a snapshot without copying them; the response keeps the snapshot alive.
MHD_Result queueSnapshotPart(MHD_Connection* connection, const std::shared_ptr<const LiveSnapshot>& snapshot,
                             const QByteArray& part, bool gzip, const char* contentType)
{
    auto* owner = new std::shared_ptr<const LiveSnapshot>(snapshot);
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        static_cast<size_t>(part.size()), const_cast<char*>(part.constData()),
        &LiveServerCallbacks::snapshotFreed, owner);
    markGzip(response, gzip);
    return queue(connection, MHD_HTTP_OK, response, contentType);
}

// Whether the phone's Accept-Encoding takes gzip (and does not refuse it with q=0).
bool acceptsGzip(MHD_Connection* connection)
{
    const char* accepted =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_ACCEPT_ENCODING);
    if (!accepted)
        return false;
    for (const QByteArray& item : QByteArray(accepted).split(',')) {
        const QList<QByteArray> parts = item.split(';');
        const QByteArray coding = parts.first().trimmed().toLower();
        if (coding != "gzip" && coding != "x-gzip")
            continue;
        for (qsizetype index = 1; index < parts.size(); ++index) {
            const QByteArray parameter = parts[index].trimmed().toLower();
            if (parameter.startsWith("q=") && parameter.mid(2).toDouble() <= 0.0)
                return false;
        }
        return true;
    }
    return false;
}

QHash<QByteArray, QByteArray> compressedBodies(const LiveServer::Routes& routes)
{
    QHash<QByteArray, QByteArray> bodies;
    for (auto route = routes.constBegin(); route != routes.constEnd(); ++route)
        bodies.insert(route.key(), GzipSegment::compressed(route->body).asFile());
    return bodies;
}

} // namespace

LiveServer::LiveServer(LivePublication& publication, Routes routes, LiveServerLimits limits)
    : m_publication(publication)
    , m_routes(std::move(routes))
    , m_gzipBodies(compressedBodies(m_routes))
    , m_limits(limits)
    , m_counter(limits.maxConnections, limits.maxConnectionsPerAddress)
{
}

LiveServer::~LiveServer()
{
    stop();
}

bool LiveServer::start(quint16 port, QString* error)
{
    if (m_daemon)
        return true;
    // Without the library's error log: its messages are English, for developers; a start that fails is
    // told by LiveStartFailure.
    const unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_DUAL_STACK | MHD_ALLOW_SUSPEND_RESUME;
    // Each connection's memory: room for the largest allowed header block and its answer's headers.
    // A larger block is refused by the library itself (431). Twice the block keeps an idle stream
    // near 18 KiB; four times cost 26 KiB (bench_live).
    const size_t memoryLimit = static_cast<size_t>(m_limits.maxHeaderBytes) * 2;
    // From an address that already has its limit and the margin, the library closes a connection
    // unanswered, as admit() does for all addresses together.
    const unsigned perAddressCeiling = m_limits.maxConnectionsPerAddress == 0
                                           ? 0
                                           : m_limits.maxConnectionsPerAddress + m_limits.overLimitMargin;
    m_daemon = MHD_start_daemon(
        flags, port, &LiveServerCallbacks::admit, this, &LiveServerCallbacks::answer, this,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, memoryLimit, MHD_OPTION_CONNECTION_LIMIT,
        m_limits.maxConnections + m_limits.overLimitMargin + 1, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        perAddressCeiling, MHD_OPTION_CONNECTION_TIMEOUT, m_limits.idleTimeoutSeconds,
        MHD_OPTION_NOTIFY_COMPLETED, &LiveServerCallbacks::requestDone, this, MHD_OPTION_NOTIFY_CONNECTION,
        &LiveServerCallbacks::connectionChanged, this, MHD_OPTION_UNESCAPE_CALLBACK,
        &LiveServerCallbacks::keepEscapes, nullptr, MHD_OPTION_END);
    if (!m_daemon) {
        if (error)
            *error = LiveStartFailure::reason(port);
        return false;
    }
    m_stopping = false;
    m_hangUps = std::make_unique<HangUpWatch>();
    m_watcher = std::thread([this] { watchLoop(); });
    m_listener = m_publication.addListener([this] { wake(); });
    return true;
}

void LiveServer::stop()
{
    if (!m_daemon)
        return;
    m_publication.removeListener(m_listener);
    std::vector<MHD_Connection*> sleeping;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (Stream* stream : m_streams) {
            if (stream->suspended) {
                stream->suspended = false;
                sleeping.push_back(stream->connection);
            }
        }
    }
    wake();
    m_watcher.join();
    // Sleeping streams wake to end; a moment for the streams to send their ends (a phone then sees a
    // whole stream), then the library closes the rest.
    for (MHD_Connection* connection : sleeping)
        MHD_resume_connection(connection);
    waitForStreamsToEnd(std::chrono::milliseconds(500));
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    m_hangUps.reset();
    const std::lock_guard lock(m_mutex);
    for (Watch* watch : m_watches)
        delete watch;
    m_watches.clear();
    m_counter.clear();
}

bool LiveServer::isRunning() const
{
    return m_daemon != nullptr;
}

quint16 LiveServer::port() const
{
    if (!m_daemon)
        return 0;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    return info ? info->port : 0;
}

void LiveServer::waitForStreamsToEnd(std::chrono::milliseconds longest)
{
    const auto until = Clock::now() + longest;
    while (Clock::now() < until) {
        {
            const std::lock_guard lock(m_mutex);
            if (m_streams.empty())
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void LiveServer::wake()
{
    m_hangUps->wake();
}

// Suspends a stream with nothing to send; while it sleeps, the watcher sees if the phone hangs up.
void LiveServer::sleep(Stream& stream)
{
    stream.suspended = true;
    MHD_suspend_connection(stream.connection);
    if (stream.socket < 0)
        return;
    m_hangUps->add(stream.socket);
}

void LiveServer::watchLoop()
{
    const auto keepAlive = std::chrono::milliseconds(m_limits.keepAliveMilliseconds);
    for (;;) {
        const std::set<qintptr> hungUp = m_hangUps->wait(std::chrono::milliseconds(200));
        const auto now = Clock::now();
        const std::shared_ptr<const LiveSnapshot> snapshot = m_publication.current();
        std::vector<MHD_Connection*> due;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            for (Stream* stream : m_streams) {
                if (!stream->suspended)
                    continue;
                const bool fresh = snapshot && (!stream->sentAny || stream->serial != snapshot->serial);
                stream->hungUp = hungUp.count(stream->socket) != 0;
                if (fresh || stream->hungUp || now - stream->lastSent >= keepAlive) {
                    stream->suspended = false;
                    m_hangUps->remove(stream->socket);
                    due.push_back(stream->connection);
                }
            }
            // A request still arriving past its deadline: its socket is shut, the library closes it.
            for (Watch* watch : m_watches) {
                if (watch->deadline <= now) {
                    HangUpWatch::shutDown(watch->socket);
                    watch->deadline = Clock::time_point::max();
                }
            }
        }
        for (MHD_Connection* connection : due)
            MHD_resume_connection(connection);
    }
}

MHD_Result LiveServerCallbacks::countHeader(void* cls, MHD_ValueKind kind, const char* key, const char* value)
{
    auto* total = static_cast<qsizetype*>(cls);
    const qsizetype separator = kind == MHD_HEADER_KIND ? 4 : 2; // ": " and CRLF, or "=" and "&"
    *total += static_cast<qsizetype>(std::strlen(key)) +
              (value ? static_cast<qsizetype>(std::strlen(value)) : 0) + separator;
    return MHD_YES;
}

MHD_Result LiveServerCallbacks::answer(void* cls, MHD_Connection* connection, const char* url,
                                       const char* method, const char* version, const char*,
                                       size_t* uploadSize, void** requestState)
{
    // The library calls this once the headers are in, then for each part of a body, then at the end.
    static int waiting = 0;
    static int answered = 0;
    auto* server = static_cast<LiveServer*>(cls);
    if (*requestState == &answered || *uploadSize != 0) {
        *uploadSize = 0; // a body is never read
        return MHD_YES;
    }
    const bool head = std::strcmp(method, "HEAD") == 0;
    if (*requestState == &waiting) {
        *requestState = &answered;
        return static_cast<MHD_Result>(server->serve(connection, QByteArray(url), head));
    }
    // The library takes an answer queued at this first call as early: it reads nothing more and closes
    // the connection after it. Right for refusals; requests served wait for the call at their end, so
    // that the connection stays open for the phone's next request.
    const bool overLimit = server->requestArrived(connection);
    const Refusal* refusal =
        overLimit ? &tooManyConnections
                  : refusalOf(connection, method, url, version, server->m_limits.maxHeaderBytes);
    if (!refusal && !announcesBody(connection)) {
        *requestState = &waiting;
        return MHD_YES;
    }
    *requestState = &answered;
    if (refusal)
        return queueRefusal(connection, *refusal);
    return static_cast<MHD_Result>(server->serve(connection, QByteArray(url), head));
}

// The request's headers are in: it is no longer subject to the deadline for arriving. Tells whether
// its connection came beyond a connection limit.
bool LiveServer::requestArrived(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (!info || !info->socket_context)
        return false;
    auto* watch = static_cast<Watch*>(info->socket_context);
    const std::lock_guard lock(m_mutex);
    watch->deadline = Clock::time_point::max();
    return watch->overLimit;
}

int LiveServer::serve(MHD_Connection* connection, const QByteArray& path, bool head)
{
    const bool gzip = acceptsGzip(connection);
    if (const auto route = m_routes.constFind(path); route != m_routes.constEnd()) {
        const QByteArray& body = gzip ? *m_gzipBodies.constFind(path) : route->body;
        MHD_Response* response = MHD_create_response_from_buffer(
            static_cast<size_t>(body.size()), const_cast<char*>(body.constData()), MHD_RESPMEM_PERSISTENT);
        markGzip(response, gzip);
        return queue(connection, MHD_HTTP_OK, response, route->contentType.constData());
    }
    const bool page = path == "/";
    const bool json = path == "/ergebnisse.json";
    const bool events = path == "/ereignisse";
    if (!page && !json && !events)
        return queueText(connection, MHD_HTTP_NOT_FOUND, "Nicht gefunden.\n");

    if (events && head) {
        // Not the streamed response: the library would send its chunked ending after the headers.
        MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        return queue(connection, MHD_HTTP_OK, response, "text/event-stream");
    }
    if (events) {
        auto* stream = new Stream;
        stream->server = this;
        stream->connection = connection;
        const MHD_ConnectionInfo* socket =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        stream->socket = socket ? static_cast<qintptr>(socket->connect_fd) : -1;
        if (gzip)
            stream->gzip.emplace();
        MHD_Response* response =
            MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &LiveServerCallbacks::streamRead,
                                              stream, &LiveServerCallbacks::streamFreed);
        markGzip(response, gzip);
        {
            const std::lock_guard lock(m_mutex);
            m_streams.insert(stream);
        }
        return queue(connection, MHD_HTTP_OK, response, "text/event-stream");
    }
    const std::shared_ptr<const LiveSnapshot> snapshot = m_publication.current();
    if (!snapshot)
        return queueText(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "Noch keine Ergebnisse.\n",
                         MHD_HTTP_HEADER_RETRY_AFTER, "5");
    if (page)
        return queueSnapshotPart(connection, snapshot, gzip ? snapshot->pageGzip : snapshot->page, gzip,
                                 "text/html; charset=utf-8");
    return queueSnapshotPart(connection, snapshot, gzip ? snapshot->jsonGzip : snapshot->json, gzip,
                             "application/json; charset=utf-8");
}

void LiveServerCallbacks::requestDone(void* cls, MHD_Connection* connection, void**,
                                      MHD_RequestTerminationCode)
{
    auto* server = static_cast<LiveServer*>(cls);
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (!info || !info->socket_context)
        return;
    // The next request on this connection must arrive in time too.
    const std::lock_guard lock(server->m_mutex);
    static_cast<LiveServer::Watch*>(info->socket_context)->deadline =
        LiveServer::Clock::now() + std::chrono::seconds(server->m_limits.requestTimeoutSeconds);
}

void LiveServerCallbacks::connectionChanged(void* cls, MHD_Connection* connection, void** socketState,
                                            MHD_ConnectionNotificationCode change)
{
    auto* server = static_cast<LiveServer*>(cls);
    const std::lock_guard lock(server->m_mutex);
    if (change == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* socket =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        const MHD_ConnectionInfo* client =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        auto* watch = new LiveServer::Watch;
        watch->socket = socket ? static_cast<qintptr>(socket->connect_fd) : -1;
        watch->deadline =
            LiveServer::Clock::now() + std::chrono::seconds(server->m_limits.requestTimeoutSeconds);
        watch->address = LiveConnectionCounter::addressOf(client ? client->client_addr : nullptr);
        watch->overLimit = !server->m_counter.tryAdd(watch->address);
        server->m_watches.insert(watch);
        *socketState = watch;
    } else if (auto* watch = static_cast<LiveServer::Watch*>(*socketState)) {
        if (!watch->overLimit)
            server->m_counter.remove(watch->address);
        server->m_watches.erase(watch);
        delete watch;
        *socketState = nullptr;
    }
}

ssize_t LiveServerCallbacks::streamRead(void* cls, uint64_t, char* buffer, size_t size)
{
    auto* stream = static_cast<LiveServer::Stream*>(cls);
    LiveServer* server = stream->server;
    const std::lock_guard lock(server->m_mutex);
    if (stream->offset >= stream->pending.size() && !stream->following.isEmpty()) {
        stream->pending = std::exchange(stream->following, QByteArray());
        stream->offset = 0;
    }
    if (stream->hungUp)
        return MHD_CONTENT_READER_END_WITH_ERROR; // closed at once: its place is free for the next
    if (stream->offset >= stream->pending.size()) {
        if (stream->ended)
            return MHD_CONTENT_READER_END_OF_STREAM;
        if (server->m_stopping) {
            // A gzip stream ends with its trailer, so that the phone sees a whole stream.
            stream->ended = true;
            if (!stream->gzip)
                return MHD_CONTENT_READER_END_OF_STREAM;
            stream->pending = stream->gzip->end();
            stream->offset = 0;
        } else if (!server->queueNext(*stream)) {
            // Nothing to send: sleep until the watcher wakes this stream.
            server->sleep(*stream);
            return 0;
        }
    }
    const size_t count = std::min(size, static_cast<size_t>(stream->pending.size() - stream->offset));
    std::memcpy(buffer, stream->pending.constData() + stream->offset, count);
    stream->offset += static_cast<qsizetype>(count);
    return static_cast<ssize_t>(count);
}

// What goes on the wire for a frame: the frame, or its piece of the stream's gzip.
QByteArray LiveServer::wire(Stream& stream, const QByteArray& frame, const GzipSegment* compressed)
{
    if (!stream.gzip)
        return frame;
    return stream.gzip->send(compressed ? *compressed : GzipSegment::stored(frame));
}

bool LiveServer::queueNext(Stream& stream)
{
    const std::shared_ptr<const LiveSnapshot> snapshot = m_publication.current();
    const auto now = Clock::now();
    stream.offset = 0;
    if (snapshot && (!stream.sentAny || stream.serial != snapshot->serial)) {
        // A phone that has the version before gets only the change; any other the whole.
        const bool changeOnly =
            stream.sentAny && stream.serial + 1 == snapshot->serial && !snapshot->change.isEmpty();
        stream.pending = wire(stream, wallClockFrame());
        stream.following = changeOnly ? wire(stream, snapshot->change, &snapshot->changeGzip)
                                      : wire(stream, snapshot->event, &snapshot->eventGzip);
        stream.serial = snapshot->serial;
        stream.sentAny = true;
    } else if (now - stream.lastSent >= std::chrono::milliseconds(m_limits.keepAliveMilliseconds)) {
        stream.pending = wire(stream, keepAliveFrame);
    } else {
        stream.pending.clear();
        return false;
    }
    stream.lastSent = now;
    return true;
}

void LiveServerCallbacks::streamFreed(void* cls)
{
    auto* stream = static_cast<LiveServer::Stream*>(cls);
    {
        const std::lock_guard lock(stream->server->m_mutex);
        stream->server->m_streams.erase(stream);
    }
    delete stream;
}

void LiveServerCallbacks::snapshotFreed(void* cls)
{
    delete static_cast<std::shared_ptr<const LiveSnapshot>*>(cls);
}

MHD_Result LiveServerCallbacks::admit(void* cls, const sockaddr*, socklen_t)
{
    // Connections beyond the limits are taken up to a margin, to be told 503 and closed; beyond the
    // margin they are closed at once, without an answer, so a flood of them can't take memory without
    // bound. (At its own limit the library would stop accepting and leave newcomers waiting in the
    // kernel's queue instead.)
    auto* server = static_cast<LiveServer*>(cls);
    const std::lock_guard lock(server->m_mutex);
    const std::size_t ceiling =
        std::size_t{server->m_limits.maxConnections} + server->m_limits.overLimitMargin;
    return server->m_watches.size() < ceiling ? MHD_YES : MHD_NO;
}

size_t LiveServerCallbacks::keepEscapes(void*, MHD_Connection*, char* text)
{
    // Paths are compared as sent: an escaped one never matches the fixed table.
    return std::strlen(text);
}
