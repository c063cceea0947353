/*
 * Merges the available areas into one QRegion and tests a framed window against it. The bounds
 * test runs on 64-bit edges before any rectangle is built. The fallback size takes the largest
 * single area less the frame.
 */
#include "windowplacement.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <algorithm>

namespace {

// Stored numbers may be anything an int holds, so the edges are reckoned in 64 bits. topLeft is the
// frame's, size the inside's.
bool liesOnScreens(const QPoint& topLeft, const QSize& size, const QMargins& frame, const QRegion& screens)
{
    const QRect bounds = screens.boundingRect();
    // Example: x 100, inside width 800, and a frame of 4 left and 4 right give a right edge of 100
    // + 800 + 8 − 1 = 907.
    const qint64 right = qint64(topLeft.x()) + size.width() + frame.left() + frame.right() - 1;
    const qint64 bottom = qint64(topLeft.y()) + size.height() + frame.top() + frame.bottom() - 1;
    if (topLeft.x() < bounds.left() || topLeft.y() < bounds.top() || right > bounds.right() ||
        bottom > bounds.bottom())
        return false;
    // Within the bounds the frame can be built safely; the screens must cover it without a gap.
    return QRegion(QRect(topLeft, size.grownBy(frame))).subtracted(screens).isEmpty();
}

QSize largestArea(const QList<QRect>& areas)
{
    QSize largest;
    for (const QRect& area : areas) {
        // Areas are compared in 64 bits; among equal areas the first one found is kept.
        if (qint64(area.width()) * area.height() > qint64(largest.width()) * largest.height())
            largest = area.size();
    }
    return largest;
}

} // namespace

WindowPlacement WindowPlacement::within(const std::optional<QPoint>& storedPosition, const QSize& storedSize,
                                        const QSize& minimum, const QList<QRect>& availableAreas,
                                        const QMargins& frame)
{
    QRegion screens;
    for (const QRect& area : availableAreas)
        screens += area;
    if (storedPosition && liesOnScreens(*storedPosition, storedSize, frame, screens))
        return {storedPosition, storedSize};
    const QSize largest = largestArea(availableAreas).shrunkBy(frame);
    // Example: a largest area of 1920×1080, less a frame of 1, 30, 1, 1, is 1918×1049. A stored
    // 2500×900 becomes 1918×900, then is raised to the minimum where it falls below it.
    return {std::nullopt, storedSize.boundedTo(largest).expandedTo(minimum)};
}

WindowPlacement WindowPlacement::onScreens(const std::optional<QPoint>& storedPosition,
                                           const QSize& storedSize, const QSize& minimum,
                                           const QMargins& frame)
{
    return within(storedPosition, storedSize, minimum, availableAreas(), frame);
}

QList<QRect> WindowPlacement::availableAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

bool WindowPlacement::liesOn(const QRect& frame, const QList<QRect>& areas)
{
    QRegion screens;
    for (const QRect& area : areas)
        screens += area;
    // The rectangle already includes the frame, so no margins are added.
    return liesOnScreens(frame.topLeft(), frame.size(), {}, screens);
}

QSize WindowPlacement::minimumFor(const QSize& room, const QSize& designed, const QSize& least)
{
    // Example: designed 1000×700 in a room of 900×800, with least 600×400, gives 900×700. Least
    // wins over a smaller room.
    return designed.boundedTo(room).expandedTo(least);
}
