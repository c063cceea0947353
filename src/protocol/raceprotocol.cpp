/*
 * Applies the race's rules to the ProtocolTable it owns. Each change that can move rows ends in
 * rank(), which sorts by difference, then writes places and the best time inside one cell batch
 * and emits ranked(); clear() emits ranked() without ranking. Because sorting moves rows, methods
 * that hand back a row translate it with rank()[row], the old index's new position. m_runCount
 * picks the layout: 2 means two runs summed into Zeit, and any other value means one run.
 */
#include "raceprotocol.h"

#include "placerule.h"

#include <cstdlib>
#include <utility>

using namespace ProtocolColumn;

namespace {

// In 64 bits: a handicap may lie anywhere in the range of RaceTime.
QString differenceText(RaceTime total, RaceTime handicap)
{
    // Example: a total of 65,430 ms against a handicap of 60,000 ms writes 5,43 seconds with a
    // comma separator; the difference carries no sign.
    return FormatSeconds(std::abs(std::int64_t{total} - handicap));
}

} // namespace

RaceProtocol::RaceProtocol(QObject* parent)
    : QObject(parent)
{
}

void RaceProtocol::setRunCount(int runs)
{
    m_runCount = runs;
    m_table.setHeaderText(Lauf1, runs <= 1 ? QStringLiteral("Lauf") : QStringLiteral("Lauf1"));
}

RaceProtocol::Recorded RaceProtocol::RecordRun(const RunnerEntry& entry, RaceTime runTime)
{
    Recorded result;
    // A runner is found again by start number only in a two-run race and only when the entry has a
    // number; otherwise every run opens a new row.
    const int existing =
        (!entry.startNumber.isEmpty() && m_runCount == 2) ? m_table.findRow(Nr, entry.startNumber) : -1;
    int row = 0;
    if (existing >= 0) {
        const QString& earlier = m_table.cell(existing, Lauf2);
        // A blank or "-" second run parses to 0, so only a real earlier time is reported as
        // replaced.
        if (ParseRaceTime(earlier) > 0)
            result.replacedRun = earlier;
        row = recordSecondRun(existing, runTime);
    } else {
        result.enteredHandicap = NormaliseHandicap(entry.handicap);
        row = recordNewRow(entry, *result.enteredHandicap, runTime);
    }
    m_table.setChanged();
    // Turns the row's index from before the sort into the runner's row after it.
    result.row = rank()[row];
    return result;
}

int RaceProtocol::recordSecondRun(int row, RaceTime runTime)
{
    m_table.setCell(row, Lauf2, FormatRaceTime(runTime));
    // The stored handicap is normalised and written back before the difference is computed from
    // it.
    const QString handicap = NormaliseHandicap(m_table.cell(row, Vorgabezeit));
    m_table.setCell(row, Vorgabezeit, handicap);
    // A runner who fell stays out of the ranking whatever he runs afterwards.
    if (m_table.cell(row, Lauf1) == FallenText || m_table.cell(row, Zeit) == FallenText)
        return row;
    // Lauf1 is read afresh, so recording a second run again replaces the earlier one in the sum.
    const RaceTime total = ParseRaceTime(m_table.cell(row, Lauf1)) + runTime;
    m_table.setCell(row, Zeit, FormatRaceTime(total));
    m_table.setCell(row, Differenz, differenceText(total, ParseSeconds(handicap)));
    return row;
}

int RaceProtocol::recordNewRow(const RunnerEntry& entry, const QString& handicap, RaceTime runTime)
{
    const RaceTime handicapTime = ParseSeconds(handicap);
    const QString run = FormatRaceTime(runTime);
    // A row for any run count other than 2 gets Zeit equal to the run and its difference at once.
    // A two-run row waits with "-" in Lauf2, Zeit and Differenz.
    const bool oneRun = m_runCount != 2;
    // The grid's row count, header included, serves as a provisional place.
    const QString provisionalPlace = PlaceRule::placeText(m_table.rowCount() + 1);
    return m_table.addRow({provisionalPlace, entry.startNumber, entry.name, entry.club,
                           FormatSeconds(handicapTime), run, MissingText, oneRun ? run : MissingText,
                           oneRun ? differenceText(runTime, handicapTime) : MissingText});
}

void RaceProtocol::RankProtocol()
{
    rank();
}

