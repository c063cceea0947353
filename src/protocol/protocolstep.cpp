/*
 * A step holds the whole rows it leads back to, or after settling a RowDiff against the table,
 * plus the index map of heading sorts made since.
 */
#include "protocolstep.h"

ProtocolStep::ProtocolStep(std::uint64_t serial, Rows target, int currentRow)
    : m_serial(serial)
    , m_currentRow(currentRow)
    , m_whole(std::move(target))
{
}

ProtocolStep::Rows ProtocolStep::target(const Rows& current) const
{
    if (m_whole)
        return *m_whole;
    if (m_sortedIndexOf.isEmpty())
        return m_diff->applyTo(current);
    Rows unsorted;
    unsorted.reserve(m_sortedIndexOf.size());
    for (int index : m_sortedIndexOf)
        unsorted.append(current.value(index));
    return m_diff->applyTo(unsorted);
}

qsizetype ProtocolStep::keptRows() const
{
    return m_whole ? m_whole->size() : m_diff->keptRows();
}

void ProtocolStep::settle(const Rows& current)
{
    if (m_settled)
        return;
    m_settled = true;
    m_diff = RowDiff::between(current, *m_whole);
    // Where no diff can be made, the whole rows stay.
    if (m_diff)
        m_whole.reset();
}

void ProtocolStep::rebase(const Rows& expected, const Rows& current)
{
    m_whole = target(expected);
    m_diff.reset();
    m_sortedIndexOf.clear();
    m_settled = false;
    settle(current);
}

void ProtocolStep::reordered(const QList<int>& newIndexOf)
{
    // Whole rows don't depend on the table's order.
    if (m_whole)
        return;
    if (m_sortedIndexOf.isEmpty()) {
        m_sortedIndexOf = newIndexOf;
        return;
    }
    for (int& index : m_sortedIndexOf)
        index = newIndexOf.value(index);
}
