#pragma once

#include <QStringView>
#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Printable ASCII but the backslash: a character that stands in a text file as the one byte it is.
inline bool IsPlainAscii(char16_t code)
{
    return code - 0x20u < 0x60u && code != u'\\';
}

// Copies the plain characters at the start of text to out, one byte each, and says how many they are.
// out must have room for the whole text. Eight at a time where the processor has SSE2: a start puts a
// whole protocol on the tape.
inline qsizetype CopyPlainAscii(QStringView text, char* out)
{
    qsizetype at = 0;
#ifdef __SSE2__
    const __m128i printableSpan = _mm_set1_epi16(0x5F); // 0x20 to 0x7F, less 0x20
    for (; at + 8 <= text.size(); at += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.utf16() + at));
        // Below 0x20 wraps round to a large number, so one unsigned bound tests both ends.
        const __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(chars, _mm_set1_epi16(0x20)), printableSpan);
        const __m128i plain =
            _mm_andnot_si128(_mm_cmpeq_epi16(chars, _mm_set1_epi16(static_cast<short>('\\'))),
                             _mm_cmpeq_epi16(beyond, _mm_setzero_si128()));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(chars, chars));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(plain));
        if (mask != 0xFFFFu)
            return at + std::countr_one(mask) / 2;
    }
#endif
    for (; at < text.size() && IsPlainAscii(text[at].unicode()); ++at)
        out[at] = static_cast<char>(text[at].unicode());
    return at;
}
