#pragma once

#include "protocoltable.h"

#include <QList>
#include <optional>

// The protocol as it was before each change of the operator's, for undo, and as it was before each
// undo, for redo.
class ProtocolHistory
{
public:
    struct Snapshot
    {
        QList<ProtocolTable::Row> rows;
        int currentRow = -1;
        bool operator==(const Snapshot&) const = default;
    };

    static Snapshot of(const ProtocolTable& table, int currentRow);

    // A change is about to be made to the protocol as it is now; what was undone can't be redone
    // after it.
    void changing(Snapshot before);
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    // The protocol before the last change; current is kept for redo.
    std::optional<Snapshot> undo(Snapshot current);
    // The protocol before the last undo; current is kept for undo.
    std::optional<Snapshot> redo(Snapshot current);
    void clear();

private:
    QList<Snapshot> m_undo;
    QList<Snapshot> m_redo;
};
