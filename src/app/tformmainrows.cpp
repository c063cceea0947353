// The main window's commands on the protocol's rows: a runner fallen, a row deleted, a row copied back
// into the entry fields.
#include "protocol/protocolgrid.h"
#include "startlist/startnumberbox.h"
#include "tformmain.h"
#include "timingarea.h"

#include <QLineEdit>

using namespace ProtocolColumn;

void TFormMain::bEliminerenClick()
{
    markFallen(stoppedRunRow());
}

void TFormMain::LauferElimineren1Click()
{
    markFallen(m_grid->currentRow());
}

int TFormMain::stoppedRunRow() const
{
    if (!m_stoppedRun || m_history.lastChange() != m_stoppedRun->change)
        return -1;
    // A heading click may have moved the row since.
    return m_protocol.table().findRow(m_stoppedRun->cells);
}

void TFormMain::markFallen(int row)
{
    if (row < 0)
        return;
    tapeRow(QStringLiteral("GESTUERZT"), row);
    protocolChanging();
    m_protocol.markFallen(row);
    // A running clock is left alone.
    if (m_clock.isRunning())
        return;
    m_clock.armCountdown();
    ApplyCountdownColour();
    ShowTime(0, 0);
}

void TFormMain::Zeileentfernen1Click()
{
    if (m_grid->currentRow() < 0)
        return;
    tapeRow(QStringLiteral("ZEILE-ENTFERNT"), m_grid->currentRow());
    protocolChanging();
    m_protocol.deleteRow(m_grid->currentRow());
}

void TFormMain::SortGrid1DblClick()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    const ProtocolTable& table = m_protocol.table();
    m_timing->cbStartN->setStartNumber(table.cell(row, Nr));
    m_timing->eName->setText(table.cell(row, Laeufer));
    m_timing->eVerein->setText(table.cell(row, Ort));
    m_timing->eZeit->setText(table.cell(row, Vorgabezeit));
}
