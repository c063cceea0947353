/*
 * Keeps one zlib inflate stream open for the reader's whole life and feeds it each batch of
 * compressed bytes as it arrives. A gzip stream split over many reads is unpacked piece by piece
 * this way.
 */
#include "gzipreader.h"

#include <QtGlobal>

GzipReader::GzipReader()
{
    // 16 + MAX_WBITS asks zlib to expect a gzip wrapper and to use the largest window.
    if (inflateInit2(&m_stream, 16 + MAX_WBITS) != Z_OK)
        qFatal("zlib could not be set up");
}

GzipReader::~GzipReader()
{
    inflateEnd(&m_stream);
}

QByteArray GzipReader::take(const QByteArray& compressed)
{
    QByteArray plain;
    char buffer[16384];
    m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    m_stream.avail_in = static_cast<uInt>(compressed.size());
    while (m_stream.avail_in > 0) {
        m_stream.next_out = reinterpret_cast<Bytef*>(buffer);
        m_stream.avail_out = sizeof buffer;
        const int result = inflate(&m_stream, Z_SYNC_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            qFatal("a broken gzip stream from the server: %d", result);
        plain.append(buffer, static_cast<qsizetype>(sizeof buffer - m_stream.avail_out));
        // Stops once the gzip stream has ended. It also stops when zlib reports no progress
        // although the buffer still had room, which means it needs further input.
        if (result == Z_STREAM_END || (result == Z_BUF_ERROR && m_stream.avail_out != 0))
            break;
    }
    return plain;
}
