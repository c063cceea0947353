#pragma once

#include <QByteArray>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// A socket connecting from a loopback address without waiting for the server to take it; -1 on failure.
inline int connectWithoutWaiting(quint16 port, const char* from)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (::connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 &&
         errno != EINPROGRESS)) {
        if (socket >= 0)
            ::close(socket);
        return -1;
    }
    return socket;
}

// A crowd that never sends its requests: `each` connections from each of `addresses` loopback addresses
// `network`.1, .2, …; empty when one could not be made.
inline std::vector<int> floodConnections(quint16 port, const char* network, int addresses, int each)
{
    std::vector<int> flood;
    for (int address = 1; address <= addresses; ++address) {
        const QByteArray from = QByteArray(network).append('.').append(QByteArray::number(address));
        for (int i = 0; i < each; ++i) {
            const int socket = connectWithoutWaiting(port, from.constData());
            if (socket < 0) {
                for (const int made : flood)
                    ::close(made);
                return {};
            }
            flood.push_back(socket);
        }
    }
    return flood;
}
