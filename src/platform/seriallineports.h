#pragma once

#include "comdevicetable.h"
#include "lineport.h"

class TickSource;

// The serial ports of the COM table, opened exclusively for their modem lines: on Linux the devices of
// the table, probed by opening; on Windows the system's own COM ports, found in its list of serial devices.
class SerialLinePorts final : public LinePorts
{
public:
    SerialLinePorts(ComDeviceTable devices, const TickSource& ticks);

    std::uint32_t probe() override;
    std::unique_ptr<LinePort> open(int number, QString& error) override;
    QString device(int number) const override { return m_devices.device(number); }

private:
    ComDeviceTable m_devices;
    const TickSource& m_ticks;
};
