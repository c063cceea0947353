/*
 * Changes a race session by setting a new runner for each change. Changes come one at a time
 * through next(), or from a timer while the event loop turns.
 */
#include "racechanges.h"

#include "race/racesession.h"

RaceChanges::RaceChanges(RaceSession& session)
    : m_session(session)
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { next(); });
}

QString RaceChanges::name(int change) const
{
    return QStringLiteral("Gast %1").arg(change);
}

void RaceChanges::next()
{
    ++m_count;
    m_session.setRunner(
        {QString::number(m_count), name(m_count), QStringLiteral("Kirchberg"), QStringLiteral("45")});
}

QByteArray RaceChanges::nextMarker() const
{
    // Built from m_count + 1, so it names the runner next() will set; after three changes it is
    // "name":"Gast 4".
    return QByteArrayLiteral("\"name\":\"") + name(m_count + 1).toUtf8() + '"';
}

void RaceChanges::every(std::chrono::milliseconds interval)
{
    m_timer.start(interval);
}

void RaceChanges::stop()
{
    m_timer.stop();
}
