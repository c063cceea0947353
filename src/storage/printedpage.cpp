/*
 * Reads the results page's markup back into a PrintedPage. PageReader walks the tags once: each
 * opening tag points m_target at a field or cell, and the raw text between tags is appended there.
 * Only when the walk ends does finished turn each collected text into what a browser shows, first
 * collapsing white space, then resolving character references. That order joins text split by
 * other tags before its blanks are judged, and keeps blanks written as references, such as &#32;,
 * from being merged.
 */
#include "printedpage.h"

namespace {

bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Whether the text shows as it is: single blanks between words only, the common case of a cell.
bool isCollapsed(const QString& text)
{
    // Starting as if after a blank makes a leading blank fail the test: " a" is not collapsed, "a
    // b" is.
    bool afterBlank = true; // a blank at the start shows not
    for (QChar c : text) {
        if (isHtmlSpace(c) && (c != u' ' || afterBlank))
            return false;
        afterBlank = c == u' ';
    }
    // Ending after a blank means a trailing one, so "a " fails; the empty text passes.
    return text.isEmpty() || !afterBlank;
}

} // namespace

QString PrintedPage::collapsedSpaces(const QString& text)
{
    if (isCollapsed(text))
        return text;
    QString shown;
    shown.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (isHtmlSpace(c)) {
            // A blank is owed only once something has been shown, so leading white space is
            // dropped, and a trailing one is owed but never written: "  a \t b " gives "a b".
            blank = !shown.isEmpty();
            continue;
        }
        if (blank)
            shown += u' ';
        blank = false;
        shown += c;
    }
    return shown;
}

namespace {

// The character a reference such as "amp" or "#228" stands for; empty when it is none the page writes.
QString referencedCharacter(QStringView name)
{
    if (name == u"amp")
        return QStringLiteral("&");
    if (name == u"lt")
        return QStringLiteral("<");
    if (name == u"gt")
        return QStringLiteral(">");
    if (name == u"quot")
        return QStringLiteral("\"");
    if (name == u"nbsp")
        return QString(QChar(0xA0));
    bool ok = false;
    // "#x" is tested first because it also starts with '#'; a number that fails to parse leaves ok
    // false.
    const char32_t code = name.startsWith(u"#x", Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                          : name.startsWith(u'#')                     ? name.mid(1).toUInt(&ok, 10)
                                                                      : 0;
    // Zero, surrogates and code points past Unicode give an empty text, so the reference stays as
    // written.
    return ok && code > 0 && code <= 0x10FFFF && !QChar::isSurrogate(code) ? QString::fromUcs4(&code, 1)
                                                                           : QString();
}

// The longest reference the page writes, "&#1114111;", from "&" to ";".
constexpr qsizetype LongestReference = 9;

QString resolvedReferences(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString resolved;
    resolved.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype end = text[i] == u'&' ? text.indexOf(u';', i) : -1;
        // No ';', or one more than LongestReference past the '&', leaves the '&' as plain text; in
        // "&amp;" the ';' is 4 past, so it becomes "&".
        const QString referenced = end > i && end - i <= LongestReference
                                       ? referencedCharacter(QStringView(text).sliced(i + 1, end - i - 1))
                                       : QString();
        if (referenced.isEmpty()) {
            resolved += text[i];
            continue;
        }
        resolved += referenced;
        // Going on after the ';' means a resolved "&amp;lt;" gives "&lt;", not "<".
        i = end;
    }
    return resolved;
}

QString shownText(const QString& markupText)
{
    return resolvedReferences(PrintedPage::collapsedSpaces(markupText));
}

// Walks the page's tags and collects the text between them where the page shows it.
class PageReader
{
public:
    PrintedPage read(const QString& html)
    {
        qsizetype at = 0;
        while (at < html.size()) {
            const qsizetype tagStart = html.indexOf(u'<', at);
            const qsizetype textEnd = tagStart < 0 ? html.size() : tagStart;
            // Text read while no target is set, such as between a row's tags, is dropped.
            if (m_target)
                m_target->append(QStringView(html).sliced(at, textEnd - at));
            if (tagStart < 0)
                break;
            at = skipTag(html, tagStart);
        }
        return finished();
    }

private:
    // Reads the tag at start and returns where the text after it begins; comments are skipped whole.
    qsizetype skipTag(const QString& html, qsizetype start)
    {
        if (QStringView(html).sliced(start).startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(u"-->", start + 4);
            return end < 0 ? html.size() : end + 3;
        }
        const qsizetype end = html.indexOf(u'>', start);
        const qsizetype nameEnd = end < 0 ? html.size() : end;
        qsizetype name = start + 1;
        // The name is letters and digits, with a '/' only right after the '<'; attributes after it
        // are ignored.
        while (name < nameEnd && (html[name].isLetterOrNumber() || (name == start + 1 && html[name] == u'/')))
            ++name;
        onTag(QStringView(html).sliced(start + 1, name - start - 1));
        // A tag without a closing '>' ends the page.
        return end < 0 ? html.size() : end + 1;
    }

    void onTag(QStringView name)
    {
        const auto is = [name](QStringView wanted) { return name.compare(wanted, Qt::CaseInsensitive) == 0; };
        // Other tags leave the target as it is, so text inside inline markup within a cell stays
        // in that cell. After the table closes, everything up to a closing tag in the list, such
        // as the body's, becomes the footer.
        if (is(u"h1"))
            m_target = &m_page.title;
        else if (is(u"h5"))
            m_target = &m_page.caption;
        else if (is(u"tr"))
            startRow();
        else if (is(u"td") || is(u"th"))
            startCell();
        else if (is(u"/table"))
            m_target = &m_page.footer;
        else if (is(u"/h1") || is(u"/h5") || is(u"/td") || is(u"/th") || is(u"/tr") || is(u"/body"))
            m_target = nullptr;
    }

    void startRow()
    {
        m_page.rows.append(QStringList());
        m_target = nullptr;
    }

    void startCell()
    {
        // A cell before any row gets a row of its own.
        if (m_page.rows.isEmpty())
            m_page.rows.append(QStringList());
        m_page.rows.last().append(QString());
        m_target = &m_page.rows.last().last();
    }

    PrintedPage finished()
    {
        m_target = nullptr;
        m_page.title = shownText(m_page.title);
        m_page.caption = shownText(m_page.caption);
        m_page.footer = shownText(m_page.footer);
        for (QStringList& row : m_page.rows)
            for (QString& cell : row)
                cell = shownText(cell);
        // Moving the page out leaves the reader empty, so a reader reads one page;
        // PrintedPage::read makes a new one for each call.
        return std::move(m_page);
    }

    PrintedPage m_page;
    QString* m_target = nullptr;
};

} // namespace

PrintedPage PrintedPage::read(const QString& html)
{
    return PageReader().read(html);
}
