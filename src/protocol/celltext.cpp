/*
 * Cleans and shortens cell texts: control characters become blanks, characters XML forbids are
 * dropped, and long texts are cut for the screen. Each public function scans first and hands the
 * text back untouched when nothing needs doing.
 */
#include "celltext.h"

#include <algorithm>

namespace {

bool isControl(QChar c)
{
    // The Cc category: TAB, LF, CR and the other C0 and C1 controls.
    return c.category() == QChar::Other_Control;
}

// Allowed alone; a surrogate only as one half of a pair.
bool isXmlCharacter(char16_t c)
{
    // Surrogates, U+FFFE and U+FFFF fall outside these ranges, so any of them alone fails.
    return (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || c == u'\t' || c == u'\n' ||
           c == u'\r';
}

bool isPairAt(QStringView text, qsizetype i)
{
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

// Where the first character XML does not allow stands; -1 when there is none.
qsizetype firstNonXmlCharacter(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A valid pair is stepped over as one character; a lone half fails the test below.
        if (isPairAt(text, i))
            ++i;
        else if (!isXmlCharacter(text[i].unicode()))
            return i;
    }
    return -1;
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

QString DropNonXmlCharacters(const QString& text)
{
    const qsizetype first = firstNonXmlCharacter(text);
    if (first < 0)
        return text;
    // What stands before the first bad character is taken in one piece; "a", U+0001, "b" gives "a"
    // here, then "ab".
    QString kept = text.left(first);
    kept.reserve(text.size());
    for (qsizetype i = first; i < text.size(); ++i) {
        if (isPairAt(text, i)) {
            kept.append(text.sliced(i, 2));
            ++i;
        } else if (isXmlCharacter(text[i].unicode())) {
            kept.append(text[i]);
        }
    }
    return kept;
}

QString ShownCellText(const QString& text)
{
    if (text.size() <= ShownCellLength)
        return text;
    qsizetype kept = ShownCellLength - 1;
    // A 300-character text keeps 199 characters plus the ellipsis; a high surrogate at index 198
    // would lose its low half, so the cut moves one back.
    if (text[kept - 1].isHighSurrogate()) // never half a character
        --kept;
    return text.left(kept) + u'…';
}
