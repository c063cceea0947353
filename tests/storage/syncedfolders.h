#pragma once

#include <QStringList>

// The folders this process has synced to the disk, in order: a test binary that links
// syncedfolders.cpp sees every fsync() of the process, its libraries' included.
QStringList& SyncedFolders();
// While true, syncing a file (fsync, fdatasync) fails as the disk failing to take it would (EIO).
bool& FailingFileSyncs();
