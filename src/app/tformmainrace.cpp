// The main window's race commands and what it shows of the race's signals: the clock's state, a
// recorded run, a changed protocol.
#include "protocol/protocolgrid.h"
#include "runsafedialogs.h"
#include "startlist/startnumberbox.h"
#include "tformmain.h"
#include "timing/clockpanel.h"
#include "timing/commandbutton.h"
#include "timingarea.h"

#include <QLineEdit>

void TFormMain::bTimerClick()
{
    m_timing->cbStartN->takeTypedNumber();
    if (m_session.timer())
        RefreshDisplays();
}

void TFormMain::mStartClick(std::optional<std::uint32_t> tick)
{
    m_timing->cbStartN->takeTypedNumber();
    m_session.start(tick);
}

void TFormMain::mStopClick(std::optional<std::uint32_t> tick)
{
    m_timing->cbStartN->takeTypedNumber();
    m_session.stop(tick);
}

void TFormMain::mResetClick()
{
    if (!m_session.reset())
        return;
    m_timing->eName->setFocus();
    focusReadyCommand();
}

void TFormMain::onClockChanged(ClockState state)
{
    const RaceClock& clock = m_session.clock();
    m_timing->bTimer->setVisible(clock.countdownLength() > 0);
    updateCommandStates();
    switch (state) {
    case ClockState::Countdown:
        m_runSafeDialogs->clearNotice();
        m_timing->bSTART->setFocus();
        break;
    case ClockState::Running:
        m_runSafeDialogs->clearNotice();
        if (clock.countdownLength() > 0) // TIMER is shown
            ApplyCountdownColour();
        m_timing->bSTOP->setFocus();
        break;
    case ClockState::Ready:
    case ClockState::Stopped:
        if (state == ClockState::Ready || clock.CountdownArmed())
            ApplyCountdownColour();
        else
            ShowTime(0, clock.restingTime());
        ShowTime(1, m_session.protocol().BestTime());
        if (state == ClockState::Ready)
            UpdateProtocolCommands();
        // After the command that stopped the clock has done its work.
        QMetaObject::invokeMethod(
            this, [this] { m_runSafeDialogs->showHeldBack(); }, Qt::QueuedConnection);
        break;
    }
}

void TFormMain::onRowRecorded(int row)
{
    // The row just written is the stopped runner's, also where start numbers are empty or repeated.
    onProtocolChanged(row);
    m_timing->bRESET->setFocus();
}

void TFormMain::onProtocolChanged(int selectRow)
{
    FormResize();
    if (selectRow >= 0)
        m_grid->selectRow(selectRow);
    UpdateProtocolCommands();
    updateCommandStates();
    ShowTime(1, m_session.protocol().BestTime());
}
