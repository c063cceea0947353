#pragma once

#include "live/liveaddresswatch.h"
#include "live/livepublication.h"

#include <QObject>
#include <functional>
#include <memory>

class LivePageWriter;
class LiveServer;
class RaceSession;

// The live results page follows the race session: while it is on, every change of the race is taken
// at once and written as a new snapshot on the page writer's thread; the web server hands it out from
// threads of its own.
class LiveFeed : public QObject
{
    Q_OBJECT

public:
    LiveFeed(RaceSession& session, std::function<QString()> titleLine, QObject* parent = nullptr);
    ~LiveFeed() override;

    // How often a port that can't be opened is told: once for the same port, or at every attempt the
    // operator makes.
    enum class Report
    {
        OncePerPort,
        Always
    };
    // Starts, moves or stops the server as the settings say.
    void apply(bool on, int port, Report report = Report::OncePerPort);
    bool isServing() const;
    // "http://<the laptop's address>:<port>/" while serving; empty when off.
    QString address() const;
    // Why the page is on but not served, in German; empty otherwise.
    const QString& failure() const { return m_failure; }
    // The laptop's address, followed while the page is served.
    LiveAddressWatch& addresses() { return m_addresses; }
    // The race or the title line changed: taken once the event loop turns, so that the several signals
    // of one command make one snapshot.
    void publish();

Q_SIGNALS:
    void failed(const QString& message);
    // The server started, stopped, moved to another port or could not start.
    void servingChanged();

private:
    RaceSession& m_session;
    std::function<QString()> m_titleLine;
    LivePublication m_publication;
    std::unique_ptr<LiveServer> m_server;
    std::unique_ptr<LivePageWriter> m_writer; // only while serving
    bool m_takeQueued = false;

    void take();
    void setFailure(const QString& failure);
    int m_refusedPort = -1;
    QString m_failure;
    LiveAddressWatch m_addresses;
};
