#include "gzipstream.h"

#include <QStringBuilder>
#include <zlib.h>

QByteArray GzipStream::send(const GzipSegment& segment)
{
    m_crc = m_started
                ? static_cast<quint32>(crc32_combine(m_crc, segment.crc, static_cast<z_off_t>(segment.plain)))
                : segment.crc;
    m_plain += segment.plain;
    if (m_started)
        return segment.bytes;
    m_started = true;
    return header() + segment.bytes;
}

QByteArray GzipStream::end() const
{
    return m_started ? ending(m_crc, m_plain) : header() + ending(0, 0);
}

QByteArray GzipStream::header()
{
    // Magic, deflate, no flags, no time, no extra flags, unknown system.
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
}

QByteArray GzipStream::ending(quint32 crc, qint64 plain)
{
    // The last block: fixed codes holding only the end-of-block code, then CRC-32 and length mod 2^32.
    QByteArray bytes("\x03\x00", 2);
    const auto length = static_cast<quint32>(plain);
    for (const quint32 value : {crc, length}) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((value >> shift) & 0xff);
    }
    return bytes;
}
