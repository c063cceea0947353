/*
 * Builds the shared base of the audience windows: a frameless, always-on-top top-level widget with
 * a blank cursor. It reads the monitor index and mode from a DisplayState held by reference, so
 * that state must outlive the window. Subclasses call coverDisplayMonitor to fill the chosen
 * screen and use useSecondaryMonitor to decide whether to place themselves at all.
 */
#include "displaywindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <cmath>

DisplayWindow::DisplayWindow(const QString& title, const DisplayState& state)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_state(state)
{
    setWindowTitle(title);
    setCursor(Qt::BlankCursor);
    // The program ends with its main window, whatever the audience sees.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
}

void DisplayWindow::coverDisplayMonitor()
{
    const QList<QScreen*> monitors = QGuiApplication::screens();
    // An index out of range, such as -1, or 3 with only two screens, falls back to the primary
    // screen instead of failing.
    QScreen* monitor = m_state.monitor >= 0 && m_state.monitor < monitors.size()
                           ? monitors[m_state.monitor]
                           : QGuiApplication::primaryScreen();
    setScreen(monitor);
    setGeometry(monitor->geometry());
}

bool DisplayWindow::useSecondaryMonitor() const
{
    return QGuiApplication::screens().size() >= 2 && m_state.monitor >= 1;
}

void DisplayWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc hides the window only while the display monitor index is 0; any other key, or Esc on
    // another index, goes to the default handling.
    if (event->key() == Qt::Key_Escape && m_state.monitor == 0) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

QFont displayFont(const QString& family, int points, bool bold)
{
    QFont font(family);
    // Points become pixels at 4/3: 12 points give lround(16.0) = 16 px and 10 points give 13 px.
    // The floor of 1 keeps a zero or negative size from becoming an invalid pixel size.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 4.0 / 3.0))));
    font.setBold(bold);
    return font;
}
