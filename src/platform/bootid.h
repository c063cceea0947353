#pragma once

#include <QString>

// The kernel's boot id (/proc/sys/kernel/random/boot_id) read from its file; empty where there is none.
// Ticks of the monotonic clock compare only within one boot.
QString ReadBootId(const QString& path);
