#pragma once

#include "live/livetable.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

class RaceSession;
struct LiveRace;

// The race as the live page shows it to the phones, made once per change so requests only hand out
// bytes: the same data as JSON ("/ergebnisse.json") and as a page that works without a script. Each
// has a version; a phone that has the one before needs only the change.
struct LiveResults
{
    // What the next version's change is reckoned from: the table and the fields beside it, each as
    // "key":value.
    struct Basis
    {
        LiveTable table;
        QByteArrayList fields;
    };

    QByteArray json;
    QByteArray page;
    // The change from the version before as one event ("aenderung"): the fields that changed and the
    // rows; empty when there is none to send (the first version, or new headings): the phone then takes
    // the whole.
    QByteArray change;
    Basis basis;
    quint64 version = 1;

    // previous: what the version before showed, if any.
    static LiveResults of(const LiveRace& race, quint64 version = 1, const Basis* previous = nullptr);
    // title: the event's title line; nowEpochMs: the wall clock now, from which the phones count a
    // running time (their clocks count from the run's start as the laptop's clock gives it).
    static LiveResults of(const RaceSession& session, const QString& title, qint64 nowEpochMs);
};
