#include "wholefile.h"

#include "platform/filesync.h"
#include "platform/foldersync.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool WriteWholeFile(const QString& path, QByteArrayView bytes)
{
    QSaveFile file(path);
    // Unbuffered, so the write's failure shows here: a buffered file writes its last bytes when it is
    // committed, and the save file renames the temporary file even when that write failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    // Without the commit the temporary file goes with the save file, and the older file stays.
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !SyncFile(file.handle()))
        return false;
    if (!file.commit())
        return false;
    SyncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return WriteWholeFile(path, buffer.data());
}

QString UnusedFilePath(const QString& folder, const QString& name, const QString& extension)
{
    const QDir dir(folder);
    QString path = dir.filePath(name + u'.' + extension);
    for (int counter = 2; QFileInfo::exists(path); ++counter)
        path = dir.filePath(name + QStringLiteral("-%1.").arg(counter) + extension);
    return path;
}
