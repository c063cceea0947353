/*
 * Numbers every row in nextPlace, a run of equal differences keeping its first row's number;
 * isTextOf checks a place text digit by digit.
 */
#include "placerule.h"

#include "racetime.h"

#include <array>

QString PlaceRule::placeText(int place)
{
    return QString::number(place) + u'.';
}

QString PlaceRule::textOf(int place)
{
    return place == 0 ? MissingText : placeText(place);
}

bool PlaceRule::isTextOf(QStringView text, int place)
{
    if (place <= 0)
        return place == 0 && text == MissingText;
    // Digits go in backwards from the end; twelve slots hold any int's ten digits and the point.
    std::array<char16_t, 12> written{};
    qsizetype at = written.size();
    written[--at] = u'.';
    for (; place > 0; place /= 10)
        written[--at] = static_cast<char16_t>(u'0' + place % 10);
    return text == QStringView(written.data() + at, written.size() - at);
}

int PlaceRule::nextPlace(const QString& difference)
{
    // Fallen rows take a number too: differences a, fallen, b give places 1, 0, 3.
    ++m_number;
    if (difference == FallenText)
        return 0;
    // After MissingText a new place always starts, so two missing differences never share one.
    if (difference != m_previous || m_previous == MissingText) {
        m_previous = difference;
        m_tiePlace = m_number;
    }
    return m_tiePlace;
}
