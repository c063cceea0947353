#include "syncedfolders.h"

#include <QFile>
#include <climits>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

QStringList& SyncedFolders()
{
    static QStringList folders;
    return folders;
}

// Takes the place of the C library's fsync(): notes a folder, then does the real call.
extern "C" int fsync(int descriptor)
{
    struct stat status = {};
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        char target[PATH_MAX] = {};
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(descriptor);
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        if (length > 0)
            SyncedFolders().append(QFile::decodeName(QByteArray(target, length)));
    }
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}
