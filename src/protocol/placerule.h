#pragma once

#include <QString>

// The places of the ranked protocol, row by row from the top, from the differences alone: equal
// differences share the place of the first of them, "-" never ties, a fallen runner ("AUS") gets "-".
class PlaceRule
{
public:
    // Places are given only when the first row has a difference; otherwise they stay as they are.
    static bool applies(const QString& firstDifference) { return !firstDifference.isEmpty(); }
    // "3." for place 3.
    static QString placeText(int place);

    // The place of the next row down.
    QString next(const QString& difference);

private:
    QString m_previous;
    int m_number = 0;
    int m_tiePlace = 1;
};
