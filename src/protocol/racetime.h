#pragma once

#include <QString>
#include <cstdint>

// Every time of the race is a whole number of milliseconds.
using RaceTime = std::int32_t;

// BestTime when the protocol holds no valid time.
inline constexpr RaceTime NoRaceTime = 2147483647;

// Special cell texts: a fallen runner, and a missing value or place.
inline const QString FallenText = QStringLiteral("AUS");
inline const QString MissingText = QStringLiteral("-");

// The formatters take 64 bits, so the difference of any two times is written exactly.
// "m.ss,hh" with leading zeros cut; hours are dropped, milliseconds below a hundredth too.
QString FormatRaceTime(std::int64_t time);
// Reads the fixed field positions of "00.00,00"; an unreadable field counts as 0.
RaceTime ParseRaceTime(const QString& text);
// Seconds with two decimals in the user's decimal separator, half away from zero.
QString FormatSeconds(std::int64_t time);
// A decimal number of seconds in the user's format; 0 when unreadable, held to the range of
// RaceTime when beyond it.
RaceTime ParseSeconds(const QString& text);
// The normal form a handicap is stored in: FormatSeconds(ParseSeconds(text)).
QString NormaliseHandicap(const QString& text);
