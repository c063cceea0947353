#pragma once

#include "live/livetable.h"

#include <QByteArray>
#include <optional>

// What a phone that shows one table needs to show the next, as JSON: the new order as runs of the
// rows it has ("reihenfolge": [[first, count], …], -1 for rows that follow in "zeilen"), the rows it
// lacks, and the places as runs ("plaetze": [[text, count], …], a number counting up, any other text
// repeated) when they changed. A ranking rewrites the places of every row below a new one; the runs
// keep that to a few bytes.
class LiveTableChange
{
public:
    // The change as a JSON object; empty when the rows are the same; none when the headings differ
    // (the phone then takes the whole table).
    static std::optional<QByteArray> between(const LiveTable& before, const LiveTable& after);

private:
    // For each row of after, its row in before or -1; each row of before is taken once.
    static QList<int> match(const LiveTable& before, const LiveTable& after);
    static bool placesChanged(const LiveTable& before, const LiveTable& after, const QList<int>& order);
    static void appendOrder(QByteArray& json, const QList<int>& order);
    static void appendPlaces(QByteArray& json, const LiveTable& after);
};
