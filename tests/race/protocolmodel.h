#pragma once

#include "protocol/protocoltable.h"
#include "protocol/racetime.h"
#include "protocol/runnerentry.h"

#include <QList>
#include <cstdint>
#include <optional>

// The protocol as the race's rules make it, kept apart from the program's own ranking: the rows are
// ordered by a stable sort on the difference, then the total, read as numbers (an empty cell before
// every number, "-" and then "AUS" after them); places follow from the differences; with one run the
// differences below the first row are worked out again from the total and the handicap. Every change
// keeps the whole protocol before it, for undo and redo.
class ProtocolModel
{
public:
    using Row = ProtocolTable::Row;
    using Rows = QList<Row>;

    const Rows& rows() const { return m_rows; }
    int runCount() const { return m_runCount; }
    void setRunCount(int runs) { m_runCount = runs; }
    // The column headings: those of columns 1 to 4 as a start list names them, column 5's for the run
    // count.
    QStringList headings() const;
    // A start list's headings for columns 1 to 4; an empty one leaves its column's as it is.
    void nameColumns(const QStringList& headings);

    // A finished run: a new row, or the second run of the runner's row. Returns his row after ranking.
    int recordRun(const RunnerEntry& runner, RaceTime run);
    // The row of the run recorded last while it is the last change; else -1.
    int stoppedRunRow() const;
    void markFallen(int row);
    void deleteRow(int row);
    // False when the cell holds the text already (a handicap also in its normal form): that is no
    // change. A handicap is put in its normal form, the row's difference follows it, then the ranking.
    bool editCell(int row, int column, const QString& text);
    void clear();
    // A click on a column's heading: ascending by it, descending when ascending by it already or
    // asked for; no change of the protocol's contents.
    void sortByHeading(int column, bool descending);
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    bool undo();
    bool redo();
    // Rows read from a file, ranked.
    void takeRows(Rows rows);
    // A protocol file opened: its rows, ranked, as one change.
    void openRows(Rows rows);
    // A new program: no history, no heading sorted by, the headings a new protocol has.
    void newProgram();

private:
    bool correctHandicap(int row, const QString& handicap);
    struct Step
    {
        Rows rows;
        std::uint64_t serial;
    };
    struct StoppedRun
    {
        std::uint64_t serial;
        Row cells;
    };

    void changing();
    static bool step(QList<Step>& from, QList<Step>& to, Rows& rows);
    // Sorts, gives places and refreshes the differences; returns each old row's new index.
    QList<int> rank();
    // A stable sort by the column, equal cells by the total; returns each old row's new index.
    template <typename Less> QList<int> sortRows(Less less);

    Rows m_rows{Row{}};
    int m_runCount = 2;
    QList<Step> m_undo;
    QList<Step> m_redo;
    std::uint64_t m_lastSerial = 0;
    std::optional<StoppedRun> m_stoppedRun;
    QStringList m_headings = ProtocolTable::defaultHeader();
    int m_sortColumn = -1;
    bool m_sortedAscending = true;
};
