#include "comlineport.h"

#include "timing/ticksource.h"

#include <QMetaObject>
#include <windows.h>

namespace {

// The modem lines in the status word: Windows' own MS_…_ON bits, the same as ModemLine's.
std::uint32_t statusWord(DWORD lines)
{
    return lines & (ModemLine::Cts | ModemLine::Dsr | ModemLine::Ring | ModemLine::CarrierDetect);
}

} // namespace

ComLinePort::ComLinePort(void* handle, const TickSource& ticks)
    : m_handle(handle)
    , m_stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    , m_changed(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    , m_ticks(ticks)
{
    m_watcher = std::thread([this] { watch(); });
}

ComLinePort::~ComLinePort()
{
    m_stopping = true;
    ::SetEvent(m_stop);
    m_watcher.join();
    ::CloseHandle(m_handle);
    ::CloseHandle(m_changed);
    ::CloseHandle(m_stop);
}

bool ComLinePort::waitForChange()
{
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_changed;
    ::ResetEvent(m_changed);
    DWORD events = 0;
    if (!::WaitCommEvent(m_handle, &events, &overlapped)) {
        if (::GetLastError() != ERROR_IO_PENDING)
            return false;
        const HANDLE waits[] = {m_changed, m_stop};
        if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
            ::CancelIoEx(m_handle, &overlapped);
            DWORD ignored = 0;
            ::GetOverlappedResult(m_handle, &overlapped, &ignored, TRUE);
            return false;
        }
        DWORD ignored = 0;
        if (!::GetOverlappedResult(m_handle, &overlapped, &ignored, FALSE))
            return false;
    }
    // An adapter pulled out ends the wait with no event.
    return events != 0;
}

void ComLinePort::watch()
{
    DWORD lines = 0;
    bool lost = !::SetCommMask(m_handle, EV_DSR) || !::GetCommModemStatus(m_handle, &lines);
    std::uint32_t level = statusWord(lines) & ModemLine::Dsr;
    while (!lost && !m_stopping) {
        if (!waitForChange()) {
            lost = !m_stopping;
            break;
        }
        const std::uint32_t tick = m_ticks.now();
        if (!::GetCommModemStatus(m_handle, &lines)) {
            lost = true;
            break;
        }
        const std::uint32_t status = statusWord(lines);
        // DSR changed but reads as before: a pulse that was over before the status could be read.
        if ((status & ModemLine::Dsr) == level)
            handOver(status ^ ModemLine::Dsr, tick);
        handOver(status, tick);
        level = status & ModemLine::Dsr;
    }
    if (lost)
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT this->lost(); }, Qt::QueuedConnection);
}

void ComLinePort::handOver(std::uint32_t status, std::uint32_t tick)
{
    // Queued: the watcher never waits for the interface thread, so closing can't deadlock.
    QMetaObject::invokeMethod(
        this, [this, status, tick] { Q_EMIT lineChanged(status, tick); }, Qt::QueuedConnection);
}
