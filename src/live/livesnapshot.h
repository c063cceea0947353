#pragma once

#include "live/gzipsegment.h"

#include <QByteArray>
#include <QtGlobal>
#include <memory>

// What the live page shows at one moment: the page, its data and the server-sent event frames that
// announce it, each also gzip-compressed for the phones that take it. Never changed once published.
struct LiveSnapshot
{
    QByteArray page;
    QByteArray json;
    QByteArray event;  // the whole as an event-stream frame, "data: …\n\n"
    QByteArray change; // the change from the snapshot before as a frame; empty: send the whole
    QByteArray pageGzip;
    QByteArray jsonGzip;
    GzipSegment eventGzip;
    GzipSegment changeGzip;
    quint64 serial = 0; // the version the JSON names

    // Compresses what the phones get; for a few thousand rows this takes milliseconds, so it runs
    // on the page writer's thread.
    static std::shared_ptr<const LiveSnapshot> of(QByteArray page, QByteArray json, QByteArray change,
                                                  quint64 serial);
};
