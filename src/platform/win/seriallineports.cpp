/*
 * Finds and opens the Windows COM ports. probe reads the system's registry list of serial ports
 * and packs every name of the form COM plus a number from 1 to HighestNumber into a bit mask, with
 * the highest number above bit 16. open opens the port exclusively and overlapped, sets the line
 * and hands the handle to a ComLinePort. Windows errors are mapped to errno numbers in the error
 * text.
 */
#include "platform/seriallineports.h"

#include "comlineport.h"

#include <QStringList>
#include <cerrno>
#include <windows.h>

namespace {

// The COM ports the system lists (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM): a name such as "COM3" each.
QStringList listedPorts()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return {};
    QStringList ports;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        // Both lengths are reset each round, because RegEnumValueW overwrites them with the
        // lengths it read.
        DWORD nameLength = 256;
        wchar_t data[64];
        DWORD dataBytes = sizeof data;
        DWORD type = 0;
        const LONG result = ::RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                            reinterpret_cast<BYTE*>(data), &dataBytes);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        // A value too long for the buffers fails with some other result and is skipped while
        // enumeration goes on. dataBytes counts bytes, so it is divided by sizeof(wchar_t), and
        // section(QChar(), 0, 0) cuts the text at a terminating null the registry may have stored.
        if (result == ERROR_SUCCESS && type == REG_SZ)
            ports.append(QString::fromWCharArray(data, static_cast<qsizetype>(dataBytes / sizeof(wchar_t)))
                             .section(QChar(), 0, 0));
    }
    ::RegCloseKey(key);
    return ports;
}

// The error number the core knows for why a port can't be opened: Windows refuses a port another
// program holds with "access denied".
int errorNumber(DWORD error)
{
    // The core receives only these three numbers, whatever the Windows error code was.
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EBUSY;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    default:
        return EIO;
    }
}

// 9600 baud, 5 data bits, no parity, one stop bit, no flow control; DTR on, RTS off.
bool applyLineSettings(HANDLE port)
{
    DCB settings{};
    settings.DCBlength = sizeof settings;
    if (!::GetCommState(port, &settings))
        return false;
    settings.BaudRate = CBR_9600;
    settings.ByteSize = 5;
    settings.Parity = NOPARITY;
    settings.StopBits = ONESTOPBIT;
    settings.fBinary = TRUE;
    settings.fOutxCtsFlow = FALSE;
    settings.fOutxDsrFlow = FALSE;
    settings.fDsrSensitivity = FALSE;
    settings.fOutX = FALSE;
    settings.fInX = FALSE;
    settings.fDtrControl = DTR_CONTROL_ENABLE;
    settings.fRtsControl = RTS_CONTROL_DISABLE;
    return ::SetCommState(port, &settings) != 0;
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
    for (const QString& port : listedPorts()) {
        bool isNumber = false;
        // For example, "COM12" gives mid(3) = "12" and so number 12. A name like "COMX", or one
        // not starting with COM, leaves isNumber false and is skipped.
        const int number = port.startsWith(QStringLiteral("COM")) ? port.mid(3).toInt(&isNumber) : 0;
        if (!isNumber || number < 1 || number > HighestNumber)
            continue;
        found |= 1u << (number - 1);
        // max, because a later entry in the list may carry a lower number than an earlier one.
        highest = std::max(highest, static_cast<std::uint32_t>(number));
    }
    return found | (highest << 16);
}

std::unique_ptr<LinePort> SerialLinePorts::open(int number, QString& error)
{
    const QString path = QStringLiteral("\\\\.\\COM%1").arg(number);
    // Exclusive and overlapped: the watcher waits for the lines while the port may be closed.
    const HANDLE port = ::CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                                      0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        // A port held by another program fails with access denied or a sharing violation, which
        // errorNumber turns into EBUSY.
        error = QStringLiteral("Unable to open com port: %1").arg(errorNumber(::GetLastError()));
        return nullptr;
    }
    if (!applyLineSettings(port)) {
        error = QStringLiteral("Unable to set com state: %1").arg(errorNumber(::GetLastError()));
        ::CloseHandle(port);
        return nullptr;
    }
    return std::make_unique<ComLinePort>(port, m_ticks);
}
