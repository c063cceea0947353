#pragma once

#include "platform/comdevicetable.h"

#include <QString>
#include <atomic>
#include <functional>
#include <mutex>

// The modem lines of a pseudo-terminal, for tests: pseudo-terminals refuse every modem request, so this
// test binary's own ioctl() answers them for the terminal's device from a status word that the test flips.
class FakeModem
{
public:
    FakeModem();
    ~FakeModem();
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    QString devicePath() const { return m_devicePath; }
    // The devices of a machine whose only serial port, COM1, is this modem.
    ComDeviceTable comDevices() const;
    // An edge of the DSR line.
    void setDsr(bool on);
    // DSR on and off again before anyone could look.
    void pulse();
    // The adapter is pulled out: every further request fails.
    void unplug();
    // Runs `change` once, right after the next TIOCMGET or TIOCGICOUNT (`request`) has been answered:
    // a line change exactly between two reads of the watcher.
    void afterNextRead(unsigned long request, std::function<void()> change);

    // How often the line status was read, and whether someone waits for a change now.
    int statusReads() const { return m_statusReads; }
    bool someoneWaiting() const { return m_waiting; }
    int outputLines() const;

    // Serves a modem request for this device; false when the request is not one for it.
    static bool serve(int fd, unsigned long request, void* argument, int& result);

private:
    bool isDevice(int fd) const;
    int waitForChange();
    void wake();
    int answer(unsigned long request, void* argument);

    int m_master = -1;
    int m_changes = -1; // eventfd, readable after every change
    QString m_devicePath;
    mutable std::mutex m_mutex;
    int m_lines = 0; // TIOCM_* bits, inputs and outputs
    int m_dsrTransitions = 0;
    bool m_unplugged = false;
    unsigned long m_hookRequest = 0;
    std::function<void()> m_hook;
    std::atomic<int> m_statusReads{0};
    std::atomic<bool> m_waiting{false};
};
