// The main window's side of the settings dialog: filling it with the settings in force and applying
// the choices after "OK", in a fixed order.
#include "display/audiencedisplays.h"
#include "storage/protocolfilecommands.h"
#include "tcfgdialog.h"
#include "tformmain.h"
#include "timing/commandbutton.h"
#include "timingarea.h"

void TFormMain::bCFGClick()
{
    if (!m_clock.canConfigure())
        return;
    FillSettings();
    if (m_cfg->ask())
        ApplySettings();
}

void TFormMain::FillSettings()
{
    CfgSettings current;
    current.ports = PortChoice{m_barriers.portNumber(LightBarriers::StartBarrier),
                               m_barriers.portNumber(LightBarriers::StopBarrier)};
    current.alg = m_barriers.alg();
    current.countdownLength = m_clock.countdownLength();
    current.runCount = m_protocol.runCount();
    current.displayMonitor = m_settings.monitor;
    m_cfg->FillSettings(current);
}

void TFormMain::ApplySettings()
{
    const CfgSettings chosen = m_cfg->chosen();
    tapeSettings(chosen);
    // Also heads column 5 "Lauf1" or "Lauf"; the columns follow at the next layout.
    m_protocol.setRunCount(chosen.runCount);
    m_settings.monitor = chosen.displayMonitor;
    m_displays->PlaceDisplays();
    applyCountdownLength(chosen.countdownLength);
    // Without a chosen entry the ports, their numbers and the contacts stay as they are.
    if (chosen.ports)
        m_barrierPorts.applyChoice(*chosen.ports, chosen.alg, m_cfg->portChoiceChanged());
    // Asked also while the protocol's own "Neu" is disabled.
    if (m_cfg->runCountChanged())
        m_fileCommands->sbCLSClick();
    focusReadyCommand();
}

void TFormMain::applyCountdownLength(int seconds)
{
    m_clock.setCountdownLength(seconds);
    m_timing->bTimer->setVisible(m_clock.countdownLength() > 0);
    updateCommandStates();
    // A run a barrier started meanwhile goes on undisturbed; RESET arms the new length.
    if (m_clock.state() != ClockState::Ready)
        return;
    m_clock.armCountdown();
    ApplyCountdownColour();
    ShowTime(1, m_protocol.BestTime());
}
