/*
 * Keeps undo and redo lists of ProtocolStep, each with a serial. A new step holds the whole rows
 * before a change; before the history is used again, catchUp settles the top step of each list
 * against the table as it is, or rebases them when ranking changed what the last undo or redo
 * returned. Heading sorts reach sorted() through the table's reordered signal.
 */
#include "protocolhistory.h"

ProtocolHistory::Snapshot ProtocolHistory::of(const ProtocolTable& table, int currentRow)
{
    return {table.rows(), currentRow};
}

ProtocolHistory::ProtocolHistory(const ProtocolTable& table, QObject* parent)
    : QObject(parent)
    , m_table(table)
{
    connect(&table, &ProtocolTable::reordered, this, &ProtocolHistory::sorted);
}

std::uint64_t ProtocolHistory::changing(int currentRow)
{
    record(m_table.rows(), currentRow);
    return m_lastSerial;
}

std::uint64_t ProtocolHistory::cellEdited(int row, int column, const QString& before, int currentRow)
{
    Rows rows = m_table.rows();
    // The old text put back into a copy gives the table before the edit; row and column must lie
    // inside the table.
    rows[row][column] = before;
    record(std::move(rows), currentRow);
    return m_lastSerial;
}

std::optional<std::uint64_t> ProtocolHistory::lastChange() const
{
    if (m_undo.isEmpty())
        return std::nullopt;
    return m_undo.last().serial();
}

std::optional<ProtocolHistory::Snapshot> ProtocolHistory::undo(int currentRow)
{
    return takeStep(m_undo, m_redo, currentRow);
}

std::optional<ProtocolHistory::Snapshot> ProtocolHistory::redo(int currentRow)
{
    return takeStep(m_redo, m_undo, currentRow);
}

void ProtocolHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_restored.reset();
}

qsizetype ProtocolHistory::keptRows() const
{
    qsizetype rows = 0;
    for (const QList<ProtocolStep>* steps : {&m_undo, &m_redo}) {
        for (const ProtocolStep& step : *steps)
            rows += step.keptRows();
    }
    return rows;
}

void ProtocolHistory::record(Rows before, int currentRow)
{
    // The step now on top settles against these rows before a new one goes above it.
    catchUp(before);
    m_redo.clear();
    // Serials start at 1 and only grow.
    m_undo.append(ProtocolStep(++m_lastSerial, std::move(before), currentRow));
}

// Takes the step on top of from; the table as it is now goes on to, under the step's serial.
std::optional<ProtocolHistory::Snapshot> ProtocolHistory::takeStep(QList<ProtocolStep>& from,
                                                                   QList<ProtocolStep>& to, int currentRow)
{
    if (from.isEmpty())
        return std::nullopt;
    const Rows current = m_table.rows();
    catchUp(current);
    const ProtocolStep step = from.takeLast();
    Snapshot restored{step.target(current), step.currentRow()};
    // The step moved across keeps the taken step's serial, so a redo gives back the same change
    // number.
    to.append(ProtocolStep(step.serial(), current, currentRow));
    // Lets the next catchUp see whether ranking changed the returned rows.
    m_restored = restored.rows;
    return restored;
}

void ProtocolHistory::catchUp(const Rows& current)
{
    // True when no undo or redo is pending or the table still holds what it returned; then
    // settling is enough.
    const bool asRestored = !m_restored || *m_restored == current;
    for (ProtocolStep* step : tops()) {
        if (asRestored)
            step->settle(current);
        else
            step->rebase(*m_restored, current);
    }
    m_restored.reset();
}

void ProtocolHistory::sorted(const QList<int>& newIndexOf)
{
    Rows unsorted;
    unsorted.reserve(newIndexOf.size());
    // newIndexOf[i] is where the sort moved row i, so this rebuilds the table before the sort;
    // value() gives an empty row for an index out of range.
    for (int index : newIndexOf)
        unsorted.append(m_table.rows().value(index));
    catchUp(unsorted);
    for (ProtocolStep* step : tops())
        step->reordered(newIndexOf);
}

// Only the last step of each list is settled, rebased or reordered.
QList<ProtocolStep*> ProtocolHistory::tops()
{
    QList<ProtocolStep*> result;
    for (QList<ProtocolStep>* steps : {&m_undo, &m_redo}) {
        if (!steps->isEmpty())
            result.append(&steps->last());
    }
    return result;
}
