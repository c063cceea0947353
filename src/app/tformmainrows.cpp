// The main window's commands on the protocol's rows: a runner fallen, a row deleted, a row copied back
// into the entry fields.
#include "protocol/protocolgrid.h"
#include "tformmain.h"

void TFormMain::bEliminerenClick()
{
    m_session.markFallen(m_session.stoppedRunRow());
}

void TFormMain::LauferElimineren1Click()
{
    m_session.markFallen(m_grid->currentRow());
}

void TFormMain::Zeileentfernen1Click()
{
    m_session.deleteRow(m_grid->currentRow());
}

void TFormMain::SortGrid1DblClick()
{
    m_session.takeRunnerFromRow(m_grid->currentRow());
}
