/*
 * Calls fsync, and treats a negative descriptor as failure without a system call.
 */
#include "filesync.h"

#include <unistd.h>

bool SyncFile(int descriptor)
{
    return descriptor >= 0 && ::fsync(descriptor) == 0;
}
