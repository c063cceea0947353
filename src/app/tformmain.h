#pragma once

#include "programenvironment.h"
#include "protocol/protocolhistory.h"
#include "protocol/raceprotocol.h"
#include "racecommands.h"
#include "settings/racesettings.h"
#include "settings/settingsstore.h"
#include "timing/barrierports.h"
#include "timing/countdownsound.h"
#include "timing/lightbarriers.h"
#include "timing/raceclock.h"
#include "ui/operatordialogs.h"

#include <QMainWindow>
#include <QScopeGuard>
#include <QTimer>
#include <functional>
#include <memory>

class AudienceDisplays;
struct CfgSettings;
struct TapeLine;
class TimingTape;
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
class TickSource;

// The operator's window: it shows the race clock and the protocol and forwards commands to them.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormMain(const ProgramEnvironment& environment, QWidget* parent = nullptr);
    ~TFormMain() override;

    RaceClock& raceClock() { return m_clock; }
    RaceProtocol& protocol() { return m_protocol; }
    LightBarriers& lightBarriers() { return m_barriers; }
    BarrierPorts& barrierPorts() { return m_barrierPorts; }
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
    AudienceDisplays& displays() { return *m_displays; }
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
    void connectStartList();
    void onClockStateChanged(ClockState state);
    void updateCommandStates();
    void showUpperRow(RaceTime shownTime);
    void createDisplays();
    void focusReadyCommand();
    RunnerEntry currentEntry() const;
    void FillSettings();
    void ApplySettings();
    void applyCountdownLength(int seconds);
    // The timing tape (tformmaintape.cpp).
    void connectTape(const QString& bootIdFile);
    void tape(const TapeLine& line);
    void tape(const QList<TapeLine>& lines);
    void tapeClock(ClockState state);
    void tapeRow(const QString& event, int row);
    void tapeSettings(const CfgSettings& chosen);
    // A run the last program left running (a crash) is offered to go on, on the same boot only.
    void offerResume();
    QStringList runnerFields() const;
    // Undo and redo of the protocol's changes (tformmainundo.cpp).
    void connectUndo();
    // The protocol is about to change: it goes on the undo list as it is now. Returns the change's serial.
    std::uint64_t protocolChanging();
    // The row of the runner just stopped, while his recorded run is the last change; else -1.
    int stoppedRunRow() const;
    void markFallen(int row);
    void undoClick(bool redo);
    // Who gives the clock command in hand, for its tape line: "Taste" or a barrier's port, until the
    // guard ends; the countdown's own start has none.
    [[nodiscard]] QScopeGuard<std::function<void()>> commandBy(std::optional<std::uint32_t> barrierTick,
                                                               int tag);

    ProgramFiles m_files;
    SettingsStore m_settingsStore;
    RaceSettings m_settings;
    std::unique_ptr<OperatorDialogs> m_ownDialogs;
    // The dialogs of the window, with messages held back while a run is on.
    std::unique_ptr<RunSafeDialogs> m_runSafeDialogs;
    OperatorDialogs* m_dialogs;
    RaceProtocol m_protocol;
    const TickSource& m_ticks;
    RaceClock m_clock;
    LightBarriers m_barriers;
    BarrierPorts m_barrierPorts;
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
    std::unique_ptr<AudienceDisplays> m_displays;
    QTimer m_timerDate;
    bool m_shutDown = false;
    std::unique_ptr<TimingTape> m_tape;
    bool m_tapeFailureShown = false;
    QString m_commandSource;
    bool m_byBarrier = false;
    QString m_bootId;
    ProtocolHistory m_history{m_protocol.table()};
    // The run STOPP recorded last: its change on the undo list and its row's cells.
    struct StoppedRun
    {
        std::uint64_t change;
        ProtocolTable::Row cells;
    };
    std::optional<StoppedRun> m_stoppedRun;
};
