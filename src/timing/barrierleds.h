#pragma once

#include <QObject>

class BarrierPorts;
class Led;
class LightBarriers;

// The two barrier LEDs: shown while their port is open, green while armed, a click arms or locks.
class BarrierLeds : public QObject
{
    Q_OBJECT

public:
    BarrierLeds(LightBarriers& barriers, BarrierPorts& ports, Led* Led1, Led* Led2,
                QObject* parent = nullptr);

    void ComPortOpen(int tag);
    void ComPortClose(int tag);

private:
    Led* led(int tag) const;
    void showColour(int tag, bool green);

    Led* m_start;
    Led* m_stop;
};
