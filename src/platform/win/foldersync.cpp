#include "platform/foldersync.h"

// NTFS journals a folder's entries itself, and a folder can't be flushed without administrator rights:
// the file replaced with write-through is all there is to do.
bool SyncFolder(const QString&)
{
    return true;
}
