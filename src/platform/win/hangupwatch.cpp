/*
 * Reports which watched sockets' peers have closed, on Windows through WSAPoll. add and remove
 * change a mutex-guarded set from any thread. wait polls a snapshot of that set together with a
 * loopback datagram socket. wake, which add also calls, sends that socket a byte so a wait in
 * progress returns and the next wait sees the changed set.
 */
#include "platform/hangupwatch.h"

#include <mutex>
#include <vector>
#include <winsock2.h>

struct HangUpWatch::System
{
    std::mutex mutex; // guards sockets
    std::set<qintptr> sockets;
    // A loopback datagram socket that wake() sends a byte to.
    SOCKET wakeUp = INVALID_SOCKET;
    sockaddr_in wakeAddress{};
};

HangUpWatch::HangUpWatch()
    : m_system(std::make_unique<System>())
{
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    m_system->wakeUp = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    m_system->wakeAddress.sin_family = AF_INET;
    m_system->wakeAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof m_system->wakeAddress;
    sockaddr* address = reinterpret_cast<sockaddr*>(&m_system->wakeAddress);
    ::bind(m_system->wakeUp, address, length);
    ::getsockname(m_system->wakeUp, address, &length);
    u_long nonBlocking = 1;
    ::ioctlsocket(m_system->wakeUp, FIONBIO, &nonBlocking);
}

HangUpWatch::~HangUpWatch()
{
    ::closesocket(m_system->wakeUp);
    ::WSACleanup();
}

void HangUpWatch::add(qintptr socket)
{
    {
        const std::lock_guard lock(m_system->mutex);
        m_system->sockets.insert(socket);
    }
    wake(); // the wait takes it in from its next round
}

void HangUpWatch::remove(qintptr socket)
{
    const std::lock_guard lock(m_system->mutex);
    m_system->sockets.erase(socket);
}

std::set<qintptr> HangUpWatch::wait(std::chrono::milliseconds longest)
{
    // The wake-up socket is always at index zero, so the scan of results below starts at one.
    std::vector<WSAPOLLFD> polled{{m_system->wakeUp, POLLRDNORM, 0}};
    {
        const std::lock_guard lock(m_system->mutex);
        for (const qintptr socket : m_system->sockets)
            polled.push_back({static_cast<SOCKET>(socket), POLLRDNORM, 0});
    }
    const int ready =
        ::WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), static_cast<INT>(longest.count()));
    std::set<qintptr> hungUp;
    // Zero means a timeout and a negative value an error; neither reports any socket.
    if (ready <= 0)
        return hungUp;
    char bytes[64];
    // Drained so that the next wait does not return at once on the same wake-up byte.
    while (::recv(m_system->wakeUp, bytes, sizeof bytes, 0) > 0) {
    }
    for (std::size_t index = 1; index < polled.size(); ++index) {
        const WSAPOLLFD& socket = polled[index];
        // Readable with nothing to read: the phone closed its end. A stream's phone sends nothing more.
        char peeked = 0;
        // MSG_PEEK leaves any data in place; recv returns 0 on an orderly close and a negative
        // value on an error, and both count as hung up.
        if ((socket.revents & (POLLHUP | POLLERR)) ||
            ((socket.revents & POLLRDNORM) && ::recv(socket.fd, &peeked, 1, MSG_PEEK) <= 0))
            hungUp.insert(static_cast<qintptr>(socket.fd));
    }
    return hungUp;
}

void HangUpWatch::wake()
{
    const char byte = 1;
    ::sendto(m_system->wakeUp, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&m_system->wakeAddress),
             sizeof m_system->wakeAddress);
}

void HangUpWatch::shutDown(qintptr socket)
{
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
}
