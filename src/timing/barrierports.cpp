/*
 * Owns the open line ports of the two barriers and feeds their line changes, tagged with the
 * barrier, into LightBarriers::ComPortDSR. The port numbers live in LightBarriers, which this
 * class reads and writes. Each barrier holds at most one port in m_open: slot 0 for start, slot 1
 * for stop. open always closes first, and close emits ComPortClose only when a port was held.
 * Refusals become operator messages, each device and kind once.
 */
#include "barrierports.h"

#include "lightbarriers.h"
#include "platform/devicegroup.h"
#include "platform/lineport.h"
#include "portrefusal.h"
#include "settings/portchoice.h"

#include <QFileInfo>

BarrierPorts::BarrierPorts(LinePorts& ports, LightBarriers& barriers, QObject* parent)
    : QObject(parent)
    , m_ports(ports)
    , m_barriers(barriers)
{
}

BarrierPorts::~BarrierPorts() = default;

void BarrierPorts::probe()
{
    m_availablePorts = m_ports.probe();
}

std::unique_ptr<LinePort>& BarrierPorts::slot(int tag)
{
    return m_open[tag == LightBarriers::StopBarrier ? 1 : 0];
}

bool BarrierPorts::isOpen(int tag) const
{
    return m_open[tag == LightBarriers::StopBarrier ? 1 : 0] != nullptr;
}

bool BarrierPorts::open(int tag, bool tellSameDevice)
{
    // Closing first means a failed open leaves the barrier closed, with its number untouched.
    close(tag);
    const int number = m_barriers.portNumber(tag);
    if (number == 0)
        return false;
    // Our own two barriers on one device: no other program holds it.
    if (tag == LightBarriers::StopBarrier && onTheStartDevice(number)) {
        if (tellSameDevice)
            Q_EMIT portRefused(PortRefusal::sameDevice(m_barriers.portNumber(LightBarriers::StartBarrier),
                                                       number, m_ports.device(number)));
        return false;
    }
    QString error;
    std::unique_ptr<LinePort> port = m_ports.open(number, error);
    if (!port) {
        reportRefusal(number, error);
        return false;
    }
    // The lambda captures the tag, so one LightBarriers object serves both ports.
    connect(port.get(), &LinePort::lineChanged, this, [this, tag](std::uint32_t status, std::uint32_t tick) {
        m_barriers.ComPortDSR(tag, status, tick);
    });
    // An adapter pulled out while open: the port is closed, nothing else changes.
    connect(
        port.get(), &LinePort::lost, this, [this, tag] { close(tag); }, Qt::QueuedConnection);
    // The port goes into its slot only after its signals are connected.
    slot(tag) = std::move(port);
    Q_EMIT ComPortOpen(tag);
    return true;
}

bool BarrierPorts::onTheStartDevice(int stopNumber) const
{
    const int startNumber = m_barriers.portNumber(LightBarriers::StartBarrier);
    if (startNumber == 0)
        return false;
    // When the name can't be resolved, canonicalFilePath gives an empty string, and the plain
    // device name is compared instead.
    const auto canonical = [this](int number) {
        const QString device = m_ports.device(number);
        const QString resolved = QFileInfo(device).canonicalFilePath(); // by-id names are links
        return resolved.isEmpty() ? device : resolved;
    };
    return startNumber == stopNumber || canonical(startNumber) == canonical(stopNumber);
}

void BarrierPorts::reportRefusal(int number, const QString& error)
{
    const PortRefusal::Kind kind = PortRefusal::of(error);
    // An error that PortRefusal does not classify gives no message at all.
    if (kind == PortRefusal::Kind::None)
        return;
    const QString device = m_ports.device(number);
    // Example: "/dev/ttyUSB0" refused with a kind whose value is 2 gives the key
    // "/dev/ttyUSB0\n2", so a second such refusal stays silent.
    const QString key = device + u'\n' + QString::number(static_cast<int>(kind));
    if (m_reportedRefusals.contains(key))
        return;
    m_reportedRefusals.insert(key);
    Q_EMIT portRefused(PortRefusal::message(kind, number, device, deviceGroup(device)));
}

void BarrierPorts::close(int tag)
{
    if (!slot(tag))
        return;
    slot(tag).reset();
    Q_EMIT ComPortClose(tag);
}

void BarrierPorts::openConfigured()
{
    for (int tag : {LightBarriers::StartBarrier, LightBarriers::StopBarrier}) {
        // At start-up a stop barrier on the start device is refused silently. A failure zeroes the
        // number, and a zeroed stop number also ends two-barrier operation.
        if (m_barriers.portNumber(tag) != 0 && !open(tag, false))
            m_barriers.setPortNumber(tag, 0);
    }
}

void BarrierPorts::applyChoice(const PortChoice& choice, int alg, bool changed)
{
    if (changed) {
        close(LightBarriers::StartBarrier);
        close(LightBarriers::StopBarrier);
    }
    m_barriers.setPortNumber(LightBarriers::StartBarrier, choice.startPort);
    m_barriers.setPortNumber(LightBarriers::StopBarrier, choice.stopPort);
    // With no start port the numbers are stored but nothing is opened, and the polarity keeps its
    // old value.
    if (choice.startPort == 0)
        return;
    m_barriers.setAlg(alg);
    // The same choice again opens a port that could not be opened before (it was busy); an open port
    // is left alone.
    for (int tag : {LightBarriers::StartBarrier, LightBarriers::StopBarrier}) {
        if (changed || !isOpen(tag))
            open(tag);
    }
}
