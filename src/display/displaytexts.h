#pragma once

#include "protocol/racetime.h"

#include <QString>
#include <array>

class ProtocolTable;

// What the three audience windows show, taken from the main window and the protocol by RefreshDisplays.
struct DisplayTexts
{
    struct Window1
    {
        QString title;
        QString nameCurrent;
        QString nameBest; // empty: the box is hidden
        QString timeBest; // empty: the box is hidden
    } window1;
    struct Window2
    {
        QString title;
        QString nameCurrent;
        QString best;
    } window2;
    struct Window3
    {
        QString title;
        std::array<std::array<QString, 5>, 10> rows; // place, runner, run 1, run 2, total
    } window3;

    static DisplayTexts of(const QString& title, const QString& runnerName, const QString& bestName,
                           RaceTime bestTime, const ProtocolTable& protocol);
};

// The running time on window 1: "+" and the amount behind the best time once it is exceeded.
QString CurrentTimeText(RaceTime time, RaceTime bestTime);
