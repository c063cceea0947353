/*
 * Maps COM1–COM16 to device paths. The constructor fills in the default Linux names, fromSettings
 * overrides each number its settings file names, and the accessors ignore numbers outside 1 to 16.
 */
#include "comdevicetable.h"

#include <QSettings>

ComDeviceTable::ComDeviceTable()
{
    for (int number = 1; number <= 16; ++number) {
        // COM5 is /dev/ttyUSB0 and COM13 is /dev/ttyACM0: each range numbers its devices from
        // zero.
        if (number <= 4)
            setDevice(number, QStringLiteral("/dev/ttyS%1").arg(number - 1));
        else if (number <= 12)
            setDevice(number, QStringLiteral("/dev/ttyUSB%1").arg(number - 5));
        else
            setDevice(number, QStringLiteral("/dev/ttyACM%1").arg(number - 13));
    }
}

ComDeviceTable ComDeviceTable::fromSettings(const QString& settingsFile)
{
    ComDeviceTable table;
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Ports"));
    for (int number = 1; number <= 16; ++number) {
        const QString path = settings.value(QStringLiteral("COM%1").arg(number)).toString();
        // An empty or missing key keeps the default path rather than clearing it.
        if (!path.isEmpty())
            table.setDevice(number, path);
    }
    return table;
}

QString ComDeviceTable::device(int number) const
{
    return number >= 1 && number <= 16 ? m_devices[static_cast<std::size_t>(number - 1)] : QString();
}

void ComDeviceTable::setDevice(int number, const QString& path)
{
    if (number >= 1 && number <= 16)
        m_devices[static_cast<std::size_t>(number - 1)] = path;
}
