#pragma once

#include <QString>
#include <QStringView>

// The places of the ranked protocol, row by row from the top, from the differences alone: equal
// differences share the place of the first of them, "-" never ties, a fallen runner ("AUS") gets "-".
class PlaceRule
{
public:
    // Places are given only when the first row has a difference; otherwise they stay as they are.
    static bool applies(const QString& firstDifference) { return !firstDifference.isEmpty(); }
    // "3." for place 3.
    static QString placeText(int place);
    // The text of a place nextPlace gave: "3." for 3, "-" for none.
    static QString textOf(int place);
    // Whether text is exactly textOf(place), without making that text: a ranking of many rows mostly
    // finds the places it gives already there.
    static bool isTextOf(QStringView text, int place);

    // The place of the next row down.
    QString next(const QString& difference) { return textOf(nextPlace(difference)); }
    // The same as a number, 0 for none.
    int nextPlace(const QString& difference);

private:
    QString m_previous;
    int m_number = 0;
    int m_tiePlace = 1;
};
