#pragma once

#include <QByteArray>
#include <QString>

class RaceSession;
struct LiveRace;

// The race as the live page shows it to the phones, made once per change so requests only hand out
// bytes: the same data as JSON ("/ergebnisse.json") and as a page that works without a script.
struct LiveResults
{
    QByteArray json;
    QByteArray page;
    // The JSON as one server-sent event.
    QByteArray event;

    // title: the event's title line; nowEpochMs: the wall clock now, from which the phones count a
    // running time (their clocks count from the run's start as the laptop's clock gives it).
    static LiveResults of(const RaceSession& session, const QString& title, qint64 nowEpochMs);
    // The same from the race as taken; safe on any thread.
    static LiveResults of(const LiveRace& race);
};
