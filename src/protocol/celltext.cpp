#include "celltext.h"

#include <algorithm>

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

} // namespace

bool HasControlCharacter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isControl);
}

QString BlankControlCharacters(QString text)
{
    if (!HasControlCharacter(text))
        return text;
    std::replace_if(text.begin(), text.end(), isControl, QChar(u' '));
    return text;
}

QString ShownCellText(const QString& text)
{
    if (text.size() <= ShownCellLength)
        return text;
    qsizetype kept = ShownCellLength - 1;
    if (text[kept - 1].isHighSurrogate()) // never half a character
        --kept;
    return text.left(kept) + u'…';
}
