#pragma once

#include "protocol/racetime.h"
#include "startlist/sheetcell.h"

#include <QString>

// A handicap as an entrant sheet holds it, read the same in every locale: seconds ("45,5", "45.5"),
// minutes and seconds ("1:02,3", "00:59,20") or hours too ("1:02:03,4"), a number cell in seconds or a
// time cell. The result is rounded half away from zero to hundredths, or names why it can't be read.
class HandicapCell
{
public:
    enum class Problem
    {
        None,
        Missing,
        Unreadable,
        Negative,
        OverADay,
    };
    static constexpr RaceTime MaxTime = 24 * 3600 * 1000;

    static HandicapCell read(const SheetCell& cell);
    static HandicapCell read(const QString& text);
    static HandicapCell fromSeconds(double seconds);

    bool isValid() const { return m_problem == Problem::None; }
    Problem problem() const { return m_problem; }
    // Whole hundredths in ms; 0 with a problem.
    RaceTime time() const { return m_time; }
    // The normal form ("45,50", the user's decimal separator); empty with a problem.
    QString text() const;
    // What is wrong, in German for the operator; empty without a problem.
    QString problemText() const;

private:
    static HandicapCell checked(qint64 milliseconds);
    static HandicapCell failed(Problem problem);

    Problem m_problem = Problem::None;
    RaceTime m_time = 0;
};
