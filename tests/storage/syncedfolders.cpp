#include "syncedfolders.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

QStringList& SyncedFolders()
{
    static QStringList folders;
    return folders;
}

bool& FailingFileSyncs()
{
    static bool failing = false;
    return failing;
}

namespace {

bool isFolder(int descriptor)
{
    struct stat status = {};
    return ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

// Takes the place of the C library's fsync(): notes a folder, then does the real call.
extern "C" int fsync(int descriptor)
{
    if (isFolder(descriptor)) {
        char target[PATH_MAX] = {};
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        if (length > 0)
            SyncedFolders().append(QFile::decodeName(QByteArray(target, length)));
    } else if (FailingFileSyncs()) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}

// And of fdatasync(), which syncs a file's data without its times.
extern "C" int fdatasync(int descriptor)
{
    if (FailingFileSyncs() && !isFolder(descriptor)) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fdatasync, descriptor));
}
