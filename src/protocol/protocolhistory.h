#pragma once

#include "protocolstep.h"
#include "protocoltable.h"

#include <QList>
#include <QObject>
#include <cstdint>
#include <optional>

// The protocol's changes, to take them back (undo) and do them again (redo). A step keeps only what its
// change changed (the newest keeps the protocol before it whole until the history is next used), so the
// history grows with the changes, not with the protocol's size. Every change of
// the table's rows is announced by changing() or cellEdited(), or is a heading sort the table reports;
// what undo() and redo() return goes into the table (which may then be ranked) before anything else.
class ProtocolHistory : public QObject
{
    Q_OBJECT

public:
    using Rows = ProtocolStep::Rows;

    struct Snapshot
    {
        Rows rows;
        int currentRow = -1;
        bool operator==(const Snapshot&) const = default;
    };

    static Snapshot of(const ProtocolTable& table, int currentRow);

    explicit ProtocolHistory(const ProtocolTable& table, QObject* parent = nullptr);

    // A change is about to be made to the table as it is now, with currentRow current; what was undone
    // can't be redone after it. Returns the change's serial number, never given before.
    std::uint64_t changing(int currentRow);
    // The operator changed a cell's text, which the table holds already.
    std::uint64_t cellEdited(int row, int column, const QString& before, int currentRow);
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    // The serial of the change the next undo takes back.
    std::optional<std::uint64_t> lastChange() const;
    // The protocol before the last change; the table as it is now, with currentRow, is kept for redo.
    std::optional<Snapshot> undo(int currentRow);
    // The protocol the last undo took back, its change's serial the last change again; the table as it
    // is now is kept for undo.
    std::optional<Snapshot> redo(int currentRow);
    void clear();
    // Rows the steps keep whole, for measuring.
    qsizetype keptRows() const;

private:
    void record(Rows before, int currentRow);
    std::optional<Snapshot> takeStep(QList<ProtocolStep>& from, QList<ProtocolStep>& to, int currentRow);
    // The table is now as current: the steps on top settle against it, or, where the rows the last undo
    // or redo returned were changed by the ranking, are made again for current.
    void catchUp(const Rows& current);
    void sorted(const QList<int>& newIndexOf);
    QList<ProtocolStep*> tops();

    const ProtocolTable& m_table;
    QList<ProtocolStep> m_undo;
    QList<ProtocolStep> m_redo;
    // The rows the last undo or redo returned, which the step under it was made for.
    std::optional<Rows> m_restored;
    std::uint64_t m_lastSerial = 0;
};
