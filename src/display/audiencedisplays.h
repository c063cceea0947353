#pragma once

#include "displaystate.h"
#include "displaytexts.h"
#include "timing/digitrowstate.h"

#include <QColor>
#include <QObject>
#include <array>
#include <functional>
#include <memory>

class DisplayWindow;
class QAction;
class QActionGroup;
class QMenu;
class TFormMonitor1;
class TFormMonitor2;
class TFormMonitor3;
class TFormMonitor4;

// The four audience windows, created once and kept; the mode commands choose the one on view.
class AudienceDisplays : public QObject
{
    Q_OBJECT

public:
    // The windows are created in the order 1 to 4 and each placed on the display monitor, which they
    // read from the state's monitor whenever they are placed.
    AudienceDisplays(const DisplayState& initial, std::function<bool()> countdownArmed,
                     std::function<void()> applyCountdownColour, QObject* parent = nullptr);
    ~AudienceDisplays() override;

    const DisplayState& state() const { return m_state; }
    // The mode menu: "Modus 1" to "Modus 4" with Alt+1 to Alt+4, one of them marked.
    QMenu* modeMenu() const { return m_menu.get(); }
    QList<QAction*> modeActions() const;
    // The main window's short-cuts act in the audience windows as well.
    void shareShortcuts(const QList<QAction*>& actions);

    void RefreshDisplays(const DisplayTexts& texts);
    // Shows window n (1 to 4) and hides the others.
    void mModus1Click(int mode);
    // After the settings: the windows placed on the display monitor; on the first monitor all of them
    // take its bounds, and a window on view stays on view.
    void PlaceDisplays();
    // The program ends: no window stays on view.
    void hideAll();
    // Written by the race clock: window 2's digits, and the running time on window 1.
    void showUpper(const DigitRowState& state, const QColor& lit);
    void setTimeCurrent(const QString& text);
    // The live page's address for its codes on windows 2 and 4; empty while the page is off.
    void showLiveAddress(const QString& address);
    // The ms between two frames of the monitor window 2 is placed on, at least the clock's 10 ms.
    int frameInterval() const;

    TFormMonitor1* window1() const { return m_window1.get(); }
    TFormMonitor2* window2() const { return m_window2.get(); }
    TFormMonitor3* window3() const { return m_window3.get(); }
    TFormMonitor4* window4() const { return m_window4.get(); }

private:
    std::array<DisplayWindow*, 4> windows() const;

    DisplayState m_state;
    std::unique_ptr<QMenu> m_menu;
    QActionGroup* m_modes = nullptr;
    std::unique_ptr<TFormMonitor1> m_window1;
    std::unique_ptr<TFormMonitor2> m_window2;
    std::unique_ptr<TFormMonitor3> m_window3;
    std::unique_ptr<TFormMonitor4> m_window4;
};
