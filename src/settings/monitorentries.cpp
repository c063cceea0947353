/*
 * Builds the monitor list's entries from the monitors' rectangles; with one monitor, or none, the
 * list holds "Default" only.
 */
#include "monitorentries.h"

QStringList MonitorEntries(const QList<QRect>& monitors)
{
    if (monitors.size() <= 1)
        return {QStringLiteral("Default")};
    QStringList entries;
    for (qsizetype index = 0; index < monitors.size(); ++index) {
        const QRect& bounds = monitors[index];
        // The second pair is the width and height, not the far corner.
        entries.append(QStringLiteral("%1=(%2,%3)-(%4,%5)")
                           .arg(index)
                           .arg(bounds.left())
                           .arg(bounds.top())
                           .arg(bounds.width())
                           .arg(bounds.height()));
    }
    return entries;
}
