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
    if (text.isEmpty())
        return {0, 0};
    if (text == MissingText)
        return {2, 0};
    if (text.compare(FallenText, Qt::CaseInsensitive) == 0)
        return {3, 0};
    return {1, isTotal ? ParseRaceTime(text) : ParseSeconds(text)};
}

QString difference(std::int64_t total, std::int64_t handicap)
{
    return FormatSeconds(std::abs(total - handicap));
}

bool isEmptyRow(const ProtocolModel::Row& row)
{
    return std::all_of(row.begin(), row.end(), [](const QString& cell) { return cell.isEmpty(); });
}

} // namespace

QString ProtocolModel::runHeading() const
{
    return m_runCount == 1 ? QStringLiteral("Lauf") : QStringLiteral("Lauf1");
}

int ProtocolModel::recordRun(const RunnerEntry& runner, RaceTime run)
{
    changing();
    int row = -1;
    if (m_runCount == 2 && !runner.startNumber.isEmpty()) {
        for (int at = 0; at < m_rows.size() && row < 0; ++at) {
            if (m_rows[at][Nr] == runner.startNumber)
                row = at;
        }
    }
    if (row >= 0) {
        Row& cells = m_rows[row];
        cells[Lauf2] = FormatRaceTime(run);
        const RaceTime total = ParseRaceTime(cells[Lauf1]) + run;
        cells[Zeit] = FormatRaceTime(total);
        cells[Vorgabezeit] = NormaliseHandicap(cells[Vorgabezeit]);
        cells[Differenz] = difference(total, ParseSeconds(cells[Vorgabezeit]));
    } else {
        const QString handicap = NormaliseHandicap(runner.handicap);
        const bool oneRun = m_runCount != 2;
        const Row cells{QString::number(m_rows.size() + 1) + u'.',
                        runner.startNumber,
                        runner.name,
                        runner.club,
                        handicap,
                        FormatRaceTime(run),
                        MissingText,
                        oneRun ? FormatRaceTime(run) : MissingText,
                        oneRun ? difference(run, ParseSeconds(handicap)) : MissingText};
        if (isEmptyRow(m_rows.last())) {
            m_rows.last() = cells;
        } else {
            m_rows.append(cells);
        }
        row = static_cast<int>(m_rows.size()) - 1;
    }
    row = rank()[row];
    m_stoppedRun = StoppedRun{m_lastSerial, m_rows[row]};
    return row;
}

int ProtocolModel::stoppedRunRow() const
{
    if (!m_stoppedRun || m_undo.isEmpty() || m_undo.last().serial != m_stoppedRun->serial)
        return -1;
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
    if (m_rows.size() == 1)
        m_rows[0] = Row{};
    else
        m_rows.removeAt(row);
    rank();
}

bool ProtocolModel::editCell(int row, int column, const QString& text)
{
    if (m_rows[row][column] == text)
        return false;
    changing();
    m_rows[row][column] = text;
    return true;
}

void ProtocolModel::clear()
{
    changing();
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
    m_rows = rows.isEmpty() ? Rows{Row{}} : std::move(rows);
    rank();
}

void ProtocolModel::forgetHistory()
{
    m_undo.clear();
    m_redo.clear();
    m_stoppedRun.reset();
}

bool ProtocolModel::step(QList<Step>& from, QList<Step>& to, Rows& rows)
{
    if (from.isEmpty())
        return false;
    Step taken = from.takeLast();
    to.append({std::exchange(rows, std::move(taken.rows)), taken.serial});
    return true;
}

void ProtocolModel::changing()
{
    m_undo.append({m_rows, ++m_lastSerial});
    m_redo.clear();
}

QList<int> ProtocolModel::rank()
{
    QList<int> oldAt(m_rows.size());
    std::iota(oldAt.begin(), oldAt.end(), 0);
    std::stable_sort(oldAt.begin(), oldAt.end(), [this](int a, int b) {
        const auto keyOf = [this](int row) {
            return std::pair(orderOf(m_rows[row][Differenz], false), orderOf(m_rows[row][Zeit], true));
        };
        return keyOf(a) < keyOf(b);
    });
    Rows sorted;
    QList<int> newIndexOf(m_rows.size());
    for (int at = 0; at < oldAt.size(); ++at) {
        sorted.append(m_rows[oldAt[at]]);
        newIndexOf[oldAt[at]] = at;
    }
    m_rows = std::move(sorted);

    // Equal differences share the first one's place; "-" shares none; a fall has no place.
    if (!m_rows[0][Differenz].isEmpty()) {
        QString previous;
        int shared = 1;
        for (int row = 0; row < m_rows.size(); ++row) {
            const QString& cell = m_rows[row][Differenz];
            if (cell == FallenText) {
                m_rows[row][Platz] = MissingText;
                continue;
            }
            if (cell != previous || cell == MissingText) {
                previous = cell;
                shared = row + 1;
            }
            m_rows[row][Platz] = QString::number(shared) + u'.';
        }
    }
    if (m_runCount != 2) {
        for (int row = 1; row < m_rows.size(); ++row) {
            if (m_rows[row][Zeit] != FallenText)
                m_rows[row][Differenz] =
                    difference(ParseRaceTime(m_rows[row][Zeit]), ParseSeconds(m_rows[row][Vorgabezeit]));
        }
    }
    return newIndexOf;
}
