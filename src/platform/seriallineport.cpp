#include "seriallineport.h"

#include "timing/ticksource.h"

#include <QMetaObject>
#include <cerrno>
#include <csignal>
#include <linux/serial.h>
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

bool SerialLinePort::readCounters(int& dsrTransitions) const
{
    serial_icounter_struct counters{};
    if (::ioctl(m_fd, TIOCGICOUNT, &counters) != 0)
        return false;
    dsrTransitions = counters.dsr;
    return true;
}

void SerialLinePort::watch()
{
    int lastTransitions = 0;
    const bool counting = readCounters(lastTransitions);
    bool lost = false;
    while (!m_stopping) {
        if (::ioctl(m_fd, TIOCMIWAIT, TIOCM_DSR) != 0) {
            if (errno == EINTR)
                continue;
            lost = true;
            break;
        }
        const std::uint32_t tick = m_ticks.now();
        int lines = 0;
        if (::ioctl(m_fd, TIOCMGET, &lines) != 0) {
            lost = true;
            break;
        }
        const std::uint32_t status = statusWord(lines);
        int transitions = lastTransitions;
        // A pulse that was over before the status could be read still counts: the counter saw both edges.
        if (counting && readCounters(transitions) && transitions - lastTransitions >= 2 &&
            (transitions - lastTransitions) % 2 == 0)
            handOver(status ^ ModemLine::Dsr, tick);
        lastTransitions = transitions;
        handOver(status, tick);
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
