#pragma once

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

    // Starts, moves or stops the server as the settings say. A port that can't be opened is told once.
    void apply(bool on, int port);
    bool isServing() const;
    // "http://<the laptop's address>:<port>/" while serving; empty when off.
    QString address() const;
    // The race or the title line changed: taken once the event loop turns, so that the several signals
    // of one command make one snapshot.
    void publish();

Q_SIGNALS:
    void failed(const QString& message);
    // The server started, stopped or moved to another port.
    void servingChanged();

private:
    RaceSession& m_session;
    std::function<QString()> m_titleLine;
    LivePublication m_publication;
    std::unique_ptr<LiveServer> m_server;
    std::unique_ptr<LivePageWriter> m_writer; // only while serving
    quint64 m_serial = 0;                     // counted on the writer's thread
    bool m_takeQueued = false;

    void take();
    int m_refusedPort = -1;
};
