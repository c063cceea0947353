/*
 * Splits a race time in milliseconds into hours, minutes, seconds and hundredths, then into six
 * digit values with lit flags. A leading zero stays dim unless a larger unit is non-zero.
 */
#include "digitrowstate.h"

namespace {

struct TimeParts
{
    int hours;
    int minutes;
    int seconds;
    int hundredths;
};

TimeParts split(RaceTime time)
{
    const int centis = time / 10;
    // Example: 3 723 450 ms is 372 345 cs, which gives 1 h, 2 min, 3 s and 45 hundredths; hours
    // wrap at 100.
    return {(centis / 360000) % 100, (centis / 6000) % 60, (centis / 100) % 60, centis % 100};
}

// A digit shows 0 to 9; anything else (a countdown a few ms below zero) shows 0.
int digitValue(int value)
{
    return value >= 0 && value <= 9 ? value : 0;
}

DigitRowState leadingDigits(const TimeParts& p)
{
    DigitRowState row;
    row.values = {digitValue(p.minutes / 10), digitValue(p.minutes % 10),    digitValue(p.seconds / 10),
                  digitValue(p.seconds % 10), digitValue(p.hundredths / 10), digitValue(p.hundredths % 10)};
    // Hours are not shown; they only keep the leading digits lit.
    row.lit[0] = p.hours + p.minutes / 10 > 0;
    row.lit[1] = p.hours + p.minutes > 0;
    row.lit[2] = p.hours + p.minutes + p.seconds / 10 > 0;
    row.minuteSeparatorLit = row.lit[1];
    return row;
}

} // namespace

DigitRowState DigitRowState::upper(RaceTime time)
{
    DigitRowState row = leadingDigits(split(time));
    row.lit[3] = row.lit[4] = row.lit[5] = true;
    row.secondSeparatorLit = true;
    return row;
}

DigitRowState DigitRowState::lower(RaceTime time)
{
    const TimeParts parts = split(time);
    DigitRowState row = leadingDigits(parts);
    // Zero in every part dims the whole row, the seconds separator included.
    const bool anyTime = parts.hours + parts.minutes + parts.seconds + parts.hundredths > 0;
    row.lit[3] = row.lit[4] = row.lit[5] = anyTime;
    row.secondSeparatorLit = anyTime;
    return row;
}
