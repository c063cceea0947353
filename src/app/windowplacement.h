#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// Where the main window opens: at its stored frame while that lies wholly on the screens; otherwise
// where the system chooses, in the stored size shrunk to the largest screen (never below the minimum).
// Sizes are the window's inside; frame is what the window system puts around it.
struct WindowPlacement
{
    std::optional<QPoint> position; // none: the system places the window
    QSize size;

    // availableAreas: every screen's area without task bars and panels.
    static WindowPlacement within(const std::optional<QPoint>& storedPosition, const QSize& storedSize,
                                  const QSize& minimum, const QList<QRect>& availableAreas,
                                  const QMargins& frame = {});
    // The same on the screens of this machine.
    static WindowPlacement onScreens(const std::optional<QPoint>& storedPosition, const QSize& storedSize,
                                     const QSize& minimum, const QMargins& frame);
    // Every screen's area without task bars and panels, on this machine.
    static QList<QRect> availableAreas();
    // Whether a window's frame lies wholly on the areas.
    static bool liesOn(const QRect& frame, const QList<QRect>& areas);
    // The window's minimum where a screen leaves room for its inside: the designed minimum, shrunk to
    // the room (a small screen, a large scale factor) but never below least.
    static QSize minimumFor(const QSize& room, const QSize& designed, const QSize& least);
};
