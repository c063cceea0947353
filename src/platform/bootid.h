#pragma once

#include <QString>

// Which boot this is: ticks of the monotonic clock compare only within one boot. Read from a file that
// holds it (Linux: the kernel's /proc/sys/kernel/random/boot_id; tests: a file of their own), or with an
// empty path from the system's boot counter (Windows). Empty where there is none.
QString ReadBootId(const QString& path);
// Where the system tells it: the kernel's file on Linux, empty (the boot counter) on Windows.
QString SystemBootIdSource();
// The system's count of its boots; empty where it keeps none.
QString SystemBootCounter();
