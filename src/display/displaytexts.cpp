/*
 * Turns the title, the runner, the best result and the protocol into the texts of the three
 * audience windows, cutting each field and cell to a screenful. It also formats window 1's running
 * time against the best time.
 */
#include "displaytexts.h"

#include "protocol/celltext.h"
#include "protocol/protocoltable.h"

using namespace ProtocolColumn;

DisplayTexts DisplayTexts::of(const QString& fullTitle, const QString& fullRunnerName,
                              const QString& fullBestName, RaceTime bestTime, const ProtocolTable& protocol)
{
    // A screenful at most of each text, however long the field or the cell.
    const QString title = ShownCellText(fullTitle);
    const QString runnerName = ShownCellText(fullRunnerName);
    const QString bestName = ShownCellText(fullBestName);
    DisplayTexts texts;
    // Without a best time its text stays empty, which hides window 1's box.
    const bool noBestTime = bestTime == NoRaceTime;
    const QString bestTimeText = noBestTime ? QString() : FormatRaceTime(bestTime);

    texts.window1.title = title;
    texts.window1.nameCurrent = u' ' + runnerName + u' ';
    // Window 1 treats a single-space name as none; window 2 instead needs both a name and a best
    // time.
    if (!bestName.isEmpty() && bestName != u" ")
        texts.window1.nameBest = QStringLiteral(" 1. ") + bestName + u' ';
    texts.window1.timeBest = bestTimeText;

    texts.window2.title = title;
    texts.window2.nameCurrent = runnerName;
    if (!bestName.isEmpty() && !noBestTime)
        texts.window2.best = QStringLiteral(" 1. ") + bestName + QStringLiteral(" | ") + bestTimeText;

    texts.window3.title = title;
    for (int row = 0; row < 10; ++row) {
        auto& cells = texts.window3.rows[static_cast<std::size_t>(row)];
        // Rows beyond the protocol, or without a place, stay empty.
        if (row >= protocol.rowCount() || protocol.cell(row, Platz).isEmpty())
            continue;
        // The place shown is the row's number; a fallen runner has none.
        cells[0] = protocol.cell(row, Lauf2) == FallenText ? MissingText : QString::number(row + 1) + u'.';
        cells[1] = ShownCellText(protocol.cell(row, Laeufer));
        cells[2] = ShownCellText(protocol.cell(row, Lauf1));
        cells[3] = ShownCellText(protocol.cell(row, Lauf2));
        cells[4] = ShownCellText(protocol.cell(row, Zeit));
    }
    return texts;
}

QString CurrentTimeText(RaceTime time, RaceTime bestTime)
{
    // The difference is taken in 64 bits; a time equal to or under the best is shown plainly.
    if (time > bestTime)
        return u'+' + FormatRaceTime(std::int64_t{time} - bestTime);
    return FormatRaceTime(time);
}
