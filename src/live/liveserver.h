#pragma once

#include "live/liveconnectioncounter.h"
#include "live/livepublication.h"
#include "live/liveserverlimits.h"
#include "live/livestaticroute.h"
#include "platform/hangupwatch.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

struct GzipSegment;
struct MHD_Daemon;
struct MHD_Connection;

// The read-only web server of the live results: the page, its data, its event stream and a fixed
// table of static files, on every interface (IPv4 and IPv6). Requests are answered on the library's
// own thread from the newest published snapshot, gzip-compressed for the phones that take it; a watcher
// thread pushes new snapshots (or only their changes) to the event streams, sends their keep-alives,
// closes the streams their phones hung up and the requests that take too long to arrive.
class LiveServer
{
public:
    using Routes = QHash<QByteArray, LiveStaticRoute>;

    LiveServer(LivePublication& publication, Routes routes, LiveServerLimits limits = {});
    ~LiveServer();
    LiveServer(const LiveServer&) = delete;
    LiveServer& operator=(const LiveServer&) = delete;

    // Port 0 takes a free port; port() tells which.
    bool start(quint16 port, QString* error);
    void stop();
    bool isRunning() const;
    quint16 port() const;

private:
    struct Stream;
    struct Watch;
    friend struct LiveServerCallbacks;
    using Clock = std::chrono::steady_clock;

    bool requestArrived(MHD_Connection* connection);
    int serve(MHD_Connection* connection, const QByteArray& path, bool head);
    void watchLoop();
    void wake();
    // Puts what a stream sends next in its queue; false when it has nothing to send yet.
    bool queueNext(Stream& stream);
    static QByteArray wire(Stream& stream, const QByteArray& frame, const GzipSegment* compressed = nullptr);
    void sleep(Stream& stream);
    void waitForStreamsToEnd(std::chrono::milliseconds longest);

    LivePublication& m_publication;
    const Routes m_routes;
    const QHash<QByteArray, QByteArray> m_gzipBodies; // the routes' bodies as gzip files
    const LiveServerLimits m_limits;
    MHD_Daemon* m_daemon = nullptr;
    int m_listener = 0;

    // The watcher waits on it: the sockets of sleeping streams, to see a phone hang up, and a wake-up that
    // publishing gives (it never waits on a request).
    std::unique_ptr<HangUpWatch> m_hangUps;

    std::mutex m_mutex; // guards everything below
    bool m_stopping = false;
    std::set<Stream*> m_streams;
    std::set<Watch*> m_watches;
    LiveConnectionCounter m_counter;
    std::thread m_watcher;
};
