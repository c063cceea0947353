/*
 * Keeps the two barrier LEDs in step with the trigger rules and the ports. A ledChanged signal
 * recolours an LED, an opened port shows its LED with a pointing cursor, and a closed port hides
 * it. A click asks LightBarriers to arm or lock that barrier.
 */
#include "barrierleds.h"

#include "barrierports.h"
#include "led.h"
#include "lightbarriers.h"

BarrierLeds::BarrierLeds(LightBarriers& barriers, BarrierPorts& ports, Led* Led1, Led* Led2, QObject* parent)
    : QObject(parent)
    , m_start(Led1)
    , m_stop(Led2)
{
    connect(&barriers, &LightBarriers::ledChanged, this, &BarrierLeds::showColour);
    connect(&ports, &BarrierPorts::ComPortOpen, this, &BarrierLeds::ComPortOpen);
    connect(&ports, &BarrierPorts::ComPortClose, this, &BarrierLeds::ComPortClose);
    for (int tag : {LightBarriers::StartBarrier, LightBarriers::StopBarrier}) {
        connect(led(tag), &Led::clicked, &barriers, [&barriers, tag] { barriers.LedClick(tag); });
        // ledChanged only reports later changes, so the state held now is painted once here.
        showColour(tag, barriers.isLedGreen(tag));
    }
}

void BarrierLeds::ComPortOpen(int tag)
{
    led(tag)->setCursor(Qt::PointingHandCursor);
    led(tag)->show();
}

void BarrierLeds::ComPortClose(int tag)
{
    led(tag)->unsetCursor();
    led(tag)->hide();
}

Led* BarrierLeds::led(int tag) const
{
    // Any tag other than the stop barrier's falls to the start LED.
    return tag == LightBarriers::StopBarrier ? m_stop : m_start;
}

void BarrierLeds::showColour(int tag, bool green)
{
    led(tag)->setGreen(green);
    const QString barrier =
        tag == LightBarriers::StopBarrier ? QStringLiteral("STOPP") : QStringLiteral("START");
    led(tag)->setToolTip(barrier + (green ? QStringLiteral("-LS frei") : QStringLiteral("-LS gesperrt")));
}
