/*
 * Keeps a race protocol's rows with undo and redo. Every change first calls changing(), which
 * pushes a numbered snapshot of all rows onto the undo list and clears the redo list. Most changes
 * then call rank(), which stable-sorts the rows by difference and then total, writes the places,
 * and with one run refreshes the differences. recordRun fills a runner's second run or adds a row,
 * and remembers the ranked row under the new snapshot's serial for stoppedRunRow. Heading sorts
 * only reorder the rows and take no snapshot.
 */
#include "protocolmodel.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <utility>

using namespace ProtocolColumn;

namespace {

// Where a difference or total cell sorts: an empty cell first, then the numbers by value, then "-",
// then a fall.
std::pair<int, std::int64_t> orderOf(const QString& text, bool isTotal)
{
    // An empty cell gets category 0 and so sorts before every number.
    if (text.isEmpty())
        return {0, 0};
    if (text == MissingText)
        return {2, 0};
    if (text.compare(FallenText, Qt::CaseInsensitive) == 0)
        return {3, 0};
    // Numbers compare by parsed value: a total is read as a race time, a difference as seconds.
    return {1, isTotal ? ParseRaceTime(text) : ParseSeconds(text)};
}

QString difference(std::int64_t total, std::int64_t handicap)
{
    // Only the distance from the handicap counts, so a total 5 under it and one 5 over it give the
    // same difference.
    return FormatSeconds(std::abs(total - handicap));
}

// Text order with A–Z taken as a–z, code unit by code unit; a text before every longer one it begins.
int textOrder(const QString& a, const QString& b)
{
    const auto lowered = [](QChar c) {
        // Only ASCII A–Z is lowered; umlauts and other letters compare by their raw code unit.
        return c >= u'A' && c <= u'Z' ? c.unicode() + (u'a' - u'A') : c.unicode();
    };
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) {
        if (lowered(a[i]) != lowered(b[i]))
            return lowered(a[i]) < lowered(b[i]) ? -1 : 1;
    }
    // With the shared part equal, the shorter text comes first, so "Mai" sorts before "Maier".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Places, seconds and times as the grid sorts them: the shorter text first, "-" and "AUS" after every
// value, texts of one length in text order.
int measureOrder(const QString& a, const QString& b)
{
    const auto weight = [](const QString& text) {
        // Weight 20 puts "-" and "AUS" after any text shorter than 20 code units; shorter texts
        // first makes "9." sort before "10.".
        return text == MissingText || text.compare(FallenText, Qt::CaseInsensitive) == 0 ? 20 : text.size();
    };
    if (weight(a) != weight(b))
        return weight(a) < weight(b) ? -1 : 1;
    return textOrder(a, b);
}

bool isTextColumn(int column)
{
    return column == Nr || column == Laeufer || column == Ort;
}

bool isEmptyRow(const ProtocolModel::Row& row)
{
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
}

} // namespace

QStringList ProtocolModel::headings() const
{
    QStringList headings = m_headings;
    // The copy is changed, so m_headings keeps the name set by nameColumns.
    headings[Lauf1] = m_runCount == 1 ? QStringLiteral("Lauf") : QStringLiteral("Lauf1");
    return headings;
}

void ProtocolModel::nameColumns(const QStringList& headings)
{
    // The list's entry i names column i + 1. Entries past Vorgabezeit, or past the list's end, are
    // ignored.
    for (int column = Nr; column <= Vorgabezeit && column - 1 < headings.size(); ++column) {
        if (!headings[column - 1].isEmpty())
            m_headings[column] = headings[column - 1];
    }
}

