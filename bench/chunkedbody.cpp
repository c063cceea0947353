/*
 * Decodes a chunked HTTP body handed in pieces, returning the data bytes each piece holds. It
 * skips the head up to its empty line, then alternates hex size lines and chunk data, each chunk
 * followed by its line end, until a size of zero. The stage, the partial line and the bytes left
 * of a chunk persist between calls, so a line or a chunk may be split across pieces.
 */
#include "chunkedbody.h"

#include <QList>
#include <algorithm>

// Appends the byte to the pending line and tells whether it ended it; callers clear the line.
bool ChunkedBody::lineByte(char byte)
{
    m_line.append(byte);
    return byte == '\n';
}

QByteArray ChunkedBody::take(const char* data, qsizetype size)
{
    QByteArray body;
    qsizetype at = 0;
    while (at < size && m_stage != Stage::Ended) {
        switch (m_stage) {
        case Stage::Head:
            // Only the head's end matters: an empty line.
            if (lineByte(data[at++])) {
                // Only an exact "\r\n" ends the head; a bare "\n" does not.
                if (m_line == "\r\n")
                    m_stage = Stage::SizeLine;
                m_line.clear();
            }
            break;
        case Stage::SizeLine:
            if (lineByte(data[at++])) {
                // "1a;name=x\r\n" gives 26; an unreadable size gives 0 and ends the body.
                m_left = m_line.trimmed().split(';').value(0).toLongLong(nullptr, 16);
                m_stage = m_left > 0 ? Stage::Data : Stage::Ended;
                m_line.clear();
            }
            break;
        case Stage::Data: {
            // Takes as much of the chunk as this piece holds; the rest comes with later pieces.
            const qsizetype count = std::min(m_left, size - at);
            body.append(data + at, count);
            at += count;
            m_left -= count;
            if (m_left == 0)
                m_stage = Stage::DataEnd;
            break;
        }
        case Stage::DataEnd:
            if (lineByte(data[at++])) {
                m_stage = Stage::SizeLine;
                m_line.clear();
            }
            break;
        case Stage::Ended:
            break;
        }
    }
    // Empty when the piece held no data; once ended, further bytes are ignored.
    return body;
}
