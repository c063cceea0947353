#include "protocolhistory.h"

ProtocolHistory::Snapshot ProtocolHistory::of(const ProtocolTable& table, int currentRow)
{
    return {table.rows(), currentRow};
}

void ProtocolHistory::changing(Snapshot before)
{
    m_undo.append(std::move(before));
    m_redo.clear();
}

std::optional<ProtocolHistory::Snapshot> ProtocolHistory::undo(Snapshot current)
{
    if (m_undo.isEmpty())
        return std::nullopt;
    m_redo.append(std::move(current));
    return m_undo.takeLast();
}

std::optional<ProtocolHistory::Snapshot> ProtocolHistory::redo(Snapshot current)
{
    if (m_redo.isEmpty())
        return std::nullopt;
    m_undo.append(std::move(current));
    return m_redo.takeLast();
}

void ProtocolHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}
