/*
 * Implements the watch with an epoll set and an eventfd registered in it. Sockets are added for
 * peer hang-up only, and wake writes to the eventfd so that a thread blocked in wait returns at
 * once.
 */
#include "hangupwatch.h"

#include <array>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

struct HangUpWatch::System
{
    int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    // Non-blocking, so draining it in wait can't block.
    int wakeUp = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
};

HangUpWatch::HangUpWatch()
    : m_system(std::make_unique<System>())
{
    epoll_event wakeEvent{};
    wakeEvent.events = EPOLLIN;
    wakeEvent.data.fd = m_system->wakeUp;
    ::epoll_ctl(m_system->epoll, EPOLL_CTL_ADD, m_system->wakeUp, &wakeEvent);
}

HangUpWatch::~HangUpWatch()
{
    ::close(m_system->epoll);
    ::close(m_system->wakeUp);
}

void HangUpWatch::add(qintptr socket)
{
    epoll_event event{};
    // Only EPOLLRDHUP is asked for, so incoming data never wakes the waiter; epoll still reports
    // errors and full hang-ups.
    event.events = EPOLLRDHUP;
    event.data.fd = static_cast<int>(socket);
    ::epoll_ctl(m_system->epoll, EPOLL_CTL_ADD, static_cast<int>(socket), &event);
}

void HangUpWatch::remove(qintptr socket)
{
    ::epoll_ctl(m_system->epoll, EPOLL_CTL_DEL, static_cast<int>(socket), nullptr);
}

std::set<qintptr> HangUpWatch::wait(std::chrono::milliseconds longest)
{
    std::array<epoll_event, 64> events{};
    // A negative duration makes epoll_wait wait without limit.
    const int ready = ::epoll_wait(m_system->epoll, events.data(), static_cast<int>(events.size()),
                                   static_cast<int>(longest.count()));
    std::set<qintptr> hungUp;
    for (int index = 0; index < ready; ++index) {
        if (events[index].data.fd == m_system->wakeUp) {
            std::uint64_t count = 0;
            // Reading resets the eventfd counter, so any number of wake calls made before it is
            // consumed once.
            [[maybe_unused]] const auto read = ::read(m_system->wakeUp, &count, sizeof count);
        } else {
            hungUp.insert(events[index].data.fd);
        }
    }
    return hungUp;
}

void HangUpWatch::wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(m_system->wakeUp, &one, sizeof one);
}

void HangUpWatch::shutDown(qintptr socket)
{
    ::shutdown(static_cast<int>(socket), SHUT_RDWR);
}
