#pragma once

#include <QStringView>
#include <bit>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Where a character stands among the (up to) eight characters of text from `at`: two bits for each,
// bits 2i and 2i + 1 for text[at + i]. Eight at a time where the processor has SSE2, so that a
// protocol of 100,000 lines is split without looking at each character on its own.
inline std::uint32_t CharMask8(QStringView text, qsizetype at, char16_t wanted)
{
#ifdef __SSE2__
    if (at + 8 <= text.size()) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.utf16() + at));
        const __m128i same = _mm_cmpeq_epi16(chars, _mm_set1_epi16(static_cast<short>(wanted)));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(same));
    }
#endif
    std::uint32_t mask = 0;
    for (qsizetype i = 0; i < 8 && at + i < text.size(); ++i) {
        if (text[at + i] == wanted)
            mask |= 3u << (2 * i);
    }
    return mask;
}

// The character the lowest marked place of a mask stands for, counted from the mask's first.
inline qsizetype FirstMarked(std::uint32_t mask)
{
    return std::countr_zero(mask) / 2;
}

// The mask without its lowest marked character.
inline std::uint32_t WithoutFirstMarked(std::uint32_t mask)
{
    return mask & ~(3u << (2 * FirstMarked(mask)));
}
