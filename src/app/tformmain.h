#pragma once

#include "protocol/raceprotocol.h"
#include "racecommands.h"
#include "timing/countdownsound.h"
#include "timing/raceclock.h"

#include <QMainWindow>
#include <QTimer>

class HeaderStrip;
class ProtocolGrid;
class ProtocolStrip;
class TimingArea;
class TickSource;

// The operator's window: it shows the race clock and the protocol and forwards commands to them.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormMain(const TickSource& ticks, QWidget* parent = nullptr);
    ~TFormMain() override;

    RaceClock& raceClock() { return m_clock; }
    RaceProtocol& protocol() { return m_protocol; }
    CountdownSound& countdownSound() { return m_sound; }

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QAction* addCommand(const QString& name, const QString& text, const QKeySequence& shortcut);
    void buildWindow();
    void connectCommands();
    void onClockStateChanged(ClockState state);
    void updateCommandStates();
    void showUpperRow(RaceTime shownTime);
    void focusReadyCommand();
    RunnerEntry currentEntry() const;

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
    QTimer m_timerDate;
};
