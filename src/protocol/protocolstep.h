#pragma once

#include "rowdiff.h"

#include <cstdint>
#include <optional>

// One step of the undo or redo list: what turns the protocol's rows as they are when the step is taken
// into the rows it brings back (its target), with the target's current row and the serial of the change
// the step belongs to. A new step keeps its target whole until settle() compresses it against the rows
// it will be taken from.
class ProtocolStep
{
public:
    using Rows = RowDiff::Rows;

    ProtocolStep(std::uint64_t serial, Rows target, int currentRow);

    std::uint64_t serial() const { return m_serial; }
    int currentRow() const { return m_currentRow; }
    // The rows the step brings back, taken from current.
    Rows target(const Rows& current) const;
    // Rows kept whole, for measuring.
    qsizetype keptRows() const;

    // The step will be taken from current: a new step keeps from then on only how its target differs.
    void settle(const Rows& current);
    // The step will be taken from current instead of expected (the rows it was made for).
    void rebase(const Rows& expected, const Rows& current);
    // The rows the step will be taken from were sorted: old row i is now row newIndexOf[i].
    void reordered(const QList<int>& newIndexOf);

private:
    std::uint64_t m_serial;
    int m_currentRow;
    std::optional<Rows> m_whole;
    std::optional<RowDiff> m_diff;
    bool m_settled = false;
    // Where each row the diff was made for now stands; empty while unsorted.
    QList<int> m_sortedIndexOf;
};
