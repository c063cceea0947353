/*
 * Orders the protocol's place, seconds and time texts by a weight, the length or 20 for "-" and
 * "aus", and on equal weights by text with only A–Z lowered.
 */
#include "comparemeasure.h"

namespace {

char16_t lowered(QChar c)
{
    const char16_t code = c.unicode();
    // Only ASCII capitals change; every other code unit stays as it is.
    return (code >= u'A' && code <= u'Z') ? static_cast<char16_t>(code + (u'a' - u'A')) : code;
}

// "-" and "aus" (in any case of A–Z) weigh more than any value.
qsizetype measure(QStringView text)
{
    if (text.size() == 1 && text.front() == u'-')
        return 20;
    if (text.size() == 3 && lowered(text[0]) == u'a' && lowered(text[1]) == u'u' && lowered(text[2]) == u's')
        return 20;
    return text.size();
}

} // namespace

int CompareText(QStringView a, QStringView b)
{
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t left = lowered(a[i]);
        const char16_t right = lowered(b[i]);
        if (left != right)
            return left < right ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // A prefix sorts first: "ab" before "abc".
    return a.size() < b.size() ? -1 : 1;
}

int CompareMeasure(QStringView a, QStringView b)
{
    const qsizetype left = measure(a);
    const qsizetype right = measure(b);
    if (left != right)
        return left < right ? -1 : 1;
    // "3." comes before "12." since its weight 2 is less than 3.
    return CompareText(a, b);
}
