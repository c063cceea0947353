/*
 * Turns on the live page with a number of reading clients for a benchmark, and afterwards checks
 * that one last change reached all of them. Both waits keep turning the interface thread's event
 * loop, so the program goes on working while the clients are waited on.
 */
#include "livefeedphones.h"

#include "app/livefeed.h"
#include "loopback.h"
#include "racechanges.h"

#include <QCoreApplication>

std::unique_ptr<LiveClients> phonesFollowing(LiveFeed& feed, int count)
{
    if (count == 0)
        return nullptr;
    const quint16 port = freeLoopbackPort();
    feed.apply(true, port);
    if (!feed.isServing())
        qFatal("the live page did not start on port %d", port);
    auto clients = std::make_unique<LiveClients>(port);
    // Every event line starts with this, so finding it in each stream shows each one is open and
    // delivering.
    clients->expect("data: ");
    QString error;
    if (!clients->open(count, &error))
        qFatal("%s", qPrintable(error));
    if (!clients->waitForAll(std::chrono::seconds(10), turnEventLoop))
        qFatal("not every phone had the first event");
    return clients;
}

QString phonesReport(LiveClients& clients, RaceChanges& changes)
{
    // The timer stops first, so the change made below stays the last one, and every phone should
    // then hold it.
    changes.stop();
    clients.expect(changes.nextMarker());
    changes.next();
    const bool current = clients.waitForAll(std::chrono::seconds(10), turnEventLoop).has_value();
    const QString state = current ? QStringLiteral("all %1 have the last change").arg(clients.count())
                                  : QStringLiteral("NOT all %1 have the last change (%2 streams closed)")
                                        .arg(clients.count())
                                        .arg(clients.closedCount());
    // The reading thread's CPU time is printed with no decimals.
    return QStringLiteral("  phones: %1; %2 events, %3 KiB received, their reading thread %4 ms CPU\n")
        .arg(state)
        .arg(clients.framesReceived())
        .arg(clients.bytesReceived() / 1024)
        .arg(clients.readerCpuMs(), 0, 'f', 0);
}

void turnEventLoop()
{
    QCoreApplication::processEvents();
}
