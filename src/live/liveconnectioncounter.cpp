#include "live/liveconnectioncounter.h"

#include <netinet/in.h>
#include <sys/socket.h>

LiveConnectionCounter::LiveConnectionCounter(unsigned maxTotal, unsigned maxPerAddress)
    : m_maxTotal(maxTotal)
    , m_maxPerAddress(maxPerAddress)
{
}

bool LiveConnectionCounter::tryAdd(const QByteArray& address)
{
    if (m_total >= m_maxTotal)
        return false;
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
    if (found == m_perAddress.end() || m_total == 0)
        return;
    --m_total;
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
        return QByteArray(reinterpret_cast<const char*>(&v6->sin6_addr), sizeof v6->sin6_addr);
    }
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return QByteArray(reinterpret_cast<const char*>(&v4->sin_addr), sizeof v4->sin_addr);
    }
    return {};
}
