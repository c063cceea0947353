#include "webtext.h"

#include <algorithm>
#include <cstring>

namespace {

// Appends text as UTF-8, each ASCII character through escape(character, write) which writes at most
// widest bytes; other characters are only encoded. Writes through a pointer: the snapshots run to
// megabytes, and a byte-wise append costs several times as much.
template <typename Escape>
void appendEscaped(QByteArray& out, QStringView text, qsizetype widest, Escape escape)
{
    const qsizetype start = out.size();
    out.resize(start + text.size() * std::max<qsizetype>(widest, 3));
    char* const begin = out.data();
    char* write = begin + start;
    for (qsizetype index = 0; index < text.size();) {
        if (const char16_t unit = text[index].unicode(); unit < 0x80) {
            write = escape(static_cast<char>(unit), write);
            ++index;
            continue;
        }
        qsizetype end = index + 1; // a run of other characters keeps surrogate pairs together
        while (end < text.size() && text[end].unicode() >= 0x80)
            ++end;
        const QByteArray encoded = text.sliced(index, end - index).toUtf8();
        std::memcpy(write, encoded.constData(), static_cast<size_t>(encoded.size()));
        write += encoded.size();
        index = end;
    }
    out.resize(write - begin);
}

char* put(char* write, const char* text)
{
    const size_t length = std::strlen(text);
    std::memcpy(write, text, length);
    return write + length;
}

} // namespace

void AppendJsonText(QByteArray& out, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    appendEscaped(out, text, 6, [](char character, char* write) {
        const auto code = static_cast<unsigned char>(character);
        if (code == '"' || code == '\\') {
            *write++ = '\\';
        } else if (code < 0x20) {
            write = put(write, "\\u00");
            *write++ = hex[code >> 4];
            *write++ = hex[code & 0xf];
            return write;
        }
        *write++ = character;
        return write;
    });
    out += '"';
}

void AppendHtmlText(QByteArray& out, QStringView text)
{
    appendEscaped(out, text, 6, [](char character, char* write) {
        switch (character) {
        case '&':
            return put(write, "&amp;");
        case '<':
            return put(write, "&lt;");
        case '>':
            return put(write, "&gt;");
        case '"':
            return put(write, "&quot;");
        default:
            *write++ = character;
            return write;
        }
    });
}
