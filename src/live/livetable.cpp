/*
 * Turns a race into what the phones show: only the visible columns, with control characters
 * blanked. Rows empty in all of those columns are skipped, and a row is marked when its time reads
 * as fallen.
 */
#include "livetable.h"

#include "live/liverace.h"
#include "protocol/celltext.h"
#include "protocol/protocolcolumn.h"
#include "protocol/racetime.h"

#include <algorithm>

namespace {

bool hasText(const LiveRace& race, const ProtocolTable::Row& row)
{
    return std::any_of(race.columns.begin(), race.columns.end(),
                       [&](int column) { return !row[column].isEmpty(); });
}

} // namespace

LiveTable LiveTable::of(const LiveRace& race)
{
    LiveTable table;
    for (const QString& heading : race.headings)
        table.headings.append(BlankControlCharacters(heading));
    // Cells are kept only for the visible columns, so the place is located by its position among
    // them; it is -1 when the place column is hidden.
    table.placeColumn = static_cast<int>(race.columns.indexOf(ProtocolColumn::Platz));
    table.rows.reserve(race.rows.size());
    for (const ProtocolTable::Row& row : race.rows) {
        if (!hasText(race, row))
            continue;
        Row shown;
        shown.cells.reserve(race.columns.size());
        for (const int column : race.columns)
            shown.cells.append(BlankControlCharacters(row[column]));
        // Fallen is read from the time column even when that column is not visible.
        shown.fallen = row[ProtocolColumn::Zeit] == FallenText;
        table.rows.append(std::move(shown));
    }
    return table;
}
