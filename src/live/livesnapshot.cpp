/*
 * Builds one snapshot that is never changed afterwards: the plain page, JSON, event frame and
 * change, each with its gzip form. The JSON is compressed only once.
 */
#include "livesnapshot.h"

#include <QStringBuilder>

std::shared_ptr<const LiveSnapshot> LiveSnapshot::of(QByteArray page, QByteArray json, QByteArray change,
                                                     quint64 serial)
{
    auto snapshot = std::make_shared<LiveSnapshot>();
    const GzipSegment jsonGzip = GzipSegment::compressed(json);
    snapshot->jsonGzip = jsonGzip.asFile();
    // The event's gzip form puts the JSON already compressed between two stored segments instead
    // of compressing the whole frame again.
    snapshot->eventGzip = GzipSegment::joined(
        {GzipSegment::stored("data: "), jsonGzip, GzipSegment::stored(QByteArrayView("\n\n", 2))});
    snapshot->pageGzip = GzipSegment::compressed(page).asFile();
    if (!change.isEmpty())
        snapshot->changeGzip = GzipSegment::compressed(change);
    snapshot->event = "data: " + json + "\n\n";
    snapshot->page = std::move(page);
    snapshot->json = std::move(json);
    snapshot->change = std::move(change);
    snapshot->serial = serial;
    return snapshot;
}