QList<int> RaceProtocol::rank()
{
    // Ascending by difference; within sortRows() ties fall back to Zeit.
    const QList<int> newIndexOf = m_table.sortRows(Differenz, Qt::AscendingOrder);
    // The batch spans places and rebuilt differences, so the view gets one cell change after the
    // sort's layout change.
    m_table.beginCellBatch();
    givePlaces();
    findBestTime();
    m_table.endCellBatch();
    Q_EMIT ranked();
    return newIndexOf;
}

void RaceProtocol::givePlaces()
{
    // PlaceRule decides from the top row's difference whether places are given at all; if not, the
    // place column is left as it is.
    if (!PlaceRule::applies(m_table.cell(0, Differenz)))
        return;
    PlaceRule places;
    int sharedPlace = -1; // tied rows share one text
    QString sharedText;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const int place = places.nextPlace(m_table.cell(row, Differenz));
        // A row that already shows its place is skipped, so only places that moved are written.
        if (PlaceRule::isTextOf(m_table.cell(row, Platz), place))
            continue;
        // Tied rows get the same place from nextPlace(); the text is made once per place and
        // reused for each of them.
        if (place != std::exchange(sharedPlace, place))
            sharedText = PlaceRule::textOf(place);
        m_table.setCell(row, Platz, sharedText);
    }
}

void RaceProtocol::findBestTime()
{
    m_bestTime = NoRaceTime;
    m_bestName.clear();
    // Row 0's total is offered first, before either branch.
    offerBestTime(m_table.cell(0, Zeit), 0);
    if (m_runCount != 2) {
        // Row 1 keeps its difference text, so an empty first row stays wholly empty.
        for (int row = 1; row < m_table.rowCount(); ++row) {
            if (m_table.cell(row, Zeit) == FallenText)
                continue;
            const RaceTime total = ParseRaceTime(m_table.cell(row, Zeit));
            // With one run, the difference is rebuilt from Zeit and the handicap for every row
            // from 1 on; fallen rows are skipped and keep "AUS".
            m_table.setCell(row, Differenz,
                            differenceText(total, ParseSeconds(m_table.cell(row, Vorgabezeit))));
            offerBestTime(m_table.cell(row, Zeit), row);
        }
        return;
    }
    // With two runs the best time is the fastest single run.
    for (int row = 0; row < m_table.rowCount(); ++row) {
        if (m_table.cell(row, Zeit) == FallenText)
            continue;
        offerBestTime(m_table.cell(row, Lauf1), row);
        offerBestTime(m_table.cell(row, Lauf2), row);
    }
}

void RaceProtocol::offerBestTime(const QString& timeText, int row)
{
    const RaceTime time = ParseRaceTime(timeText);
    // Unreadable texts parse to 0 and are ignored; the strict comparison lets the first offer keep
    // a tied best time.
    if (time > 0 && time < m_bestTime) {
        m_bestTime = time;
        m_bestName = m_table.cell(row, Laeufer);
    }
}

void RaceProtocol::markFallen(int row)
{
    if (row < 0 || row >= m_table.rowCount())
        return;
    // Lauf2 is marked only in a two-run race.
    m_table.setCell(row, Lauf1, FallenText);
    if (m_runCount == 2)
        m_table.setCell(row, Lauf2, FallenText);
    m_table.setCell(row, Zeit, FallenText);
    m_table.setCell(row, Differenz, FallenText);
    // setCell() leaves the changed flag alone, so it is set here.
    m_table.setChanged();
    RankProtocol();
}

int RaceProtocol::correctHandicap(int row, const QString& handicap)
{
    // editCell() marks the protocol changed and announces the cell; the old handicap it returns is
    // not kept.
    m_table.editCell(row, Vorgabezeit, handicap);
    // A row with a total gets its difference anew; "-", "AUS" and an empty row keep theirs.
    const QString& total = m_table.cell(row, Zeit);
    if (!total.isEmpty() && total != MissingText && total != FallenText)
        m_table.setCell(row, Differenz, differenceText(ParseRaceTime(total), ParseSeconds(handicap)));
    return rank()[row];
}

void RaceProtocol::deleteRow(int row)
{
    if (row < 0 || row >= m_table.rowCount())
        return;
    m_table.deleteRow(row);
    RankProtocol();
}

void RaceProtocol::clear()
{
    // ProtocolTable::clear() also marks the protocol unchanged.
    m_table.clear();
    m_bestTime = NoRaceTime;
    m_bestName.clear();
    // ranked() lets listeners read the forgotten best time without sorting the empty table.
    Q_EMIT ranked();
}
