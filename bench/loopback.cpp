/*
 * Socket helpers for the benchmark: raising the open-file limit, finding a free port, connecting
 * from a chosen loopback source address, and fetching a whole answer.
 */
#include "loopback.h"

#include <QStringBuilder>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

void raiseOpenFileLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Only the soft limit is raised, up to the hard limit, which is as far as an unprivileged
    // process may go; failures are ignored.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

quint16 freeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof address;
    quint16 port = 0;
    // Binding port 0 lets the kernel pick a free port, which getsockname reads back; the result is
    // 0 if either call fails.
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

int connectLoopback(quint16 port, int source)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    const auto index = static_cast<std::uint32_t>(source);
    from.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | ((index / 250) << 8) | (index % 250 + 1));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

QByteArray fetchWhole(quint16 port, const QByteArray& path)
{
    const int socket = connectLoopback(port, 0);
    if (socket < 0)
        return {};
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: quendrel\r\nConnection: close\r\n\r\n";
    QByteArray answer;
    if (::send(socket, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL) ==
        request.size()) {
        char buffer[65536];
        // Reads until the server closes the connection or recv fails; the Connection: close header
        // asks the server to close.
        for (ssize_t count; (count = ::recv(socket, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, count);
    }
    ::close(socket);
    return answer;
}
