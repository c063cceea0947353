/*
 * Stands in for a serial modem on a pseudo-terminal by replacing ioctl for the whole test binary.
 * The six modem-line requests on the terminal's slave device are answered from a status word kept
 * under a mutex, and every other call goes to the kernel. The constructor registers the instance
 * in a global pointer that serve() reads, and the destructor clears it, so at most one FakeModem
 * answers at a time. Test-side methods change DSR or mark the device unplugged, then write to an
 * eventfd so a thread blocked in TIOCMIWAIT rechecks the transition count. A hook set by
 * afterNextRead runs once after the matching read, outside the lock.
 */
#include "fakemodem.h"

#include <QFile>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace {

// The modem that serve() answers for. It is atomic because ioctl is called from watcher threads
// while tests construct and destroy modems.
std::atomic<FakeModem*> activeModem{nullptr};

} // namespace

// Every ioctl of this test binary comes here; the modem requests of the fake device are answered,
// all others go to the kernel.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list arguments;
    va_start(arguments, request);
    // Whatever the request, the third argument is read as a pointer and handed on unchanged to the
    // kernel when the fake does not answer.
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    int result = 0;
    if (FakeModem::serve(fd, request, argument, result))
        return result;
    // The raw syscall is used because calling ioctl here would land in this same function again.
    return static_cast<int>(::syscall(SYS_ioctl, fd, request, argument));
}

FakeModem::FakeModem()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        qFatal("no pseudo-terminal");
    // The slave device path that the code under test opens; isDevice compares every descriptor
    // against it.
    m_devicePath = QFile::decodeName(::ptsname(m_master));
    // Non-blocking, so draining it in waitForChange cannot hang if the counter is already empty.
    m_changes = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Registered last, once the path and eventfd exist, so serve never sees a half-built modem.
    activeModem = this;
}

FakeModem::~FakeModem()
{
    activeModem = nullptr;
    ::close(m_changes);
    ::close(m_master);
}

ComDeviceTable FakeModem::comDevices() const
{
    ComDeviceTable devices;
    // Every COM number gets a path that does not exist, then COM1 is overwritten with the
    // pseudo-terminal.
    for (int number = 1; number <= 16; ++number)
        devices.setDevice(number, QStringLiteral("/nonexistent/com%1").arg(number));
    devices.setDevice(1, m_devicePath);
    return devices;
}

void FakeModem::setDsr(bool on)
{
    {
        const std::lock_guard lock(m_mutex);
        // Setting the level it already has is no edge: nothing is counted and no waiter is woken.
        if (((m_lines & TIOCM_DSR) != 0) == on)
            return;
        m_lines ^= TIOCM_DSR;
        ++m_dsrTransitions;
    }
    wake();
}

void FakeModem::pulse()
{
    {
        const std::lock_guard lock(m_mutex);
        // Two transitions while the DSR bit keeps its level, so TIOCMGET shows no change but
        // TIOCGICOUNT's dsr rises by 2.
        m_dsrTransitions += 2;
    }
    wake();
}

void FakeModem::unplug()
{
    {
        const std::lock_guard lock(m_mutex);
        m_unplugged = true;
    }
    wake();
}

int FakeModem::outputLines() const
{
    const std::lock_guard lock(m_mutex);
    return m_lines & (TIOCM_DTR | TIOCM_RTS);
}

void FakeModem::wake()
{
    // The eventfd counter adds up, so several wakes before a read leave it readable once.
    const eventfd_t one = 1;
    ::eventfd_write(m_changes, one);
}

bool FakeModem::isDevice(int fd) const
{
    char target[256] = {};
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    // readlink writes no terminator; the buffer is zeroed and one byte is held back, so target is
    // always terminated.
    const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
    return length > 0 && QFile::decodeName(target) == m_devicePath;
}

// TIOCMIWAIT: blocks until DSR changes; a signal ends the wait with EINTR, as the kernel's does.
int FakeModem::waitForChange()
{
    int before = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_unplugged) {
            errno = EIO;
            return -1;
        }
        // Only transitions after this snapshot end the wait. A change between here and poll still
        // leaves the eventfd readable, so it is not lost.
        before = m_dsrTransitions;
    }
    // Set after the snapshot, so a test that sees someoneWaiting() and then changes DSR is sure
    // its change ends this wait.
    m_waiting = true;
    for (;;) {
        pollfd changes{m_changes, POLLIN, 0};
        if (::poll(&changes, 1, -1) < 0) {
            m_waiting = false;
            return -1; // errno is EINTR
        }
        eventfd_t ignored = 0;
        ::eventfd_read(m_changes, &ignored);
        const std::lock_guard lock(m_mutex);
        if (m_unplugged) {
            m_waiting = false;
            errno = EIO;
            return -1;
        }
        if (m_dsrTransitions != before) {
            m_waiting = false;
            return 0;
        }
    }
}

void FakeModem::afterNextRead(unsigned long request, std::function<void()> change)
{
    const std::lock_guard lock(m_mutex);
    // Replaces any hook still pending; only one exists at a time.
    m_hookRequest = request;
    m_hook = std::move(change);
}

bool FakeModem::serve(int fd, unsigned long request, void* argument, int& result)
{
    FakeModem* modem = activeModem;
    const bool modemRequest = request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS ||
                              request == TIOCMBIC || request == TIOCMIWAIT || request == TIOCGICOUNT;
    // isDevice costs a readlink, so it runs only for modem requests while a modem exists.
    if (!modem || !modemRequest || !modem->isDevice(fd))
        return false;
    if (request == TIOCMIWAIT) {
        // Blocks without holding the mutex, so setDsr, pulse and unplug on other threads can
        // proceed.
        result = modem->waitForChange();
        return true;
    }
    result = modem->answer(request, argument);
    std::function<void()> hook;
    {
        const std::lock_guard lock(modem->m_mutex);
        if (modem->m_hook && modem->m_hookRequest == request)
            hook = std::exchange(modem->m_hook, nullptr);
    }
    if (hook)
        hook();
    return true;
}

int FakeModem::answer(unsigned long request, void* argument)
{
    const std::lock_guard lock(m_mutex);
    if (m_unplugged) {
        errno = EIO;
        return -1;
    }
    auto* lines = static_cast<int*>(argument);
    switch (request) {
    case TIOCMGET:
        *lines = m_lines;
        ++m_statusReads;
        break;
    case TIOCMSET:
        // Only DTR and RTS come from the caller; input bits such as DSR stay. For example, DSR|RTS
        // set with DTR gives DSR|DTR.
        m_lines = (m_lines & ~(TIOCM_DTR | TIOCM_RTS)) | (*lines & (TIOCM_DTR | TIOCM_RTS));
        break;
    case TIOCMBIS:
        m_lines |= *lines & (TIOCM_DTR | TIOCM_RTS);
        break;
    case TIOCMBIC:
        m_lines &= ~(*lines & (TIOCM_DTR | TIOCM_RTS));
        break;
    case TIOCGICOUNT: {
        auto* counters = static_cast<serial_icounter_struct*>(argument);
        *counters = {};
        counters->dsr = m_dsrTransitions;
        break;
    }
    }
    return 0;
}
