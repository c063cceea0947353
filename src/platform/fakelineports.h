#pragma once

#include "comdevicetable.h"
#include "lineport.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

// Ports without hardware: a chosen set of numbers exists; a test makes their lines change.
class FakeLinePort final : public LinePort
{
    Q_OBJECT

public:
    using LinePort::LinePort;
    void change(std::uint32_t status, std::uint32_t tick) { Q_EMIT lineChanged(status, tick); }
    void vanish() { Q_EMIT lost(); }
};

class FakeLinePorts final : public LinePorts
{
public:
    QSet<int> present;
    ComDeviceTable devices;     // the names shown; nothing is opened
    QHash<int, int> refusals{}; // a present number that fails to open, with its error number

    std::uint32_t probe() override;
    std::unique_ptr<LinePort> open(int number, QString& error) override;
    QString device(int number) const override { return devices.device(number); }
    // The open port of a number, or null when it is closed.
    FakeLinePort* openPort(int number) const;

private:
    QList<QPair<int, QPointer<FakeLinePort>>> m_opened;
};
