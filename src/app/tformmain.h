#pragma once

#include "operatordialogs.h"
#include "programfiles.h"
#include "protocol/raceprotocol.h"
#include "racecommands.h"
#include "racesettings.h"
#include "settingsstore.h"
#include "timing/countdownsound.h"
#include "timing/raceclock.h"

#include <QMainWindow>
#include <QTimer>
#include <memory>

class HeaderStrip;
class ProtocolFileCommands;
class ProtocolGrid;
class ProtocolStrip;
class TimingArea;
class TickSource;

// The operator's window: it shows the race clock and the protocol and forwards commands to them.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    // Without dialogs of its own the window asks through the real ones.
    TFormMain(const TickSource& ticks, ProgramFiles files, OperatorDialogs* dialogs = nullptr,
              QWidget* parent = nullptr);
    ~TFormMain() override;

    RaceClock& raceClock() { return m_clock; }
    RaceProtocol& protocol() { return m_protocol; }
    CountdownSound& countdownSound() { return m_sound; }
    const RaceSettings& settings() const { return m_settings; }

    void bTimerClick();
    void mStartClick();
    void mStopClick();
    void mResetClick();
    void bEliminerenClick();
    void Zeileentfernen1Click();
    void SortGrid1DblClick();
    void UpdateProtocolCommands();
    // Shows a time on the upper (which = 0) or the lower, best-time row (which = 1).
    void ShowTime(int which, RaceTime time);
    void ApplyCountdownColour();
    void FormResize();
    void TimerDateTimer();
    void bHelpClick();
    void bInfoClick();
    void ImageDEClick();
    // May the window close? Asks "Beenden?" while the clock runs or the protocol has changed.
    bool FormCloseQuery();
    // After an accepted close: the backup, then the settings.
    void FormDestroy();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addCommand(const QString& name, const QString& text, const QKeySequence& shortcut);
    void buildWindow();
    void FormCreate();
    void applySettings();
    RaceSettings currentSettings() const;
    void connectCommands();
    void onClockStateChanged(ClockState state);
    void updateCommandStates();
    void showUpperRow(RaceTime shownTime);
    void focusReadyCommand();
    RunnerEntry currentEntry() const;

    ProgramFiles m_files;
    SettingsStore m_settingsStore;
    RaceSettings m_settings;
    std::unique_ptr<OperatorDialogs> m_ownDialogs;
    OperatorDialogs* m_dialogs;
    RaceProtocol m_protocol;
    RaceClock m_clock;
    CountdownSound m_sound;
    RaceCommands m_commands{};
    QAction* m_deleteRow = nullptr;
    QAction* m_markFallen = nullptr;
    HeaderStrip* m_header = nullptr;
    TimingArea* m_timing = nullptr;
    ProtocolStrip* m_strip = nullptr;
    ProtocolGrid* m_grid = nullptr;
    ProtocolFileCommands* m_fileCommands = nullptr;
    QTimer m_timerDate;
    bool m_shutDown = false;
};
