/*
 * Maps the light-barrier list's entry texts to port numbers and back: entries builds the list from
 * the probe's bit mask, fromEntry reads a chosen entry, and entry writes the text again.
 */
#include "portchoice.h"

#include <algorithm>

namespace {

const QString NoPort = QStringLiteral("Keine");
const QString Com = QStringLiteral("COM");
constexpr std::uint32_t HighestPort = 16;

QString portName(unsigned number)
{
    return Com + QString::number(number);
}

// The number after "COM"; 0 when there is none or it is no port number.
std::uint8_t portNumber(const QString& name)
{
    if (!name.startsWith(Com))
        return 0;
    bool ok = false;
    const uint number = name.mid(Com.size()).toUInt(&ok);
    // A number above 255 doesn't fit the uint8_t and counts as none.
    return ok && number <= 255 ? static_cast<std::uint8_t>(number) : 0;
}

} // namespace

QStringList PortChoice::entries(std::uint32_t availablePorts)
{
    QStringList list{NoPort};
    // The upper 16 bits cap the loop at the highest port found, never above 16.
    const std::uint32_t highest = std::min(availablePorts >> 16, HighestPort);
    for (std::uint32_t number = 1; number <= highest; ++number) {
        if (availablePorts & (1u << (number - 1)))
            list.append(portName(number));
    }
    // Index 3 puts the pair right behind the two lowest ports, ahead of any higher one: Keine,
    // COM1, COM3 becomes Keine, COM1, COM3, COM1+COM3.
    if (list.size() > 2)
        list.insert(3, list[1] + u'+' + list[2]);
    return list;
}

PortChoice PortChoice::fromEntry(const QString& entry)
{
    const QStringList names = entry.split(u'+');
    PortChoice choice;
    choice.startPort = portNumber(names[0]);
    if (choice.startPort != 0 && names.size() == 2)
        choice.stopPort = portNumber(names[1]);
    return choice;
}

QString PortChoice::entry() const
{
    if (startPort == 0)
        return NoPort;
    if (stopPort == 0)
        return portName(startPort);
    return portName(startPort) + u'+' + portName(stopPort);
}
