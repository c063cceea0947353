#include "chunkedbody.h"

#include <QList>
#include <algorithm>

bool ChunkedBody::lineByte(char byte)
{
    m_line.append(byte);
    return byte == '\n';
}

QByteArray ChunkedBody::take(const char* data, qsizetype size)
{
    QByteArray body;
    qsizetype at = 0;
    while (at < size && m_part != Part::Ended) {
        switch (m_part) {
        case Part::Head:
            // Only the head's end matters: an empty line.
            if (lineByte(data[at++])) {
                if (m_line == "\r\n")
                    m_part = Part::SizeLine;
                m_line.clear();
            }
            break;
        case Part::SizeLine:
            if (lineByte(data[at++])) {
                m_left = m_line.trimmed().split(';').value(0).toLongLong(nullptr, 16);
                m_part = m_left > 0 ? Part::Data : Part::Ended;
                m_line.clear();
            }
            break;
        case Part::Data: {
            const qsizetype count = std::min(m_left, size - at);
            body.append(data + at, count);
            at += count;
            m_left -= count;
            if (m_left == 0)
                m_part = Part::DataEnd;
            break;
        }
        case Part::DataEnd:
            if (lineByte(data[at++])) {
                m_part = Part::SizeLine;
                m_line.clear();
            }
            break;
        case Part::Ended:
            break;
        }
    }
    return body;
}
