#pragma once

#include "live/liveconnectioncounter.h"
#include "live/livepublication.h"
#include "live/liveserverlimits.h"
#include "live/livestaticroute.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

struct MHD_Daemon;
struct MHD_Connection;

// The read-only web server of the live results: the page, its data, its event stream and a fixed
// table of static files, on every interface (IPv4 and IPv6). Requests are answered on the library's
// own thread from the newest published snapshot; a watcher thread pushes new snapshots to the event
// streams, sends their keep-alives and closes requests that take too long to arrive.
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

    LivePublication& m_publication;
    const Routes m_routes;
    const LiveServerLimits m_limits;
    MHD_Daemon* m_daemon = nullptr;
    int m_listener = 0;

    // The watcher's alarm, apart from the server's state so that publishing never waits on a request.
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeUp;
    bool m_woken = false;

    std::mutex m_mutex; // guards everything below
    bool m_stopping = false;
    std::set<Stream*> m_streams;
    std::set<Watch*> m_watches;
    LiveConnectionCounter m_counter;
    std::thread m_watcher;
};
