#include "windows1252.h"

#include <QList>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t FirstMark = 0x0300; // no accent that joins a letter lies below it

// 0x80–0x9F, where the code page differs from Latin-1; the five unused bytes keep their C1 code points.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Letters that no decomposition leads to a letter of the code page: strokes, bars, hooks, the dotless i.
constexpr auto NearestLetters = std::to_array<std::pair<char16_t, char>>({
    {u'Đ', 'D'}, {u'đ', 'd'}, {u'Ħ', 'H'}, {u'ħ', 'h'}, {u'ı', 'i'}, {u'Ł', 'L'}, {u'ł', 'l'}, {u'Ŋ', 'N'},
    {u'ŋ', 'n'}, {u'Ŧ', 'T'}, {u'ŧ', 't'}, {u'ƀ', 'b'}, {u'Ɓ', 'B'}, {u'Ƈ', 'C'}, {u'ƈ', 'c'}, {u'Ɖ', 'D'},
    {u'Ɗ', 'D'}, {u'Ƒ', 'F'}, {u'Ɠ', 'G'}, {u'Ɨ', 'I'}, {u'Ƙ', 'K'}, {u'ƙ', 'k'}, {u'ƚ', 'l'}, {u'Ɲ', 'N'},
    {u'ƞ', 'n'}, {u'Ɵ', 'O'}, {u'Ƥ', 'P'}, {u'ƥ', 'p'}, {u'ƫ', 't'}, {u'Ƭ', 'T'}, {u'ƭ', 't'}, {u'Ʈ', 'T'},
    {u'Ʋ', 'V'}, {u'Ƴ', 'Y'}, {u'ƴ', 'y'}, {u'Ƶ', 'Z'}, {u'ƶ', 'z'}, {u'Ǥ', 'G'}, {u'ǥ', 'g'}, {u'ȡ', 'd'},
    {u'Ȥ', 'Z'}, {u'ȥ', 'z'}, {u'ȴ', 'l'}, {u'ȵ', 'n'}, {u'ȶ', 't'}, {u'ȷ', 'j'}, {u'Ⱥ', 'A'}, {u'Ȼ', 'C'},
    {u'ȼ', 'c'}, {u'Ƚ', 'L'}, {u'Ⱦ', 'T'}, {u'Ɇ', 'E'}, {u'ɇ', 'e'}, {u'Ɉ', 'J'}, {u'ɉ', 'j'}, {u'Ɍ', 'R'},
    {u'ɍ', 'r'}, {u'Ɏ', 'Y'}, {u'ɏ', 'y'}, {u'ɓ', 'b'}, {u'ɗ', 'd'}, {u'ɨ', 'i'},
});

// The byte of a character the code page holds.
std::optional<char> inCodePage(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (std::size_t i = 0; i < HighControlRange.size(); ++i) {
        if (HighControlRange[i] == code)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

std::optional<char> encodeExactly(char32_t code)
{
    if (const auto byte = inCodePage(code))
        return byte;
    for (const auto& [letter, nearest] : NearestLetters) {
        if (letter == code)
            return nearest;
    }
    return std::nullopt;
}

// The character decomposed (compatibility form) without its accents: "ż" gives "z", "ﬁ" gives "fi", an
// accent left over on its own gives nothing. "?" when a part is left that the code page can't hold.
QByteArray encodeDecomposed(char32_t code)
{
    const QString decomposed = QString::fromUcs4(&code, 1).normalized(QString::NormalizationForm_KD);
    QByteArray bytes;
    for (const char32_t part : decomposed.toUcs4()) {
        if (QChar::isMark(part))
            continue;
        const auto byte = encodeExactly(part);
        if (!byte)
            return QByteArray("?");
        bytes.append(*byte);
    }
    return bytes;
}

// A character the code page lacks: its nearest letter, or its numeric character reference in markup.
void encodeMissing(QByteArray& bytes, char32_t code, bool markup)
{
    if (markup)
        bytes.append("&#" + QByteArray::number(uint(code)) + ';');
    else if (const auto byte = encodeExactly(code))
        bytes.append(*byte);
    else
        bytes.append(encodeDecomposed(code));
}

void encodeInto(QByteArray& bytes, QStringView text, bool markup)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        // A character outside the basic plane takes two UTF-16 units.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (const auto byte = inCodePage(code))
            bytes.append(*byte);
        else
            encodeMissing(bytes, code, markup);
    }
}

QByteArray encode(QStringView text, bool markup)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Accents typed as marks of their own join their letter first ("e" and U+0301 make "é").
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= FirstMark; }))
        encodeInto(bytes, text.toString().normalized(QString::NormalizationForm_C), markup);
    else
        encodeInto(bytes, text, markup);
    return bytes;
}

void decodeOneByOne(QByteArrayView bytes, char16_t* out)
{
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        *out++ = code >= 0x80 && code < 0xA0 ? HighControlRange[code - 0x80] : char16_t(code);
    }
}

} // namespace

QByteArray EncodeWindows1252(QStringView text)
{
    return encode(text, false);
}

QByteArray EncodeWindows1252Markup(QStringView text)
{
    return encode(text, true);
}

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype at = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time; those with none in 0x80-0x9F, where the code page is not Latin-1, are
    // the characters of their codes.
    const __m128i zero = _mm_setzero_si128();
    for (; at + 16 <= bytes.size(); at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        // 0x80-0x9F become 0x00-0x1F; every other byte lies outside that as a signed byte.
        const __m128i shifted = _mm_xor_si128(chunk, _mm_set1_epi8(static_cast<char>(0x80)));
        const __m128i high = _mm_and_si128(_mm_cmpgt_epi8(shifted, _mm_set1_epi8(-1)),
                                           _mm_cmplt_epi8(shifted, _mm_set1_epi8(0x20)));
        if (_mm_movemask_epi8(high) != 0) {
            decodeOneByOne(bytes.sliced(at, 16), out + at);
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    decodeOneByOne(bytes.sliced(at), out + at);
    return text;
}
