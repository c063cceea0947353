#pragma once

#include <QByteArray>
#include <QHash>

struct sockaddr;

// The connections the live server serves, in all and per client address: a connection beyond either
// limit is not counted, so it takes no place from those that come after it.
class LiveConnectionCounter
{
public:
    // A per-address limit of 0 means none.
    LiveConnectionCounter(unsigned maxTotal, unsigned maxPerAddress);

    // Counts the connection and tells true if both limits allow it; false, uncounted, if not.
    bool tryAdd(const QByteArray& address);
    void remove(const QByteArray& address);
    void clear();

    // The client's address without its port (an IPv6 one by its /64 network): the key the per-address
    // limit counts by.
    static QByteArray addressOf(const sockaddr* address);

private:
    const unsigned m_maxTotal;
    const unsigned m_maxPerAddress;
    unsigned m_total = 0;
    QHash<QByteArray, unsigned> m_perAddress;
};
