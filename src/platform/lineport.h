#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

// Modem input lines in the status word a port reports.
namespace ModemLine {
inline constexpr std::uint32_t Cts = 0x10;
inline constexpr std::uint32_t Dsr = 0x20;
inline constexpr std::uint32_t Ring = 0x40;
inline constexpr std::uint32_t CarrierDetect = 0x80;
} // namespace ModemLine

// An open serial port whose modem lines are watched. Destroying it closes the port.
class LinePort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // A line change, with the status word and the tick count both taken when it happened.
    void lineChanged(std::uint32_t status, std::uint32_t tick);
    // The device went away (an adapter unplugged); the port watches nothing any more.
    void lost();
};

// The machine's serial ports "COM1" to "COM16".
class LinePorts
{
public:
    static constexpr int HighestNumber = 16;

    virtual ~LinePorts() = default;
    // Bits 0–15: COM1–COM16 found; bits 16–31: the highest number found, 0 for none.
    virtual std::uint32_t probe() = 0;
    // The open port, or nothing with the reason in error.
    virtual std::unique_ptr<LinePort> open(int number, QString& error) = 0;
    // The device that stands for "COM"n, shown to the operator beside the port's name.
    virtual QString device(int number) const = 0;
};
