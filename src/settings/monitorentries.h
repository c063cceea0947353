#pragma once

#include <QList>
#include <QRect>
#include <QStringList>

// The entries of the monitor list, one per monitor in the platform's order, each its index, its left
// and top edge and its size ("1=(1920,0)-(1280,1024)"); with one monitor only the entry "Default".
QStringList MonitorEntries(const QList<QRect>& monitors);
