#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

// A file's bytes to read: mapped where the system allows it, else read whole. Empty when the file can't
// be read.
class MappedFile
{
public:
    explicit MappedFile(const QString& path);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    QByteArrayView bytes() const { return m_bytes; }

private:
    QFile m_file;
    QByteArray m_read;
    QByteArrayView m_bytes;
};
