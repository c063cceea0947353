/*
 * Looks up the group that owns a device file and gives its name only under the rights rule.
 */
#include "devicegroup.h"

#include <QFile>
#include <grp.h>
#include <sys/stat.h>

QString deviceGroup(const QString& path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    const mode_t readWrite = S_IRGRP | S_IWGRP;
    if ((status.st_mode & readWrite) != readWrite || status.st_gid == 0)
        return {};
    // A group id that has no entry in the group database gives an empty name.
    const group* owner = ::getgrgid(status.st_gid);
    return owner ? QString::fromLocal8Bit(owner->gr_name) : QString();
}
