#pragma once

#include <QtGlobal>
#include <chrono>
#include <memory>
#include <set>

// Sockets of sleeping connections, watched for their peer hanging up, and a wake-up another thread can
// give: on Linux epoll (EPOLLRDHUP) and an eventfd, on Windows WSAPoll and a loopback socket. One thread
// waits; add, remove and wake may come from any.
class HangUpWatch
{
public:
    HangUpWatch();
    ~HangUpWatch();
    HangUpWatch(const HangUpWatch&) = delete;
    HangUpWatch& operator=(const HangUpWatch&) = delete;

    void add(qintptr socket);
    void remove(qintptr socket);
    // Waits until a watched socket's peer hangs up, wake() is called or the time is over; returns the
    // sockets that hung up (they stay watched until removed).
    std::set<qintptr> wait(std::chrono::milliseconds longest);
    void wake();

    // Ends a connection both ways: the server library sees it fail and closes it.
    static void shutDown(qintptr socket);

private:
    struct System;
    std::unique_ptr<System> m_system;
};
