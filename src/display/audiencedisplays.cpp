/*
 * Builds the mode menu and the four audience windows, and routes refreshes, clock updates,
 * placement and mode changes to them. The menu's four checkable actions sit in one action group.
 * Each action calls mModus1Click with its number, which stores the mode in the shared state, hides
 * every window and brings the chosen one forward.
 */
#include "audiencedisplays.h"

#include "tformmonitor1.h"
#include "tformmonitor2.h"
#include "tformmonitor3.h"
#include "tformmonitor4.h"

#include <QActionGroup>
#include <QMenu>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int ModeCount = 4;
// What the menu names a mode; the fourth is the live page's code.
QString modeName(int mode)
{
    return mode == 4 ? QStringLiteral("Modus 4: Live-Seite") : QStringLiteral("Modus %1").arg(mode);
}

} // namespace

AudienceDisplays::AudienceDisplays(const DisplayState& initial, std::function<bool()> countdownArmed,
                                   std::function<void()> applyCountdownColour, QObject* parent)
    : QObject(parent)
    , m_state(initial)
    , m_menu(std::make_unique<QMenu>())
    , m_modes(new QActionGroup(this))
{
    m_menu->setObjectName(QStringLiteral("PopupMenu2"));
    for (int mode = 1; mode <= ModeCount; ++mode) {
        QAction* item = m_menu->addAction(modeName(mode));
        item->setObjectName(QStringLiteral("mModus%1").arg(mode));
        // Qt::Key_0 + mode yields the keys 1 to 4.
        item->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + mode)));
        item->setCheckable(true);
        // Only the state's starting mode starts checked.
        item->setChecked(mode == m_state.mode);
        m_modes->addAction(item);
        connect(item, &QAction::triggered, this, [this, mode] { mModus1Click(mode); });
    }
    // The windows are made after the menu; window 2 alone receives the countdown callbacks.
    m_window1 = std::make_unique<TFormMonitor1>(m_state);
    m_window2 =
        std::make_unique<TFormMonitor2>(m_state, std::move(countdownArmed), std::move(applyCountdownColour));
    m_window3 = std::make_unique<TFormMonitor3>(m_state);
    m_window4 = std::make_unique<TFormMonitor4>(m_state);
}

AudienceDisplays::~AudienceDisplays() = default;

QList<QAction*> AudienceDisplays::modeActions() const
{
    return m_modes->actions();
}

void AudienceDisplays::shareShortcuts(const QList<QAction*>& actions)
{
    for (DisplayWindow* window : windows())
        window->addActions(actions);
}

std::array<DisplayWindow*, 4> AudienceDisplays::windows() const
{
    return {m_window1.get(), m_window2.get(), m_window3.get(), m_window4.get()};
}

void AudienceDisplays::RefreshDisplays(const DisplayTexts& texts)
{
    m_window1->refresh(texts.window1);
    if (m_window2)
        m_window2->refresh(texts.window2);
    if (m_window3)
        m_window3->refresh(texts.window3);
    if (m_window4)
        m_window4->refresh(texts.window3.title);
}

void AudienceDisplays::mModus1Click(int mode)
{
    // mode must be 1 to 4, since it indexes both the actions and the windows. Checking the action
    // here keeps the menu in step when this is called other than through the menu.
    m_modes->actions()[mode - 1]->setChecked(true);
    m_state.mode = mode;
    hideAll();
    // Showing window 2 places it first (its show event).
    QWidget* chosen = windows()[static_cast<std::size_t>(mode - 1)];
    chosen->show();
    chosen->raise();
    chosen->activateWindow();
}

void AudienceDisplays::PlaceDisplays()
{
    m_window1->PlaceDisplay();
    m_window2->PlaceDisplay();
    m_window3->PlaceDisplay();
    m_window4->PlaceDisplay();
    // Any other monitor ends here, once each window has placed itself.
    if (m_state.monitor != 0)
        return;
    for (DisplayWindow* window : windows())
        window->coverDisplayMonitor();
    // Window 3 does not follow its size on its own; its table is fitted to the monitor here.
    m_window3->LayoutDisplay();
}

void AudienceDisplays::hideAll()
{
    for (DisplayWindow* window : windows())
        window->hide();
}

void AudienceDisplays::showUpper(const DigitRowState& state, const QColor& lit)
{
    if (m_window2)
        m_window2->showUpper(state, lit);
}

void AudienceDisplays::setTimeCurrent(const QString& text)
{
    m_window1->setTimeCurrent(text);
}

void AudienceDisplays::showLiveAddress(const QString& address)
{
    m_window2->showLiveAddress(address);
    m_window4->showLiveAddress(address);
}

int AudienceDisplays::frameInterval() const
{
    const QScreen* monitor = m_window2->screen();
    // With no screen or no reported rate, 60 Hz is assumed.
    const qreal rate = monitor && monitor->refreshRate() > 0 ? monitor->refreshRate() : 60;
    // Example: 60 Hz gives round(16.67) = 17 ms; 144 Hz gives 7, which is raised to 10.
    return std::max(10, qRound(1000 / rate));
}
