#pragma once

#include "liveaddress.h"

#include <QObject>
#include <QTimer>
#include <functional>

// Follows the laptop's address while asked to: the interfaces are read every few seconds, and a change
// of the host phones reach (a network joined or left, a new address) is signalled once.
class LiveAddressWatch : public QObject
{
    Q_OBJECT

public:
    using Source = std::function<QList<LiveAddress::Candidate>()>;

    static constexpr int IntervalMs = 2500;

    explicit LiveAddressWatch(QObject* parent = nullptr);

    // Where the addresses come from; the machine's interfaces unless a test gives its own. Read at once.
    void setSource(Source source);
    void setFollowing(bool following);
    bool isFollowing() const { return m_timer.isActive(); }
    // Reads the interfaces now; hostChanged() if the host is another.
    void refresh();
    // The host as last read: an address, or the loopback when there is no network.
    const QString& host() const { return m_host; }
    bool onlyLoopback() const { return m_host == LiveAddress::Loopback; }

Q_SIGNALS:
    void hostChanged();

private:
    Source m_source;
    QString m_host;
    QTimer m_timer;
};
