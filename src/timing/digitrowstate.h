#pragma once

#include "protocol/racetime.h"

#include <array>

// Values and lit flags of a six-digit row "mm.ss,hh"; unlit digits are shown dim.
struct DigitRowState
{
    std::array<int, 6> values{};
    std::array<bool, 6> lit{};
    bool minuteSeparatorLit = false;
    bool secondSeparatorLit = false;

    // The running clock: seconds units and hundredths always lit.
    static DigitRowState upper(RaceTime time);
    // The best time: wholly dim while it is zero.
    static DigitRowState lower(RaceTime time);

};
