#pragma once

#include <QList>
#include <QStringList>

struct LiveRace;

// The protocol as the phones get it: the visible columns' headings and the rows with a text in one of
// them, every cell as every output of the program takes it (control characters blanked).
struct LiveTable
{
    struct Row
    {
        QStringList cells;
        bool fallen = false;

        bool operator==(const Row&) const = default;
    };

    QStringList headings;
    QList<Row> rows;
    // Where the place stands among the visible columns, or -1.
    int placeColumn = -1;

    static LiveTable of(const LiveRace& race);
};
