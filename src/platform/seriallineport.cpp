#include "seriallineport.h"

#include "timing/ticksource.h"

#include <QMetaObject>
#include <cerrno>
#include <csignal>
#include <linux/serial.h>
#include <optional>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A signal whose no-op handler, installed without SA_RESTART, makes a blocked TIOCMIWAIT return EINTR.
int wakeSignal()
{
    static const int signal = [] {
        const int number = SIGRTMIN + 5;
        struct sigaction action
        {
        };
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(number, &action, nullptr);
        return number;
    }();
    return signal;
}

std::uint32_t statusWord(int lines)
{
    std::uint32_t status = 0;
    status |= (lines & TIOCM_CTS) ? ModemLine::Cts : 0;
    status |= (lines & TIOCM_DSR) ? ModemLine::Dsr : 0;
    status |= (lines & TIOCM_RNG) ? ModemLine::Ring : 0;
    status |= (lines & TIOCM_CAR) ? ModemLine::CarrierDetect : 0;
    return status;
}

} // namespace

SerialLinePort::SerialLinePort(int fd, const TickSource& ticks)
    : m_fd(fd)
    , m_ticks(ticks)
{
    wakeSignal();
    m_watcher = std::thread([this] { watch(); });
}

SerialLinePort::~SerialLinePort()
{
    stopWatcher();
    ::close(m_fd);
}

std::optional<std::uint32_t> SerialLinePort::readTransitions() const
{
    serial_icounter_struct counters{};
    if (::ioctl(m_fd, TIOCGICOUNT, &counters) != 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(counters.dsr);
}

bool SerialLinePort::waitForChange() const
{
    while (::ioctl(m_fd, TIOCMIWAIT, TIOCM_DSR) != 0) {
        if (errno != EINTR)
            return false;
        // A signal ends the wait when the watcher is to stop.
        if (m_stopping)
            return true;
    }
    return true;
}

void SerialLinePort::watch()
{
    // The counter at the last read that no further edge overtook: the status read then was the line's level.
    std::optional<std::uint32_t> settled = readTransitions();
    bool lookAgain = false;
    bool lost = false;
    while (!m_stopping) {
        if (!lookAgain && !waitForChange()) {
            lost = true;
            break;
        }
        if (m_stopping)
            break;
        const std::uint32_t tick = m_ticks.now();
        // The counter before the status, so the status is never older than the edges counted.
        const std::optional<std::uint32_t> counted = settled ? readTransitions() : std::nullopt;
        int lines = 0;
        if (::ioctl(m_fd, TIOCMGET, &lines) != 0) {
            lost = true;
            break;
        }
        const std::uint32_t status = statusWord(lines);
        // An even number of edges with the level back where it was: a pulse that was over before the
        // status could be read still counts.
        const std::uint32_t edges = counted ? *counted - *settled : 0;
        if (edges >= 2 && edges % 2 == 0)
            handOver(status ^ ModemLine::Dsr, tick);
        handOver(status, tick);
        // An edge after the counter was read may have come before or after the status: look again, as
        // the wait would see only edges after it begins.
        lookAgain = counted && readTransitions() != counted;
        if (!lookAgain)
            settled = counted;
    }
    if (lost && !m_stopping)
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT this->lost(); }, Qt::QueuedConnection);
    m_finished = true;
}

void SerialLinePort::handOver(std::uint32_t status, std::uint32_t tick)
{
    // Queued: the watcher never waits for the interface thread, so closing can't deadlock.
    QMetaObject::invokeMethod(
        this, [this, status, tick] { Q_EMIT lineChanged(status, tick); }, Qt::QueuedConnection);
}

void SerialLinePort::stopWatcher()
{
    m_stopping = true;
    // The signal may arrive just before the watcher blocks again, so it is sent until the watcher is gone.
    while (!m_finished) {
        pthread_kill(m_watcher.native_handle(), wakeSignal());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_watcher.join();
}
