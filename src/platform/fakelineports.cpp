/*
 * Stands in for serial hardware. probe reports the present numbers as bits, with the highest
 * number in the upper half. open refuses numbers that are absent, already open or set to fail,
 * giving an error number.
 */
#include "fakelineports.h"

#include <cerrno>

std::uint32_t FakeLinePorts::probe()
{
    std::uint32_t found = 0;
    std::uint32_t highest = 0;
    for (int number : present) {
        if (number < 1 || number > HighestNumber)
            continue;
        // Present {1,3} gives bits 0b101 and highest 3, so probe returns 0x30005.
        found |= 1u << (number - 1);
        highest = std::max(highest, static_cast<std::uint32_t>(number));
    }
    return found | (highest << 16);
}

std::unique_ptr<LinePort> FakeLinePorts::open(int number, QString& error)
{
    const int refusal = !present.contains(number) ? ENOENT
                        : openPort(number)        ? EBUSY
                                                  : refusals.value(number);
    if (refusal != 0) {
        error = QStringLiteral("Unable to open com port: %1").arg(refusal);
        return nullptr;
    }
    auto port = std::make_unique<FakeLinePort>();
    m_opened.append({number, port.get()});
    return port;
}

FakeLinePort* FakeLinePorts::openPort(int number) const
{
    for (const auto& [opened, port] : m_opened) {
        // The QPointer turns null once the test destroys a port, so that number can be opened
        // again.
        if (opened == number && port)
            return port;
    }
    return nullptr;
}
