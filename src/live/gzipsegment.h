#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>

// A piece of a gzip stream compressed once and sent to every phone as it is: raw deflate data that
// ends on a byte boundary (a sync flush) and refers to nothing before it, so such pieces can follow
// one another in any order. A stream's trailer needs the checksum and length of what its pieces hold.
struct GzipSegment
{
    QByteArray bytes;
    quint32 crc = 0;  // CRC-32 of the plain text
    qint64 plain = 0; // its length

    // Compressed: for the snapshots.
    static GzipSegment compressed(QByteArrayView text);
    // Stored as it is: cheap for the few bytes made per connection.
    static GzipSegment stored(QByteArrayView text);

    // The segments one after the other, as one.
    static GzipSegment joined(std::initializer_list<GzipSegment> segments);

    // A whole gzip file of one segment.
    QByteArray asFile() const;
};
