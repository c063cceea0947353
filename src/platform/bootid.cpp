/*
 * Reads the boot id as the file's first line, trimmed; a file that can't be opened gives an empty
 * id.
 */
#include "bootid.h"

#include <QFile>

QString ReadBootId(const QString& path)
{
    if (path.isEmpty())
        return SystemBootCounter();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readLine(64)).trimmed();
}
