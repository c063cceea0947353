/*
 * Flushes the Windows handle behind a C runtime descriptor to disk. Returns false for a negative
 * descriptor, a descriptor with no handle, or a failed flush.
 */
#include "platform/filesync.h"

#include <io.h>
#include <windows.h>

bool SyncFile(int descriptor)
{
    if (descriptor < 0)
        return false;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    return handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle) != 0;
}
