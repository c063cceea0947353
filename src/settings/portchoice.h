#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// An entry of the light-barrier list: "Keine" (no barrier), "COM"n (one barrier that starts and stops
// the run) or "COM"a"+COM"b (start barrier a, stop barrier b).
struct PortChoice
{
    std::uint8_t startPort = 0; // ComPort1, 0 = none
    std::uint8_t stopPort = 0;  // ComPort2, 0 with one barrier

    // The entries for the ports the probe found (bits 0-15: COM1-COM16; bits 16-31: the highest
    // number found): "Keine", the ports in ascending order and, with two or more, the pair of the two
    // lowest right after them. The pair is the only two-barrier entry offered.
    static QStringList entries(std::uint32_t availablePorts);
    // The ports an entry stands for; "Keine", or any text that is no port entry, stands for none.
    static PortChoice fromEntry(const QString& entry);
    // The entry text that stands for these ports.
    QString entry() const;

    bool operator==(const PortChoice&) const = default;
};