int ProtocolModel::recordRun(const RunnerEntry& runner, RaceTime run)
{
    changing();
    int row = -1;
    // Only two-run races look up an existing row, and the first row with the start number wins. An
    // empty start number always makes a new row.
    if (m_runCount == 2 && !runner.startNumber.isEmpty()) {
        for (int at = 0; at < m_rows.size() && row < 0; ++at) {
            if (m_rows[at][Nr] == runner.startNumber)
                row = at;
        }
    }
    if (row >= 0) {
        Row& cells = m_rows[row];
        cells[Lauf2] = FormatRaceTime(run);
        cells[Vorgabezeit] = NormaliseHandicap(cells[Vorgabezeit]);
        // A fallen runner stays out: his total and difference stay "AUS".
        if (cells[Lauf1] != FallenText && cells[Zeit] != FallenText) {
            // The total is the first run plus this second run.
            const RaceTime total = ParseRaceTime(cells[Lauf1]) + run;
            cells[Zeit] = FormatRaceTime(total);
            cells[Differenz] = difference(total, ParseSeconds(cells[Vorgabezeit]));
        }
    } else {
        const QString handicap = NormaliseHandicap(runner.handicap);
        const bool oneRun = m_runCount != 2;
        // The place here is a placeholder that rank() overwrites. With two runs, Lauf2, Zeit and
        // Differenz stay "-" until the second run.
        const Row cells{QString::number(m_rows.size() + 1) + u'.',
                        runner.startNumber,
                        runner.name,
                        runner.club,
                        handicap,
                        FormatRaceTime(run),
                        MissingText,
                        oneRun ? FormatRaceTime(run) : MissingText,
                        oneRun ? difference(run, ParseSeconds(handicap)) : MissingText};
        // The rows always hold at least one row, so last() is valid. The lone empty placeholder
        // row is taken over rather than kept beside the new row.
        if (isEmptyRow(m_rows.last())) {
            m_rows.last() = cells;
        } else {
            m_rows.append(cells);
        }
        row = static_cast<int>(m_rows.size()) - 1;
    }
    // rank() maps every old index to its new one, so this is the runner's row after sorting.
    row = rank()[row];
    // The serial is the one changing() just gave this change's snapshot.
    m_stoppedRun = StoppedRun{m_lastSerial, m_rows[row]};
    return row;
}

int ProtocolModel::stoppedRunRow() const
{
    // The row counts only while the snapshot taken by recordRun is on top of the undo list. A
    // later change or an undo hides it, and a redo brings it back.
    if (!m_stoppedRun || m_undo.isEmpty() || m_undo.last().serial != m_stoppedRun->serial)
        return -1;
    // Found by content: it is -1 once the row's cells differ, and the first identical row if there
    // are several.
    return static_cast<int>(m_rows.indexOf(m_stoppedRun->cells));
}

void ProtocolModel::markFallen(int row)
{
    changing();
    Row& cells = m_rows[row];
    cells[Lauf1] = FallenText;
    if (m_runCount == 2)
        cells[Lauf2] = FallenText;
    cells[Zeit] = FallenText;
    cells[Differenz] = FallenText;
    rank();
}

void ProtocolModel::deleteRow(int row)
{
    changing();
    // The last row is emptied, not removed, so the rows never become empty.
    if (m_rows.size() == 1)
        m_rows[0] = Row{};
    else
        m_rows.removeAt(row);
    rank();
}

bool ProtocolModel::editCell(int row, int column, const QString& text)
{
    // Identical text takes no snapshot. A handicap is compared again after normalising, in
    // correctHandicap.
    if (m_rows[row][column] == text)
        return false;
    if (column == Vorgabezeit)
        return correctHandicap(row, NormaliseHandicap(text));
    changing();
    // Other columns are stored as typed, without re-ranking.
    m_rows[row][column] = text;
    return true;
}

bool ProtocolModel::correctHandicap(int row, const QString& handicap)
{
    if (m_rows[row][Vorgabezeit] == handicap)
        return false;
    changing();
    Row& cells = m_rows[row];
    cells[Vorgabezeit] = handicap;
    // The difference is recomputed only when the total is a real time, not empty, "-" or "AUS".
    if (!cells[Zeit].isEmpty() && cells[Zeit] != MissingText && cells[Zeit] != FallenText)
        cells[Differenz] = difference(ParseRaceTime(cells[Zeit]), ParseSeconds(handicap));
    rank();
    return true;
}

void ProtocolModel::clear()
{
    changing();
    // No ranking: a single empty row needs none.
    m_rows = Rows{Row{}};
}

bool ProtocolModel::undo()
{
    if (!step(m_undo, m_redo, m_rows))
        return false;
    rank();
    return true;
}

bool ProtocolModel::redo()
{
    if (!step(m_redo, m_undo, m_rows))
        return false;
    rank();
    return true;
}

void ProtocolModel::takeRows(Rows rows)
{
    // An empty list becomes one placeholder row. No snapshot is taken here.
    m_rows = rows.isEmpty() ? Rows{Row{}} : std::move(rows);
    rank();
}

void ProtocolModel::openRows(Rows rows)
{
    // The snapshot is taken first, so opening a file can be undone.
    changing();
    takeRows(std::move(rows));
}

