#pragma once

#include "lineport.h"

#include <atomic>
#include <optional>
#include <thread>

class TickSource;

// A serial device opened for its modem lines, with a watcher thread that blocks until a line changes
// and then reads the line status and the tick at once, handing both to the owner's thread.
class SerialLinePort final : public LinePort
{
    Q_OBJECT

public:
    // Takes an open, configured descriptor.
    SerialLinePort(int fd, const TickSource& ticks);
    ~SerialLinePort() override;

private:
    void watch();
    // Blocks until a modem line changes; false when the device failed.
    bool waitForChange() const;
    // How often DSR has changed so far; nothing when the device keeps no count.
    std::optional<std::uint32_t> readTransitions() const;
    void handOver(std::uint32_t status, std::uint32_t tick);
    void stopWatcher();

    int m_fd;
    const TickSource& m_ticks;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_finished{false};
    std::thread m_watcher;
};
