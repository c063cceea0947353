#include "wholefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    write(file);
    return file.commit();
}

QString UnusedFilePath(const QString& folder, const QString& name, const QString& extension)
{
    const QDir dir(folder);
    QString path = dir.filePath(name + u'.' + extension);
    for (int counter = 2; QFileInfo::exists(path); ++counter)
        path = dir.filePath(name + QStringLiteral("-%1.").arg(counter) + extension);
    return path;
}
