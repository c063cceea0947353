#include "placerule.h"

#include "racetime.h"

QString PlaceRule::placeText(int place)
{
    return QString::number(place) + u'.';
}

QString PlaceRule::next(const QString& difference)
{
    ++m_number;
    if (difference == FallenText)
        return MissingText;
    if (difference != m_previous || m_previous == MissingText) {
        m_previous = difference;
        m_tiePlace = m_number;
    }
    return placeText(m_tiePlace);
}
