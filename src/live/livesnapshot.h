#pragma once

#include <QByteArray>
#include <QtGlobal>

// What the live page shows at one moment: the page, its data and the server-sent event frame that
// announces it. Never changed once published.
struct LiveSnapshot
{
    QByteArray page;
    QByteArray json;
    QByteArray event; // a whole event-stream frame, e.g. "data: …\n\n"
    quint64 serial = 0;
};
