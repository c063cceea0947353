// The main window's undo and redo: every change of the protocol can be taken back and done again,
// back to the protocol the program started with, while no run is on.
#include "protocol/protocolgrid.h"
#include "storage/protocolfilecommands.h"
#include "storage/timingtape.h"
#include "tformmain.h"

#include <QAction>

void TFormMain::connectUndo()
{
    QAction* undo =
        addCommand(QStringLiteral("mUndo"), QStringLiteral("Rückgängig"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = addCommand(QStringLiteral("mRedo"), QStringLiteral("Wiederholen"), QKeySequence());
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(undo, &QAction::triggered, this, [this] { undoClick(false); });
    connect(redo, &QAction::triggered, this, [this] { undoClick(true); });

    // An edited cell is in the table already: the protocol before it had the old text there.
    connect(&m_protocol.table(), &ProtocolTable::cellEdited, this,
            [this](int row, int column, const QString& before, const QString&) {
                m_history.cellEdited(row, column, before, m_grid->currentRow());
                updateCommandStates();
            });
    connect(m_fileCommands, &ProtocolFileCommands::aboutToClear, this, &TFormMain::protocolChanging);
    connect(m_fileCommands, &ProtocolFileCommands::protocolRead, this, &TFormMain::protocolChanging);
}

std::uint64_t TFormMain::protocolChanging()
{
    const std::uint64_t change = m_history.changing(m_grid->currentRow());
    updateCommandStates();
    return change;
}

void TFormMain::undoClick(bool redo)
{
    if (m_clock.isRunning())
        return;
    const int current = m_grid->currentRow();
    std::optional<ProtocolHistory::Snapshot> restored =
        redo ? m_history.redo(current) : m_history.undo(current);
    if (!restored)
        return;
    tape({redo ? QStringLiteral("WIEDERHOLT") : QStringLiteral("RUECKGAENGIG"),
          QStringLiteral("Taste"),
          m_ticks.now(),
          {QString::number(restored->rows.size())}});
    m_protocol.table().setRows(std::move(restored->rows));
    m_protocol.RankProtocol();
    FormResize();
    m_grid->selectRow(restored->currentRow);
    m_fileCommands->saveBackup();
    UpdateProtocolCommands();
    updateCommandStates();
}
