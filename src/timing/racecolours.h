#pragma once

#include <QColor>

// The colours of the race clock and its buttons.
namespace RaceColours {
inline const QColor Dim(64, 64, 64);
inline const QColor White(255, 255, 255);
inline const QColor CountdownRed(255, 0, 0);
inline const QColor LowerLit(0, 176, 255);
inline const QColor StartGreen(0, 128, 0);
inline const QColor TimerYellow(255, 255, 0);
inline const QColor StopRed(255, 0, 0);
inline const QColor ResetBlack(0, 0, 0);
inline const QColor SkyBlue(166, 202, 240);
} // namespace RaceColours
