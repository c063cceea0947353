#pragma once

#include <QString>

// Whether the process pid on this machine is still the program that wrote a lock (program, its path or
// name): a process gone, or a number the system gave to another program since, is not. Reads only what
// the system keeps in memory, so it answers also on a full disk.
bool ProcessRuns(qint64 pid, const QString& program);
