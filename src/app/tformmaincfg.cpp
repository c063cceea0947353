// The main window's side of the settings dialog: filling it with the settings in force and applying
// the choices after "OK", in a fixed order.
#include "display/audiencedisplays.h"
#include "livefeed.h"
#include "protocolfilecommands.h"
#include "tcfgdialog.h"
#include "tformmain.h"
#include "timing/commandbutton.h"
#include "timingarea.h"

void TFormMain::bCFGClick()
{
    if (!m_session.clock().canConfigure())
        return;
    FillSettings();
    // While the dialog is open its address follows the laptop's, also for a page not yet on.
    m_live->addresses().setFollowing(true);
    const bool accepted = m_cfg->ask();
    m_live->addresses().setFollowing(m_live->isServing());
    if (accepted)
        ApplySettings();
}

void TFormMain::FillSettings()
{
    const RaceSettings race = m_session.settingsNow(m_settings);
    CfgSettings current;
    current.ports = PortChoice{race.port1, race.port2};
    current.alg = race.alg;
    current.countdownLength = race.timer;
    current.runCount = race.lauf;
    current.displayMonitor = m_settings.monitor;
    current.liveOn = m_settings.liveOn;
    current.livePort = m_settings.livePort;
    m_cfg->FillSettings(current);
}

void TFormMain::ApplySettings()
{
    const CfgSettings chosen = m_cfg->chosen();
    m_settings.monitor = chosen.displayMonitor;
    m_settings.liveOn = chosen.liveOn;
    m_settings.livePort = chosen.livePort;
    // "OK" is the operator's attempt: a port that still fails is told again.
    m_live->apply(m_settings.liveOn, m_settings.livePort, LiveFeed::Report::Always);
    m_session.applySettings(chosen, m_cfg->portChoiceChanged());
    displays().PlaceDisplays();
    // Asked also while the protocol's own "Neu" is disabled.
    if (m_cfg->runCountChanged())
        m_fileCommands->sbCLSClick();
    focusReadyCommand();
}
