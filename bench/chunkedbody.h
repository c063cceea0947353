#pragma once

#include <QByteArray>

// The body of an HTTP/1.1 answer sent in chunks, taken as it arrives: the head and the chunks' framing
// left out, so a marker is found even where the server split an event between two chunks.
class ChunkedBody
{
public:
    // The next bytes received; returns the body's bytes among them.
    QByteArray take(const char* data, qsizetype size);

private:
    enum class Stage
    {
        Head,
        SizeLine,
        Data,
        DataEnd,
        Ended
    };
    // Takes one byte of a line of framing; true when the line is complete.
    bool lineByte(char byte);

    Stage m_stage = Stage::Head;
    QByteArray m_line;
    qsizetype m_left = 0;
};
