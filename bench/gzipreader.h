#pragma once

#include <QByteArray>
#include <zlib.h>

// Unpacks a gzip stream as it arrives, as a browser does with a compressed event stream.
class GzipReader
{
public:
    GzipReader();
    ~GzipReader();
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // The plain bytes the next compressed ones hold; the benchmark ends on a broken stream.
    QByteArray take(const QByteArray& compressed);

private:
    z_stream m_stream{};
};
