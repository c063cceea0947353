#pragma once

#include "comdevicetable.h"
#include "lineport.h"

class TickSource;

// The Linux serial devices of the COM table: probed by opening, opened exclusively for their lines.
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
