#pragma once

#include "live/gzipsegment.h"

// One connection's gzip stream, made of segments: the header before the first, the checksum and
// length kept for the trailer that ends it.
class GzipStream
{
public:
    // The bytes that send the segment: the header first, once.
    QByteArray send(const GzipSegment& segment);
    // The closing bytes: the last (empty) block and the trailer.
    QByteArray end() const;

    static QByteArray header();
    static QByteArray ending(quint32 crc, qint64 plain);

private:
    bool m_started = false;
    quint32 m_crc = 0;
    qint64 m_plain = 0;
};
