#pragma once

#include "protocol/protocoltable.h"
#include "protocol/runnerentry.h"

#include <QList>
#include <QString>

class RaceSession;

// What the live page shows of the race at one moment, taken on the race's thread at the cost of a few
// reference counts (the protocol's rows are shared, not copied), so that the page can be written on
// another thread while the race goes on.
struct LiveRace
{
    QString title;
    qint64 now = 0;           // the wall clock, ms since the epoch
    QString clockState;       // "bereit", "Countdown", "läuft" or "gestoppt"
    qint64 runningSince = 0;  // while running: the wall clock at the run's start
    qint64 countdownEnds = 0; // while counting down: the wall clock at its end
    QString stoppedTime;      // when stopped: the run's time
    RunnerEntry runner;
    QString bestTime;
    int runCount = 1;
    QList<int> columns;   // the protocol's visible columns
    QStringList headings; // their headings
    QList<ProtocolTable::Row> rows;
    int lastFinisher = -1; // the row of the runner just stopped, while his run is the last change

    // title: the event's title line; nowEpochMs: the wall clock now, from which the phones count a
    // running time.
    static LiveRace of(const RaceSession& session, const QString& title, qint64 nowEpochMs);
};
