#pragma once

#include <QByteArray>
#include <QTimer>
#include <chrono>

class RaceSession;

// Changes of the race while a benchmark measures: the next runner in the entry fields, each a change
// the live page publishes to its phones as it does any other.
class RaceChanges
{
public:
    explicit RaceChanges(RaceSession& session);

    void next();
    // A change every `interval` while the event loop turns, until stop().
    void every(std::chrono::milliseconds interval);
    void stop();
    int count() const { return m_count; }
    // What the event of the next change holds of it ("name":"…").
    QByteArray nextMarker() const;

private:
    QString name(int change) const;

    RaceSession& m_session;
    QTimer m_timer;
    int m_count = 0;
};
