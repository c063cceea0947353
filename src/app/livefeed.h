#pragma once

#include "live/livepublication.h"

#include <QObject>
#include <functional>
#include <memory>

class LiveServer;
class RaceSession;

// The live results page follows the race session: while it is on, every change of the race is
// published as a new snapshot the web server hands out; the server runs on threads of its own.
class LiveFeed : public QObject
{
    Q_OBJECT

public:
    LiveFeed(RaceSession& session, std::function<QString()> titleLine, QObject* parent = nullptr);
    ~LiveFeed() override;

    // Starts, moves or stops the server as the settings say. A port that can't be opened is told once.
    void apply(bool on, int port);
    bool isServing() const;
    // The title line changed.
    void publish();

Q_SIGNALS:
    void failed(const QString& message);

private:
    RaceSession& m_session;
    std::function<QString()> m_titleLine;
    LivePublication m_publication;
    std::unique_ptr<LiveServer> m_server;
    quint64 m_serial = 0;
    int m_refusedPort = -1;
};
