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
    const group* owner = ::getgrgid(status.st_gid);
    return owner ? QString::fromLocal8Bit(owner->gr_name) : QString();
}
