/*
 * The constructor installs an event filter and sets the minimum at once, before any frame is
 * known. A Show event schedules keepOnScreen twice, immediately and after FramedAfter ms, and
 * connects it to screen changes. Each run of keepOnScreen refits the minimum, then resizes and
 * moves a window whose frame is off the available areas.
 */
#include "windowfit.h"

#include "windowplacement.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

WindowFit::WindowFit(QWidget* window, const QSize& designed, const QSize& least)
    : QObject(window)
    , m_window(window)
    , m_designed(designed)
    , m_least(least)
{
    window->installEventFilter(this);
    fitMinimum();
}

QMargins WindowFit::frame() const
{
    const QWindow* handle = m_window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void WindowFit::fitMinimum()
{
    const QSize room = m_window->screen()->availableGeometry().size().shrunkBy(frame());
    m_window->setMinimumSize(WindowPlacement::minimumFor(room, m_designed, m_least));
}

bool WindowFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        // The frame is known once the window system has put it around the shown window, which a
        // window manager may do a moment later.
        QTimer::singleShot(0, this, &WindowFit::keepOnScreen);
        QTimer::singleShot(FramedAfter, this, &WindowFit::keepOnScreen);
        // UniqueConnection stops each later Show from adding another connection.
        connect(m_window->windowHandle(), &QWindow::screenChanged, this, &WindowFit::keepOnScreen,
                Qt::UniqueConnection);
    }
    return QObject::eventFilter(watched, event);
}

void WindowFit::keepOnScreen()
{
    fitMinimum();
    // A maximised or full-screen window is left where the system put it; only its minimum is
    // refitted.
    if (m_window->isMaximized() || m_window->isFullScreen())
        return;
    const QRect shown = m_window->frameGeometry();
    if (WindowPlacement::liesOn(shown, WindowPlacement::availableAreas()))
        return;
    const QRect area = m_window->screen()->availableGeometry();
    const QMargins margins = frame();
    m_window->resize(
        m_window->size().boundedTo(area.size().shrunkBy(margins)).expandedTo(m_window->minimumSize()));
    // Into the area; where the window is larger still, its top-left corner shows.
    const QSize outer = m_window->frameGeometry().size();
    // Example on an area spanning x 0 to 1919, with an 800-wide frame left at 1500: min(1500,
    // 1120) then max(0, 1120) gives 1120. A 2000-wide frame gives max(0, -80), so 0.
    m_window->move(std::max(area.left(), std::min(shown.left(), area.right() + 1 - outer.width())),
                   std::max(area.top(), std::min(shown.top(), area.bottom() + 1 - outer.height())));
}
