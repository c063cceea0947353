#pragma once

#include <QString>

// Why the live page could not open its port, in German for the operator: the port tried once more with
// a plain listening socket tells whether another program holds it or the system wants rights for it.
class LiveStartFailure
{
public:
    enum class Cause
    {
        PortTaken,
        NeedsRights,
        Other
    };

    static Cause probe(quint16 port);
    static QString reason(Cause cause, quint16 port);
    static QString reason(quint16 port) { return reason(probe(port), port); }
};
