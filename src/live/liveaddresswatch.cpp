/*
 * Keeps the host that phones reach current. A timer runs refresh() while the watch is following.
 * Each refresh reads the source's addresses again and emits hostChanged only when the chosen host
 * differs from the last one.
 */
#include "liveaddresswatch.h"

LiveAddressWatch::LiveAddressWatch(QObject* parent)
    : QObject(parent)
    , m_source(&LiveAddress::interfaces)
    , m_host(LiveAddress::host(m_source()))
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LiveAddressWatch::refresh);
}

void LiveAddressWatch::setSource(Source source)
{
    m_source = std::move(source);
    // A new source counts at once, which may emit hostChanged.
    refresh();
}

void LiveAddressWatch::setFollowing(bool following)
{
    // Starting while already following, or stopping while already stopped, does nothing.
    if (following == isFollowing())
        return;
    if (!following) {
        m_timer.stop();
        return;
    }
    // What happened while nobody followed counts at once.
    refresh();
    m_timer.start();
}

void LiveAddressWatch::refresh()
{
    QString host = LiveAddress::host(m_source());
    if (host == m_host)
        return;
    m_host = std::move(host);
    Q_EMIT hostChanged();
}
