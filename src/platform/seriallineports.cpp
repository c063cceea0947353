/*
 * Finds and opens the serial devices that the COM table names on Linux. probe opens each number's
 * device in turn and gathers the ones that are character devices into a bit mask. open takes a
 * device through opening, an exclusive lock and the line settings, then gives the descriptor to a
 * SerialLinePort. On any failure it closes the descriptor and writes the errno number into the
 * error text.
 */
#include "seriallineports.h"

#include "seriallineport.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

int openDevice(const QString& path)
{
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the controlling terminal.
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

bool isCharacterDevice(int fd)
{
    struct stat info
    {
    };
    return ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
}

// Exclusive use: no second open, by this process or another (TIOCEXCL alone does not stop root).
bool lockExclusively(int fd)
{
    return ::ioctl(fd, TIOCEXCL) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// 9600 baud, 5 data bits, no parity, one stop bit, raw, no flow control; DTR on, RTS off.
bool applyLineSettings(int fd)
{
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem's carrier line for the port's own handling, so the lines can be
    // watched as plain inputs.
    settings.c_cflag |= CS5 | CLOCAL | CREAD;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (::cfsetspeed(&settings, B9600) != 0 || ::tcsetattr(fd, TCSANOW, &settings) != 0)
        return false;
    const int dtr = TIOCM_DTR;
    const int rts = TIOCM_RTS;
    return ::ioctl(fd, TIOCMBIS, &dtr) == 0 && ::ioctl(fd, TIOCMBIC, &rts) == 0;
}

} // namespace

SerialLinePorts::SerialLinePorts(ComDeviceTable devices, const TickSource& ticks)
    : m_devices(std::move(devices))
    , m_ticks(ticks)
{
}

std::uint32_t SerialLinePorts::probe()
{
    std::uint32_t found = 0;
    std::uint32_t highest = 0;
    for (int number = 1; number <= HighestNumber; ++number) {
        const int fd = openDevice(m_devices.device(number));
        if (fd < 0)
            continue;
        if (isCharacterDevice(fd)) {
            // Bit number-1 marks a device, and the highest number goes above bit 16. For example,
            // devices 1 and 3 give 0b101 | (3 << 16) = 0x30005.
            found |= 1u << (number - 1);
            highest = static_cast<std::uint32_t>(number);
        }
        ::close(fd);
    }
    return found | (highest << 16);
}

std::unique_ptr<LinePort> SerialLinePorts::open(int number, QString& error)
{
    const QString path = m_devices.device(number);
    const int fd = path.isEmpty() ? -1 : openDevice(path);
    if (fd < 0) {
        // An empty path, with no device for this number, is reported as ENOENT.
        error = QStringLiteral("Unable to open com port: %1").arg(path.isEmpty() ? ENOENT : errno);
        return nullptr;
    }
    // Preset so that an fstat that succeeds on something other than a character device still
    // reports a number (ENOTTY); a failing fstat, ioctl or flock sets errno itself.
    errno = ENOTTY;
    if (!isCharacterDevice(fd) || !lockExclusively(fd)) {
        error = QStringLiteral("Unable to open com port: %1").arg(errno);
        ::close(fd);
        return nullptr;
    }
    if (!applyLineSettings(fd)) {
        error = QStringLiteral("Unable to set com state: %1").arg(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SerialLinePort>(fd, m_ticks);
}
