/*
 * Maps the file read-only where it can, else copies it into m_read; bytes() views whichever of the
 * two holds the data.
 */
#include "mappedfile.h"

MappedFile::MappedFile(const QString& path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly) || m_file.size() == 0)
        return;
    if (const uchar* mapped = m_file.map(0, m_file.size())) {
        m_bytes = QByteArrayView(reinterpret_cast<const char*>(mapped), m_file.size());
        return;
    }
    m_read = m_file.readAll();
    m_bytes = m_read;
}
