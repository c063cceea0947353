#pragma once

#include <QObject>
#include <QSet>
#include <array>
#include <cstdint>
#include <memory>

class LightBarriers;
class LinePort;
class LinePorts;
struct PortChoice;

// The two barrier ports: probing, opening and closing them, and their line changes to the trigger rules.
class BarrierPorts : public QObject
{
    Q_OBJECT

public:
    BarrierPorts(LinePorts& ports, LightBarriers& barriers, QObject* parent = nullptr);
    ~BarrierPorts() override;

    void probe();
    std::uint32_t AvailablePorts() const { return m_availablePorts; }

    // Opens the barrier's configured port; false (and closed) when there is none or it fails. A stop
    // barrier on the start barrier's device is not opened: told when asked to, silent at start-up.
    bool open(int tag, bool tellSameDevice = true);
    void close(int tag);
    bool isOpen(int tag) const;
    // Start-up: port 1, then port 2; a port that fails to open gets the number 0.
    void openConfigured();
    // The port entry chosen in the settings: a changed choice closes both ports and opens the chosen
    // ones (a port that fails keeps its number); an unchanged one leaves open ports open. The
    // polarity goes with a chosen port only.
    void applyChoice(const PortChoice& choice, int alg, bool changed);

Q_SIGNALS:
    void ComPortOpen(int tag);
    void ComPortClose(int tag);
    // A port refused for a reason the operator can mend (no right, busy): once per device and kind.
    void portRefused(const QString& message);

private:
    std::unique_ptr<LinePort>& slot(int tag);
    void reportRefusal(int number, const QString& error);
    // Whether the stop barrier's port names the device the start barrier's port names.
    bool onTheStartDevice(int stopNumber) const;

    LinePorts& m_ports;
    LightBarriers& m_barriers;
    std::array<std::unique_ptr<LinePort>, 2> m_open;
    std::uint32_t m_availablePorts = 0;
    QSet<QString> m_reportedRefusals; // device and kind
};
