#pragma once

#include <QString>

// The runner in the entry fields: start number, name, club and handicap as typed.
struct RunnerEntry
{
    QString startNumber;
    QString name;
    QString club;
    QString handicap;
};
