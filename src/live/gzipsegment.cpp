/*
 * Builds gzip data out of raw deflate segments that can be sent one after another. A segment is
 * either compressed by zlib or stored as plain blocks, and it carries the CRC-32 and length of its
 * plain text, so a trailer can be made without going back over the text. joined() chains segments
 * and combines their checksums. asFile() wraps one segment in a gzip header and a closing block
 * with its trailer.
 */
#include "gzipsegment.h"

#include "live/gzipstream.h"

#include <QStringBuilder>
#include <zlib.h>

namespace {

// Raw deflate, the window and memory kept small: a snapshot is compressed on the page writer's thread
// while the race goes on.
QByteArray deflated(QByteArrayView text)
{
    z_stream stream{};
    // Negative window bits make raw deflate with no zlib header or checksum. The gzip framing and
    // the CRC-32 are added separately.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("zlib could not be set up");
    // deflateBound covers the compressed data. The 64 extra bytes leave room for what the sync
    // flush appends, so that one deflate call has space for everything.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(text.size()))) + 64,
                   Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // A sync flush ends on a byte boundary and does not mark a last block, so more segments can
    // follow. A sync flush returns Z_OK, never Z_STREAM_END.
    const int result = deflate(&stream, Z_SYNC_FLUSH);
    // Input left over means the output buffer was too small.
    if (result != Z_OK || stream.avail_in != 0)
        qFatal("zlib could not compress a snapshot");
    out.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

quint32 crcOf(QByteArrayView text)
{
    // crc32(0, nullptr, 0) gives zlib's starting value. An empty text therefore yields 0.
    return static_cast<quint32>(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(text.data()),
                                      static_cast<uInt>(text.size())));
}

} // namespace

GzipSegment GzipSegment::compressed(QByteArrayView text)
{
    return {deflated(text), crcOf(text), text.size()};
}

GzipSegment GzipSegment::stored(QByteArrayView text)
{
    // Blocks of at most 65,535 bytes: a header byte (not the last block, stored), then the length and
    // its complement, little-endian.
    QByteArray bytes;
    for (qsizetype at = 0; at < text.size();) {
        // For example, 70,000 bytes make one block of 65,535 and one of 4,465. An empty text makes
        // no block at all, only a checksum of 0 and a length of 0.
        const qsizetype length = std::min<qsizetype>(text.size() - at, 0xffff);
        const auto lengthBits = static_cast<quint16>(length);
        const auto complement = static_cast<quint16>(~lengthBits);
        // A zero header byte means the final-block bit is clear and the block type is stored.
        bytes += '\0';
        bytes += static_cast<char>(lengthBits & 0xff);
        bytes += static_cast<char>(lengthBits >> 8);
        bytes += static_cast<char>(complement & 0xff);
        bytes += static_cast<char>(complement >> 8);
        bytes += text.sliced(at, length);
        at += length;
    }
    return {bytes, crcOf(text), text.size()};
}

GzipSegment GzipSegment::joined(std::initializer_list<GzipSegment> segments)
{
    GzipSegment whole;
    for (const GzipSegment& segment : segments) {
        whole.bytes += segment.bytes;
        // crc32_combine needs the length of the text being appended. The first segment's checksum
        // is taken as it is. For example, "ab" then "c" gives the CRC-32 of "abc" and a length of
        // 3.
        whole.crc = whole.plain == 0 ? segment.crc
                                     : static_cast<quint32>(crc32_combine(
                                           whole.crc, segment.crc, static_cast<z_off_t>(segment.plain)));
        whole.plain += segment.plain;
    }
    return whole;
}

QByteArray GzipSegment::asFile() const
{
    // The ending adds the empty last block that the segments themselves never write.
    return GzipStream::header() + bytes + GzipStream::ending(crc, plain);
}
