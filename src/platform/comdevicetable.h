#pragma once

#include <QString>
#include <array>

// Which device stands for "COM"n: COM1–4 /dev/ttyS0–3, COM5–12 /dev/ttyUSB0–7, COM13–16 /dev/ttyACM0–3,
// unless the group "Ports" of the user's settings file names another path ("COM3=/dev/serial/by-id/…").
class ComDeviceTable
{
public:
    ComDeviceTable();
    static ComDeviceTable fromSettings(const QString& settingsFile);

    QString device(int number) const;
    void setDevice(int number, const QString& path);

private:
    std::array<QString, 16> m_devices;
};
