/*
 * Reads the file whole once, parses its rows and keeps its raw bytes. A file that can't be opened
 * gives readable false.
 */
#include "backupread.h"

#include "protocolfile.h"

#include <QBuffer>
#include <QFile>

BackupRead BackupRead::of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {path, false, {}, {}, 0};
    QBuffer bytes;
    bytes.setData(file.readAll());
    bytes.open(QIODevice::ReadOnly);
    BackupRead read{path, true, ReadProtocolText(bytes), bytes.data(), 0};
    // When there is no newline, indexOf gives -1, so rowLinesFrom is 0.
    read.rowLinesFrom = read.bytes.indexOf('\n') + 1;
    return read;
}