void ProtocolModel::newProgram()
{
    // m_lastSerial is kept, so serials stay unique across programs. The rows and the run count
    // stay as they are.
    m_undo.clear();
    m_redo.clear();
    m_stoppedRun.reset();
    m_sortColumn = -1;
    m_sortedAscending = true;
    m_headings = ProtocolTable::defaultHeader();
}

bool ProtocolModel::step(QList<Step>& from, QList<Step>& to, Rows& rows)
{
    if (from.isEmpty())
        return false;
    Step taken = from.takeLast();
    // The current rows go to the other list under the taken step's serial, so a redo restores the
    // serial that stoppedRunRow checks.
    to.append({std::exchange(rows, std::move(taken.rows)), taken.serial});
    return true;
}

void ProtocolModel::changing()
{
    // Pre-increment makes the first serial 1.
    m_undo.append({m_rows, ++m_lastSerial});
    m_redo.clear();
}

void ProtocolModel::sortByHeading(int column, bool descending)
{
    // A second click on the same column flips to descending. After rank() the difference is marked
    // ascending, so a click on it sorts descending.
    const bool ascending = !descending && !(m_sortColumn == column && m_sortedAscending);
    m_sortColumn = column;
    m_sortedAscending = ascending;
    sortRows([column, ascending](const Row& a, const Row& b) {
        int order =
            isTextColumn(column) ? textOrder(a[column], b[column]) : measureOrder(a[column], b[column]);
        // Ties are broken by the total, except when sorting by the total itself.
        if (order == 0 && column != Zeit)
            order = measureOrder(a[Zeit], b[Zeit]);
        return ascending ? order < 0 : order > 0;
    });
}

template <typename Less> QList<int> ProtocolModel::sortRows(Less less)
{
    QList<int> oldAt(m_rows.size());
    std::iota(oldAt.begin(), oldAt.end(), 0);
    // Indices are sorted instead of rows so that the permutation can be returned. The stable sort
    // keeps the order of equal rows.
    std::stable_sort(oldAt.begin(), oldAt.end(), [&](int a, int b) { return less(m_rows[a], m_rows[b]); });
    Rows sorted;
    QList<int> newIndexOf(m_rows.size());
    for (int at = 0; at < oldAt.size(); ++at) {
        sorted.append(m_rows[oldAt[at]]);
        // For example, oldAt {2, 0, 1} gives newIndexOf {1, 2, 0}.
        newIndexOf[oldAt[at]] = at;
    }
    m_rows = std::move(sorted);
    return newIndexOf;
}

QList<int> ProtocolModel::rank()
{
    // The ranking is a sort by the difference too: a click on its heading then sorts descending.
    m_sortColumn = Differenz;
    m_sortedAscending = true;
    const QList<int> newIndexOf = sortRows([](const Row& a, const Row& b) {
        // Compared by category, then value: the difference first, the total on a tie.
        return std::pair(orderOf(a[Differenz], false), orderOf(a[Zeit], true)) <
               std::pair(orderOf(b[Differenz], false), orderOf(b[Zeit], true));
    });

    // Equal differences share the first one's place; "-" shares none; a fall has no place.
    if (!m_rows[0][Differenz].isEmpty()) {
        QString previous;
        int shared = 1;
        for (int row = 0; row < m_rows.size(); ++row) {
            const QString& cell = m_rows[row][Differenz];
            if (cell == FallenText) {
                // A fallen row leaves previous and shared as they are, so the next equal
                // difference still shares the earlier place.
                m_rows[row][Platz] = MissingText;
                continue;
            }
            // Differences 3, 3, 5 give places 1., 1., 3.; each "-" row gets its own row number.
            if (cell != previous || cell == MissingText) {
                previous = cell;
                shared = row + 1;
            }
            m_rows[row][Platz] = QString::number(shared) + u'.';
        }
    }
    if (m_runCount != 2) {
        // The refresh runs after sorting and placing, so the new differences take effect only in
        // the next ranking. Fallen rows keep "AUS".
        for (int row = 1; row < m_rows.size(); ++row) {
            if (m_rows[row][Zeit] != FallenText)
                m_rows[row][Differenz] =
                    difference(ParseRaceTime(m_rows[row][Zeit]), ParseSeconds(m_rows[row][Vorgabezeit]));
        }
    }
    return newIndexOf;
}
