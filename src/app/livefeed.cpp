/*
 * Keeps the live web page in step with the race session. The session's four change signals call
 * publish(), which queues at most one take() per turn of the event loop. take() hands a LiveRace
 * of the session to the LivePageWriter, whose callback publishes each result as a LiveSnapshot
 * into m_publication, which the LiveServer serves from. apply() makes or drops the server and the
 * writer together, so a writer exists only while a server does, and it reports start failures
 * through failure() and failed().
 */
#include "livefeed.h"

#include "live/liveaddress.h"
#include "live/livepagefiles.h"
#include "live/livepagewriter.h"
#include "live/liverace.h"
#include "live/liveserver.h"
#include "platform/openfilelimit.h"
#include "race/racesession.h"

#include <QDateTime>

namespace {

// Every built-in page file becomes a route from its path to its bytes and content type.
LiveServer::Routes pageFiles()
{
    LiveServer::Routes routes;
    for (const LivePageFile& file : LivePageFile::all())
        routes.insert(file.path, {file.bytes, file.contentType});
    return routes;
}

} // namespace

LiveFeed::LiveFeed(RaceSession& session, std::function<QString()> titleLine, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_titleLine(std::move(titleLine))
{
    connect(&session, &RaceSession::clockChanged, this, &LiveFeed::publish);
    connect(&session, &RaceSession::rowRecorded, this, &LiveFeed::publish);
    connect(&session, &RaceSession::protocolChanged, this, &LiveFeed::publish);
    connect(&session, &RaceSession::runnerChanged, this, &LiveFeed::publish);
}

LiveFeed::~LiveFeed() = default;

void LiveFeed::apply(bool on, int port, Report report)
{
    // A running server is dropped when the page goes off or moves to another port; when it is on
    // and keeps its port, the early return below leaves everything as it is.
    if (m_server && (!on || m_server->port() != port)) {
        m_server.reset();
        m_writer.reset();
        m_addresses.setFollowing(false);
        Q_EMIT servingChanged();
    }
    // Going off clears any failure text, so nothing tells of a port that is no longer wanted.
    if (!on)
        setFailure({});
    if (!on || m_server)
        return;
    // The crowd gets what the program's own descriptors leave.
    auto server = std::make_unique<LiveServer>(m_publication, pageFiles(),
                                               LiveServerLimits::fitting(OpenFileLimit::soft()));
    QString error;
    if (!server->start(static_cast<quint16>(port), &error)) {
        setFailure(error);
        // m_refusedPort is kept when the page goes off, so the same refused port is told only
        // once; Report::Always tells it again.
        if (m_refusedPort != port || report == Report::Always)
            Q_EMIT failed(QStringLiteral("Die Live-Seite läuft nicht: %1").arg(error));
        m_refusedPort = port;
        return;
    }
    m_refusedPort = -1;
    // Cleared without its own signal, because servingChanged is emitted below anyway.
    m_failure.clear();
    m_server = std::move(server);
    m_addresses.setFollowing(true);
    m_writer = std::make_unique<LivePageWriter>([this](LiveResults results) {
        m_publication.publish(LiveSnapshot::of(std::move(results.page), std::move(results.json),
                                               std::move(results.change), results.version));
    });
    // The first snapshot is taken now, not at the next race change.
    publish();
    Q_EMIT servingChanged();
}

bool LiveFeed::isServing() const
{
    return m_server && m_server->isRunning();
}

QString LiveFeed::address() const
{
    return isServing() ? LiveAddress::url(m_addresses.host(), m_server->port()) : QString();
}

void LiveFeed::setFailure(const QString& failure)
{
    if (failure == m_failure)
        return;
    m_failure = failure;
    Q_EMIT servingChanged();
}

void LiveFeed::publish()
{
    // Off, nothing is taken.
    if (!m_server || m_takeQueued)
        return;
    // Every signal that comes before the queued take() runs finds the flag set, so all of them
    // together make one snapshot.
    m_takeQueued = true;
    QMetaObject::invokeMethod(this, &LiveFeed::take, Qt::QueuedConnection);
}

void LiveFeed::take()
{
    m_takeQueued = false;
    // The writer is gone if the server stopped after the take was queued; then nothing is written.
    if (m_writer)
        m_writer->write(LiveRace::of(m_session, m_titleLine(), QDateTime::currentMSecsSinceEpoch()));
}
