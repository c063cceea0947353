/*
 * Enforces a total limit and a per-address limit on connections. Callers count each connection
 * with tryAdd under the key from addressOf, and hand the same key to remove when it closes.
 */
#include "live/liveconnectioncounter.h"

#include "platform/sockets.h"

LiveConnectionCounter::LiveConnectionCounter(unsigned maxTotal, unsigned maxPerAddress)
    : m_maxTotal(maxTotal)
    , m_maxPerAddress(maxPerAddress)
{
}

bool LiveConnectionCounter::tryAdd(const QByteArray& address)
{
    // The total is checked before the hash is touched, so a refused connection leaves no empty
    // entry behind.
    if (m_total >= m_maxTotal)
        return false;
    // operator[] inserts a zero count for a new address.
    unsigned& fromAddress = m_perAddress[address];
    if (m_maxPerAddress != 0 && fromAddress >= m_maxPerAddress)
        return false;
    ++fromAddress;
    ++m_total;
    return true;
}

void LiveConnectionCounter::remove(const QByteArray& address)
{
    const auto found = m_perAddress.find(address);
    // A remove with no matching add is ignored, so the counts cannot wrap below zero.
    if (found == m_perAddress.end() || m_total == 0)
        return;
    --m_total;
    // Entries are erased at zero, so the hash holds only addresses that have connections open.
    if (--found.value() == 0)
        m_perAddress.erase(found);
}

void LiveConnectionCounter::clear()
{
    m_total = 0;
    m_perAddress.clear();
}

QByteArray LiveConnectionCounter::addressOf(const sockaddr* address)
{
    if (!address)
        return {};
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        const auto* bytes = reinterpret_cast<const char*>(&v6->sin6_addr);
        // An IPv4 client on the dual-stack socket counts by its IPv4 address; an IPv6 one by its /64,
        // which one phone can fill with addresses of its own.
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr))
            return QByteArray(bytes + 12, 4);
        // The first eight bytes are the /64 prefix.
        return QByteArray(bytes, 8);
    }
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return QByteArray(reinterpret_cast<const char*>(&v4->sin_addr), sizeof v4->sin_addr);
    }
    // Any other family gives an empty key, so all such clients share one per-address count.
    return {};
}
