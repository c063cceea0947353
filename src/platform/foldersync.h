#pragma once

#include <QString>

// Writes a folder's entries to the disk, so a file just renamed into it survives a power cut.
bool SyncFolder(const QString& folder);
