#pragma once

#include "programenvironment.h"
#include "race/racesession.h"
#include "racecommands.h"
#include "settings/racesettings.h"
#include "settings/settingsstore.h"
#include "timing/countdownsound.h"
#include "ui/operatordialogs.h"

#include <QMainWindow>
#include <QTimer>
#include <memory>

class AudienceDisplays;
class AudienceFeed;
class LiveFeed;
class ExportCommands;
class HeaderStrip;
class ProtocolFileCommands;
class ProtocolGrid;
class ProtocolStrip;
class QLabel;
class RunSafeDialogs;
class TCfgDialog;
class StartListCommands;
class TimingArea;
class WindowFit;
class TickSource;

// The operator's window: it shows the race of the session and forwards the operator's commands to it.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormMain(const ProgramEnvironment& environment, QWidget* parent = nullptr);
    ~TFormMain() override;

    RaceSession& session() { return m_session; }
    RaceClock& raceClock() { return m_session.clock(); }
    RaceProtocol& protocol() { return m_session.protocol(); }
    LightBarriers& lightBarriers() { return m_session.barriers(); }
    BarrierPorts& barrierPorts() { return m_session.barrierPorts(); }
    CountdownSound& countdownSound() { return m_sound; }
    const RaceSettings& settings() const { return m_settings; }

    void bTimerClick();
    // The settings dialog, from its button or Alt+E; it opens only while the clock is at rest.
    void bCFGClick();
    // A light barrier passes the tick it saw the runner at.
    void mStartClick(std::optional<std::uint32_t> tick = {});
    void mStopClick(std::optional<std::uint32_t> tick = {});
    void mResetClick();
    // GESTÜRZT and F11: the runner just stopped is marked fallen, while his recorded run is the last
    // change of the protocol.
    void bEliminerenClick();
    // The context menu's "Läufer gestürzt": the current row is marked fallen.
    void LauferElimineren1Click();
    void Zeileentfernen1Click();
    void SortGrid1DblClick();
    void UpdateProtocolCommands();
    // Shows a time on the upper (which = 0) or the lower, best-time row (which = 1).
    void ShowTime(int which, RaceTime time);
    void ApplyCountdownColour();
    // Copies the title, the runner and the protocol's top rows to the audience windows.
    void RefreshDisplays();
    // Leaving the title, the name or the start number shows them to the audience.
    void eZeileExit() { RefreshDisplays(); }
    AudienceDisplays& displays();
    LiveFeed& live() { return *m_live; }
    void FormResize();
    void TimerDateTimer();
    void bHelpClick();
    void bInfoClick();
    void ImageDEClick();
    // May the window close? Asks "Beenden?" while the clock runs or the protocol has changed.
    bool FormCloseQuery();
    // After an accepted close: the backup, then the settings.
    void FormDestroy();
    // Ends as an accepted close does, without asking (a logout or shutdown: SIGTERM).
    void closeWithoutQuestion();
    // The program was asked to end while the window was built (its start-up questions): the caller
    // closes it without showing it.
    bool endRequested() const { return m_endRequested; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addCommand(const QString& name, const QString& text, const QKeySequence& shortcut);
    // Once: the backup and settings written, the audience windows hidden.
    void shutDown();
    void buildWindow();
    // Messages that arrive while a run is on wait for the clock to rest.
    void holdBackMessagesDuringRuns();
    void connectBarriers();
    void FormCreate();
    void applySettings();
    RaceSettings currentSettings() const;
    void connectCommands();
    void connectSession();
    void connectStartList();
    void onClockChanged(ClockState state);
    void onRowRecorded(int row);
    void onProtocolChanged(int selectRow);
    void showRunner();
    void updateCommandStates();
    void createDisplays();
    // The live page's code in the header and on audience window 2, while the page is on.
    void showLiveAddress();
    void focusReadyCommand();
    RunnerEntry currentEntry() const;
    void FillSettings();
    void ApplySettings();
    // A run the last program left running (a crash) is offered to go on, on the same boot only.
    void offerResume();

    ProgramFiles m_files;
    SettingsStore m_settingsStore;
    RaceSettings m_settings;
    std::unique_ptr<OperatorDialogs> m_ownDialogs;
    // The dialogs of the window, with messages held back while a run is on.
    std::unique_ptr<RunSafeDialogs> m_runSafeDialogs;
    OperatorDialogs* m_dialogs;
    RaceSession m_session;
    CountdownSound m_sound;
    RaceCommands m_commands{};
    QAction* m_deleteRow = nullptr;
    QAction* m_markFallen = nullptr;
    QAction* m_config = nullptr;
    HeaderStrip* m_header = nullptr;
    TimingArea* m_timing = nullptr;
    ProtocolStrip* m_strip = nullptr;
    QLabel* m_noticeLine = nullptr;
    ProtocolGrid* m_grid = nullptr;
    ProtocolFileCommands* m_fileCommands = nullptr;
    ExportCommands* m_exports = nullptr;
    TCfgDialog* m_cfg = nullptr;
    StartListCommands* m_startList = nullptr;
    std::unique_ptr<AudienceFeed> m_feed;
    LiveFeed* m_live = nullptr;
    WindowFit* m_fit = nullptr;
    QTimer m_timerDate;
    bool m_shutDown = false;
    bool m_endRequested = false;
    bool m_built = false;
};
