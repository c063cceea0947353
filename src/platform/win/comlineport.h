#pragma once

#include "platform/lineport.h"

#include <atomic>
#include <thread>

class TickSource;

// A Windows COM port opened for its modem lines, with a watcher thread that waits for a DSR change
// (WaitCommEvent) and then reads the lines and the tick at once, handing both to the owner's thread.
class ComLinePort final : public LinePort
{
    Q_OBJECT

public:
    // Takes a port opened exclusively and overlapped, its lines set.
    ComLinePort(void* handle, const TickSource& ticks);
    ~ComLinePort() override;

private:
    void watch();
    // Waits until a line changes; false when the port failed (an adapter pulled out) or is to stop.
    bool waitForChange();
    void handOver(std::uint32_t status, std::uint32_t tick);

    void* m_handle;
    void* m_stop;    // an event set when the watcher is to end
    void* m_changed; // the event of the overlapped wait
    const TickSource& m_ticks;
    std::atomic<bool> m_stopping{false};
    std::thread m_watcher;
};
